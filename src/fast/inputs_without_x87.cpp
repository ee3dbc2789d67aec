#include "fast/inputs_without_x87.h"

#include "calendar/day_numbers.h"
#include "common/numeric.h"
#include "fast/double_double.h"
#include "sun/solar_constants.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Each value here stands for the one the extended computation forms. The pairs hold the exact
// values of its formulas on its own constants (within about 2^-100 of their magnitudes); where
// a rounding of the extended computation moves a value by more than a double's, that rounding
// is taken as it takes it. A value is then taken where the bound on the extended computation's
// remaining roundings, written beside it, shows that it rounds to the same double; where the
// bound does not decide, the call forms its inputs in extended precision, as before. Three are
// not the same double, and the fast path's bound counts them as they are: the precession angles
// and the reduced mean anomaly, formed without the extended roundings (at most 0.3u of an
// angle; the mean anomaly's within the allowance the bound already gives them), and the day
// before's sidereal time where no search can reach it (NaN). U64 is the extended unit, 2^-64:
// each extended operation rounds its exact result by at most U64 of it.
namespace tavrel {
namespace fast {
namespace {

constexpr double U64 = 0x1p-64;
// What the pairs' own arithmetic adds, relative to the magnitudes involved: far below any
// rounding of the extended computation, counted once for all.
constexpr double PairError = 0x1p-100;

// The extended value of a product or sum whose pair is exact but for its last addition (within
// 2^-103 of `magnitude`, the magnitudes it adds; 0 for an exact pair), where its rounding is
// certain.
bool extended(Pair exact, double magnitude, Pair& out) {
  return roundedToExtended(exact, 0x1p-103 * magnitude, out);
}

// The OLE date's day count where the millisecond rounding of decodeDate cannot change it: a
// whole date, or one at least 10^-7 days (8.6 ms) from midnight, which exceeds the half
// millisecond of that rounding and the extended sum's and product's error (below 0.02 ms for
// dates of magnitude below 2^31) many times; 0 elsewhere and for every count that does not
// decode.
constexpr double DaysFromDayZeroTo1899Dec30 = 693594;
constexpr double MidnightMarginDays = 1e-7;
std::uint32_t dayCountOf(double date) {
  if (!(std::fabs(date) < 0x1p31)) return 0;  // NaN too
  // Below 2^31 in magnitude the conversion to an integer is exact; floor steps back from it
  // for negative fractions.
  double whole = static_cast<double>(static_cast<std::int64_t>(date));
  if (whole > date) whole = whole - 1;
  const double fraction = date - whole;  // exact where |date| ≥ 1 or the date is whole
  if (fraction != 0 && (std::fabs(date) < 1 || fraction < MidnightMarginDays ||
                        fraction > 1 - MidnightMarginDays)) {
    return 0;
  }
  const double count = whole + DaysFromDayZeroTo1899Dec30;
  if (!(count >= 1 && count <= MaxDayCount)) return 0;
  return static_cast<std::uint32_t>(count);
}

// degrees / DegPerRad rounded to extended, then to double. Tiny values, which may underflow,
// are left to the extended path.
bool radiansOf(double degrees, double& out) {
  if (!(std::fabs(degrees) >= 0x1p-900)) return false;
  constexpr Pair DegreesPerRadian = pairOf(DegPerRad);
  constexpr double RadiansPerDegree = static_cast<double>(1 / DegPerRad);
  const Pair q = quotientOf(pairOfDouble(degrees), DegreesPerRadian, RadiansPerDegree);
  return nearestDoubleOfExtended(q, PairError * std::fabs(q.hi), out);
}

// The longitude in turns, λ·(1/2π) rounded to extended as localSiderealTime0 rounds it.
bool longitudeTurnsOf(double lambda, Pair& out) {
  constexpr Pair TurnsPerRadian = pairOf(InvTwoPi);
  const Pair exact = TurnsPerRadian * lambda;
  return extended(exact, std::fabs(exact.hi), out);
}

// The sidereal time at 00:00 of day number `dayNumber` at the longitude of `longitudeTurns`, as
// localSiderealTime0 forms it: its roundings before the truncation taken exactly, the fraction
// exact, the last product and the rounding to double certified.
bool siderealTimeOf(double dayNumber, Pair longitudeTurns, double& out) {
  constexpr Pair TurnsPerDay = pairOf(SiderealTurnsPerDay);
  constexpr Pair TurnsAtEpoch = pairOf(SiderealTurnsAtEpoch);
  constexpr Pair RadiansPerTurn = pairOf(TwoPi);
  const double days = dayNumber - static_cast<double>(SiderealEpoch);  // eighths: exact
  Pair turned, sum, g;
  const Pair turnedExact = TurnsPerDay * days;
  if (!extended(turnedExact, std::fabs(turnedExact.hi), turned) ||
      !extended(turned + TurnsAtEpoch, std::fabs(turned.hi) + TurnsAtEpoch.hi, sum) ||
      !extended(sum + longitudeTurns, std::fabs(sum.hi) + std::fabs(longitudeTurns.hi), g)) {
    return false;
  }
  const Pair radians = fractionOf(g) * RadiansPerTurn;
  return nearestDoubleOfExtended(radians, 0x1p-103 * std::fabs(radians.hi), out);
}

// The decimal year's month and day terms, (M − 1)/12 + D/365 with each rounded to extended as
// the extended computation rounds it, summed as a pair.
struct MonthAndDayTerms {
  Pair of[12][32];
};
constexpr MonthAndDayTerms monthAndDayTerms() {
  MonthAndDayTerms t{};
  for (int m = 0; m < 12; ++m) {
    for (int d = 0; d < 32; ++d) {
      t.of[m][d] = constantSum(pairOf(m * (1.0L / 12)), pairOf(d * (1.0L / 365)));
    }
  }
  return t;
}
constexpr MonthAndDayTerms MonthAndDayTermsOf = monthAndDayTerms();

// The precession polynomials' coefficients in radians per power of the years since 1950:
// c·0.01^k / (arcseconds per radian) for the coefficient c of tp^k, as pairs, in four lanes:
// zeta, z, theta and zeta again (z = 0.791·tp² + zeta).
struct PrecessionCoefficients {
  double hi[3][4], lo[3][4];
};
constexpr PrecessionCoefficients precessionCoefficients() {
  constexpr long double ZetaRate = 1.396L * PrecessionT0 + 2304.25L;
  constexpr long double ThetaRate = 2004.682L - 0.853L * PrecessionT0;
  const Pair perYear = pairOf(0.01L);
  const Pair perYear2 = constantProduct(perYear, perYear);
  const Pair perYear3 = constantProduct(perYear2, perYear);
  const Pair arcseconds = pairOf(ArcsecPerRad);
  const Pair zQuadratic = constantSum(pairOf(0.302L), pairOf(0.791L));  // z's tp² term
  const Pair terms[3][4] = {
      {pairOf(ZetaRate), pairOf(ZetaRate), pairOf(ThetaRate), pairOf(ZetaRate)},
      {pairOf(0.302L), zQuadratic, pairOf(-0.426L), pairOf(0.302L)},
      {pairOf(0.018L), pairOf(0.018L), pairOf(-0.042L), pairOf(0.018L)}};
  const Pair scale[3] = {perYear, perYear2, perYear3};
  PrecessionCoefficients c{};
  for (int k = 0; k < 3; ++k) {
    for (int lane = 0; lane < 4; ++lane) {
      const Pair v = constantQuotient(constantProduct(terms[k][lane], scale[k]), arcseconds);
      c.hi[k][lane] = v.hi;
      c.lo[k][lane] = v.lo;
    }
  }
  return c;
}
constexpr PrecessionCoefficients PrecessionCoefficientsOf = precessionCoefficients();

PairOf<Doubles4> lanesOf(const double hi[4], const double lo[4]) {
  return {Doubles4{hi[0], hi[1], hi[2], hi[3]}, Doubles4{lo[0], lo[1], lo[2], lo[3]}};
}

// zeta, z and theta of precessionAnglesAlone: from the decimal year's exact value on the
// extended computation's own terms, the polynomials in pairs, rounded once to double. The
// extended computation's roundings of the year, of tp and of the polynomials move each angle by
// at most 0.3u (at the year 65535; 0.02u this millennium), so that each lies within
// u·|angle| + 0.3u of the definition's (docs/fast-path.md, "The Sun's place"). The three are
// taken side by side, each by Horner's rule in the years since 1950 with its coefficients turned
// to radians per power of a year beforehand: the same values within the pairs' own error, in
// half the dependent steps.
void precessionOf(const CalendarDate& date, DayInputs& in) {
  const Pair years = pairOfDouble(date.year - 1950.0) +
                     MonthAndDayTermsOf.of[date.month - 1][date.day];
  const PrecessionCoefficients& c = PrecessionCoefficientsOf;
  const PairOf<Doubles4> s = {Doubles4{} + years.hi, Doubles4{} + years.lo};
  PairOf<Doubles4> angles = lanesOf(c.hi[2], c.lo[2]) * s + lanesOf(c.hi[1], c.lo[1]);
  angles = angles * s + lanesOf(c.hi[0], c.lo[0]);
  angles = angles * s;
  in.zeta = angles.hi[0];
  in.z = angles.hi[1];
  in.theta = angles.hi[2];
}

// T0, T1 and M1 as dayInputs forms them, and Mn0 from the exact T, without the definition's
// roundings at the day number, which the bound counts as its allowance ("The Sun's place").
bool orbitOf(double dayNumber, DayInputs& in) {
  constexpr Pair Epoch = pairOf(-B1950);
  constexpr Pair PerDay = pairOf(CenturiesPerDay);
  constexpr Pair PerDaySquared = pairOf(CenturiesPerDaySquared);
  constexpr Pair TwicePerDaySquared = pairOf(2 * CenturiesPerDaySquared);
  constexpr Pair AnomalyRate = pairOf(AnomalyPerCentury);
  constexpr Pair AnomalyAtEpoch = pairOf(AnomalyAtB1950);
  constexpr Pair AnomalyQuadratic = pairOf(AnomalyPerCenturySquared);
  constexpr Pair TwiceAnomalyQuadratic = pairOf(2 * AnomalyPerCenturySquared);
  constexpr Pair TurnsPerRadian = pairOf(InvTwoPi);
  constexpr Pair RadiansPerTurn = pairOf(TwoPi);
  constexpr Pair AnomalyTurnsRate = constantProduct(AnomalyRate, TurnsPerRadian);
  constexpr Pair AnomalyTurnsAtEpoch = constantProduct(AnomalyAtEpoch, TurnsPerRadian);
  constexpr Pair AnomalyTurnsQuadratic = constantProduct(AnomalyQuadratic, TurnsPerRadian);
  const Pair d = pairOfDouble(dayNumber) + Epoch;
  const Pair T = (PerDaySquared * d + PerDay) * d;
  // T: the days' rounding enters twice, the sum's and the product's once each, the quadratic
  // term's relatively 10^-5 as much: within 3.01·U64·|T| of the exact.
  const double TError = 3.01 * U64 * std::fabs(T.hi);
  const Pair slope = TwicePerDaySquared * d;
  const Pair T1 = PerDay + slope;
  const Pair anomalySlope = TwiceAnomalyQuadratic * T;
  const Pair M1 = AnomalyRate - anomalySlope;
  if (!nearestDouble(T, TError + PairError * std::fabs(T.hi), in.T0) ||
      !nearestDouble(T1, U64 * (std::fabs(T1.hi) + 2.1 * std::fabs(slope.hi)), in.T1) ||
      !nearestDouble(M1, U64 * (std::fabs(M1.hi) + 1.1 * std::fabs(anomalySlope.hi)) +
                             1.1 * std::fabs(TwiceAnomalyQuadratic.hi) * TError,
                     in.M1)) {
    return false;
  }
  // The anomaly in turns, on its coefficients turned to turns beforehand (the same value within
  // the pairs' own error, one product sooner).
  const Pair turns = (AnomalyTurnsRate * T + AnomalyTurnsAtEpoch) - AnomalyTurnsQuadratic * (T * T);
  in.Mn0 = (fractionOf(turns) * RadiansPerTurn).hi;
  return true;
}

}  // namespace

// In double, whose roundings (each within 2^-53 of its value, the constants rounded once) keep
// the turns within 2^-49·sigma/360 of the extended computation's (its own roundings are below
// 2^-69·sigma), sigma bounding every magnitude in Dm; n = 29.4·f·10 takes 294 times that and
// its own rounding, below 2^-44. The decisions are taken only where they clear twice that.
bool moonAgeWithoutX87(double noonDayNumber, double& out) {
  const double Tm = (noonDayNumber - 15019.5) * static_cast<double>(1.0L / 36525);
  const double Dm =
      (std::fma(444960.0, Tm, 350.737486) + 307.114217 * Tm) - 0.001436 * (Tm * Tm);
  const double turns = Dm * static_cast<double>(1.0L / 360);
  const double sigma = 445267.2 * std::fabs(Tm) + 351 + 0.0015 * Tm * Tm;
  const double turnsError = 0x1p-49 * sigma * (1.0 / 360);
  const double whole = static_cast<double>(static_cast<std::int64_t>(turns));
  const double f = turns - whole;  // exact
  const double fromWhole = std::fabs(f);
  if (fromWhole <= 2 * turnsError || 1 - fromWhole <= 2 * turnsError) return false;
  const double n = 294.0 * f;
  const double nError = 300 * turnsError + 0x1p-44;
  const double nWhole = static_cast<double>(static_cast<std::int64_t>(n));
  const double fraction = n - nWhole;  // exact
  const double a = std::fabs(fraction);
  if (a <= 2 * nError || 1 - a <= 2 * nError || std::fabs(a - 0.5) <= 2 * nError) return false;
  // Int(n), one more where its fraction is at least a half (never for negative n); -0 for n in
  // (-1, 0), as truncation gives. Int(n)·0.1 rounded to extended and then to double is k/10
  // for every k a month gives (tested for all). The half is added by arithmetic: in a table of
  // varied dates a branch on it would be mispredicted as often as not.
  const double k = std::copysign(nWhole + static_cast<double>(fraction >= 0.5), n);
  out = k / 10;
  return true;
}

bool inputsWithoutX87(double date, double longitudeDegrees, double latitudeDegrees,
                      DayInputs& in, double& moonAge) {
  const std::uint32_t dayCount = dayCountOf(date);
  if (dayCount == 0) return false;
  // Integers and eighths of a day: exact. The day number comes from the count itself, so that
  // what waits on it need not wait for the calendar date, which only the precession takes.
  const double noonDayNumber =
      (static_cast<double>(dayCount) + ModifiedJulianDayOfDayCountZero) + 0.125;
  in.dayNumber = noonDayNumber - 0.5;
  CalendarDate calendarDate;
  calendarDateOf(dayCount, calendarDate);
  precessionOf(calendarDate, in);
  Pair longitudeTurns;
  if (!radiansOf(longitudeDegrees, in.lambda) || !radiansOf(latitudeDegrees, in.phi) ||
      !moonAgeWithoutX87(noonDayNumber, moonAge) || !longitudeTurnsOf(in.lambda, longitudeTurns) ||
      !siderealTimeOf(in.dayNumber, longitudeTurns, in.lst0[0]) ||
      !orbitOf(in.dayNumber, in)) {
    return false;
  }
  // The day before's sidereal time serves only trial times past 24 h. A search reaches them only
  // where the day's own is negative (before 1968-05-24) or the precession's z is large (from
  // about the year 16,000): a pass's time lies at most 2π + z + π + dH past the sidereal time in
  // radians, under 48 h for z below 2 rad (and dH below 1), so at most 24 h after its wrap, and
  // the trial times of the guess and of the third pass are kept within the day. There it is not
  // formed: the lane takes NaN, which no decision clears, so that a lane which did take it goes
  // to the extended path rather than to a wrong time.
  if (in.lst0[0] >= 0 && std::fabs(in.z) < 2) {
    in.lst0[1] = std::numeric_limits<double>::quiet_NaN();
  } else if (!siderealTimeOf(in.dayNumber - 1, longitudeTurns, in.lst0[1])) {
    return false;
  }
  return true;
}

}  // namespace fast
}  // namespace tavrel
