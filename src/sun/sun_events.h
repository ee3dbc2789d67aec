// Sunrise and sunset: iterated searches for the instant at which the Sun's upper limb touches the
// refracted horizon, as clock times of UTC+9 whatever the site. Extended precision throughout:
// this is the library's definition of both times.
#pragma once

#include "sun/solar_place.h"

namespace tavrel {

enum class SunEvent { Sunrise, Sunset };

// What both searches of one call share, all constant over the call.
struct SunSearchInputs {
  long double dayNumber;  // MJD of 00:00 UTC+9 of the day
  long double sinPhi;     // sine and cosine of the latitude φ (radians, as a double)
  long double cosPhi;
  long double lst0[2];    // local sidereal time at 00:00 UTC+9, radians: [0] the day, [1] the
                          // day before
  PrecessionAngles precession;
};

// One pass of a search from trial time `t`, hours after 00:00 UTC+9.
struct SunEventPass {
  long double cH;  // cosine of the hour angle of the centre at the geometric horizon
  long double H0;  // that hour angle, [0, π)
  long double dH;  // correction for refraction, semi-diameter and parallax
  long double X;   // sidereal time of the event, radians
  double h;        // the new trial time, hours; a double, as each step stores it
  bool dayBefore;  // the trial time lay past 24 h: the pass ran on the day before
  bool addedTurn;  // the sidereal difference was negative and took a turn
  bool took24;     // the time lay past 24 h and was brought back by 24
  bool added24;    // the time lay below 0 and was brought up by 24
};

// Watches a search pass by pass (the traces of the tool and the tests); the library's own
// searches run without one.
struct SearchObserver {
  // After each pass from trial time `t`: `faulted` where an arithmetic fault ended the search
  // there, `settled` where the pass moved the time by less than the tolerance.
  virtual void passed(long double t, const SunEventPass& pass, bool faulted, bool settled) = 0;

 protected:
  ~SearchObserver() = default;
};

// Local sidereal time at 00:00 UTC+9 of the day `dayNumber`, at east longitude `lambda`
// (radians); (-2π, 2π): a negative count of turns (before 1968-05-24) stays negative.
long double localSiderealTime0(long double dayNumber, double lambda);

// `lambda` and `phi` are the site in radians (east and north positive).
SunSearchInputs sunSearchInputs(long double dayNumber, double lambda, double phi,
                                const PrecessionAngles& precession);

SunEventPass sunEventPass(const SunSearchInputs& in, SunEvent event, long double t);

// Searches from 6 h (sunrise) or 18 h (sunset) until a pass moves the time by less than 0.002 h,
// at most 11 passes. `slot` holds the newest time in decimal hours after each pass, so an
// interrupted search leaves the last completed pass there (or the caller's value before the
// first). Returns the number of passes, or 0 when an arithmetic fault ended the search (no rise
// or set: polar day or night). `observer`, if given, sees every pass.
int searchEvent(const SunSearchInputs& in, SunEvent event, double* slot,
                SearchObserver* observer = nullptr);

}  // namespace tavrel
