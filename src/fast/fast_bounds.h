// The fast path's error bounds: how far its double-precision values can lie from the
// definition's extended ones, and how far from an edge a decision must be for both to take it
// alike. Each constant is derived in docs/fast-path.md, under the heading given.
#pragma once

namespace tavrel {
namespace fast {

// Unit roundoff of double (half an ulp, relative). The extended path's own rounding, 2^-64
// relative, is folded into every coefficient below as a further 0.05 %.
constexpr double U = 0x1p-53;

// The fast path's own sine, cosine and arc tangent are within this many ulps of the true value
// over their domains, on every instruction set (measured in the tests; "What each function
// contributes").
constexpr double FunctionUlps = 3;

// Every decision needs its distance from the edge to be this many times the bound on the two
// paths' difference there ("Margins").
constexpr double Safety = 64;

// The Sun's apparent angular speed, radians per hour, is below this for every date the library
// takes: 8.2e-4 at most ("Rates").
constexpr double SunRate = 1e-3;

// |Δα|, |Δδ| ≤ (PlaceCoefficient + ElementCoefficient·S)·U·(1 + 1/|cos α0|)·(1 + 1/|sin q|) /
// cos δ at the same instant, S the sum of the magnitudes of the terms of the eccentricity's, the
// perihelion's, the node's and the inclination's polynomials, which the fast path evaluates in
// double ("The Sun's place").
constexpr double PlaceCoefficient = 4096;
constexpr double ElementCoefficient = 1024;
// The reduced mean anomaly: the fast path's own rounding, in units of U, and the definition's
// rounding of it, per radian of the unreduced anomaly Ma, in units of U (twice 8·2^-64 of |Ma|,
// at the day number and at the instant). Through Kepler's equation and the chain of the place,
// each U of it adds AnomalyCoefficient to the place's coefficient and KeplerAnomalyGain of itself
// to a Kepler step ("The Sun's place").
constexpr double AnomalyOwnUlps = 14;
constexpr double AnomalyRounding = 1.0 / 128;
constexpr double AnomalyCoefficient = 16;
constexpr double KeplerAnomalyGain = 0.16;
// |Δ(step)| of a Kepler pass, radians ("Kepler's equation").
constexpr double KeplerStepCoefficient = 32;
// Below this the definition's own divisions by cos α0 and sin q have magnified its rounding
// past any useful bound: the day goes to the definition ("The Sun's place").
constexpr double SmallestDivisor = 1e-6;
// Each path rounds the instant (day number plus hours/24, in days) to extended precision, within
// half its ulp, at most 2^-64 of its magnitude: two instants from the same trial time differ by
// up to 2^-63·(|τ| + InstantRoundingSlackDays) days, the slack covering the rounded t/24 ("Across
// passes"). In hours, per day of |τ|:
constexpr long double InstantRoundingHours = 24 * 0x1p-63L;
constexpr long double InstantRoundingSlackDays = 2;
// The slope of a pass is bounded by its derivative at the fast trial time only while the trial
// time's uncertainty moves sin H by at most this fraction ("Across passes").
constexpr double LinearReach = 0.1;

}  // namespace fast
}  // namespace tavrel
