// Sunrise and sunset: iterated searches for the instant at which the Sun's upper limb touches the
// refracted horizon, as clock times of UTC+9 whatever the site.
//
// A pass and a search are written once, generic over the arithmetic (see solar_place.h): in
// long double they are the library's definition; in double, with an EdgeWatch, the fast path.
#pragma once

#include "sun/solar_place.h"

namespace tavrel {

enum class SunEvent { Sunrise, Sunset };

// What both searches of one call share, all constant over the call.
template <class Real>
struct SunSearchInputsT {
  long double dayNumber;  // MJD of 00:00 UTC+9 of the day; extended in either arithmetic
  Real sinPhi;            // sine and cosine of the latitude φ (radians, as a double)
  Real cosPhi;
  Real lst0[2];           // local sidereal time at 00:00 UTC+9, radians: [0] the day, [1] the
                          // day before
  PrecessionAnglesT<Real> precession;
};
using SunSearchInputs = SunSearchInputsT<long double>;

// One pass of a search from trial time `t`, hours after 00:00 UTC+9.
template <class Real>
struct SunEventPassT {
  Real cH;  // cosine of the hour angle of the centre at the geometric horizon
  Real H0;  // that hour angle, [0, π)
  Real dH;  // correction for refraction, semi-diameter and parallax
  Real X;   // sidereal time of the event, radians
  typename LanesOf<Real>::Hours h;  // the new trial time, hours; a double, as each step
                                    // stores it
  typename LanesOf<Real>::Mask dayBefore;  // the trial time lay past 24 h: the pass ran on the
                                           // day before
};
using SunEventPass = SunEventPassT<long double>;

// How one search ended, for callers that need more than its pass count.
struct EventTrace {
  int passes;      // passes started; 0 when the search was not reached
  bool settled;    // the last pass moved the time by less than 0.002 h
  bool faulted;    // an arithmetic fault ended the search (no rise or set)
  long double cH;  // the last pass's hour-angle cosine: below -1 the Sun stays up all day
                   // (polar day), above 1 it stays down (polar night)
  double hours;    // the time in decimal hours the search ended with, before encoding
};

// `lambda` and `phi` are the site in radians (east and north positive). The sidereal times are
// formed and reduced in extended precision; the sine and cosine of φ are taken in `Real`.
template <class Real>
SunSearchInputsT<Real> sunSearchInputs(long double dayNumber, double lambda, double phi,
                                       const PrecessionAnglesT<Real>& precession);
SunSearchInputs sunSearchInputs(long double dayNumber, double lambda, double phi,
                                const PrecessionAngles& precession);

// `rising`: sunrise, else sunset (for each lane).
template <class Real, class Watch>
SunEventPassT<Real> sunEventPass(const SunSearchInputsT<Real>& in,
                                 typename LanesOf<Real>::Mask rising, Real t, Watch& watch);
SunEventPass sunEventPass(const SunSearchInputs& in, SunEvent event, long double t);

// Searches from 6 h (sunrise) or 18 h (sunset) until a pass moves the time by less than 0.002 h,
// at most 11 passes. `slot` holds the newest time in decimal hours after each pass, so an
// interrupted search leaves the last completed pass there (or the caller's value before the
// first). Returns the number of passes, or 0 when an arithmetic fault ended the search (no rise
// or set: polar day or night). `trace`, if given, receives how the search ended.
int searchEvent(const SunSearchInputs& in, SunEvent event, double* slot,
                EventTrace* trace = nullptr);

// What the fast search saw, for measuring it against the extended one.
struct FastTrace {
  EventTrace event;     // as for the extended search; `hours` unrounded, in double
  double smallestSine;  // the smallest sine of the hour angle over its passes
  bool nearEdge;        // a decision other than on hours came within its margin
  bool nearHourEdge;    // a decision on hours did
};

// Both inputs of the fast path's two lanes: the day's, the same in each.
SunSearchInputsT<Lanes> sideBySide(const SunSearchInputsT<double>& in);

// The fast path: the sunrise and the sunset searches side by side in double precision. True
// when both settled within the pass limit with every decision clear of its edge by the margins,
// and no fault: then `sunrise` and `sunset` are exactly what the extended searches and their
// encoding give. False: the extended searches must decide. `traces`, if given, are two.
bool searchBothFast(const SunSearchInputsT<Lanes>& in, double& sunrise, double& sunset,
                    FastTrace* traces = nullptr);

// Hours to whole hours + minutes/100, minutes rounded to nearest with exactly half a minute
// rounded down; a carry never wraps the hour (23:59:45 gives 24.00). Negative times (grazing
// days) give negative hours and minutes, truncated: -5.4773 gives -5.28.
double encodeClockTime(double hours);

}  // namespace tavrel
