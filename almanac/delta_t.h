// ΔT, the difference TT - UT1 in seconds, over the tool's whole range of dates: the polynomials of
// Espenak and Meeus (Five Millennium Canon of Solar Eclipses, 2006), fitted to the observed values
// from 1620 and to the historical record before, with the long-term parabola of Morrison and
// Stephenson outside -500..2150. Continuous within a fraction of a second at each joint; within a
// few seconds of the observed values since 1900 (about 6 s high in the 2020s, where the Earth has
// turned faster than the fit expected: a Moon's place by 3″, a phase by 6 s).
#pragma once

#include <chrono>

namespace tavrel_almanac {

// ΔT at the instant (UTC taken as UT1), seconds.
double deltaT(std::chrono::sys_seconds t);

// ΔT at a decimal year (2020.5 is the middle of 2020), seconds.
double deltaTOfYear(double year);

}  // namespace tavrel_almanac
