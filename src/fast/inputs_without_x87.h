// A day's fast-path inputs and its Moon's age formed without the x87 unit, so that an accepted
// call leaves the x87 status word as it found it and the call's guard need not clear it (the
// instruction that clears it waits for everything before it). Built only for processors with a
// fused multiply-add, on which the exact sums and products it rests on take one instruction.
#pragma once

#include "fast/kernel.h"

namespace tavrel {
namespace fast {

// For the call's date and its site in degrees (defaults already put in place of 0 and of
// values out of range): the Moon's age, the site in radians and every input of the day as the
// extended computation gives them, each the same double, except the precession angles and the
// mean anomaly, which are formed without extended roundings the bound counts
// (docs/fast-path.md, "The Sun's place"), and the day before's sidereal time, NaN where no
// search can reach it. False where the date lies outside what it covers or
// a rounding is not certain: there the extended computation forms them.
bool inputsWithoutX87(double date, double longitudeDegrees, double latitudeDegrees,
                      DayInputs& in, double& moonAge);

// The Moon's age for a noon day number (a whole day and an eighth), as moonAge() gives it: false
// where one of its decisions lies too close to call in double, and moonAge() must decide.
bool moonAgeWithoutX87(double noonDayNumber, double& moonAge);

}  // namespace fast
}  // namespace tavrel
