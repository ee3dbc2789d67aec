// The Sun's other times of a day, which the library's function does not give: dawn and dusk of
// the civil, nautical and astronomical twilights and the transit (local noon). They come from the
// library's own solar model (the same solar place, precession and sidereal time) and the same
// kind of search as its sunrise and sunset, with the centre at a geometric altitude in place of
// the limb on the refracted horizon, and for the transit the hour angle 0. New values, not the
// function's: the accuracy report compares them with PyEphem.
#pragma once

#include "tavrel/zone.h"

#include <chrono>

namespace tavrel_cli {

enum class Twilight { Civil, Nautical, Astronomical };

// The Sun's centre below the geometric horizon at dawn and dusk, degrees: 6, 12, 18.
double twilightDepth(Twilight t);

// "civil", "nautical", "astronomical"
const char* twilightName(Twilight t);

enum class SunCrossing { Dawn, Dusk, Transit };

// What a date holds of one crossing.
struct SunTime {
  // At: `instant` is on the date. AllDay: the Sun stays above the altitude all day (dawn and
  // dusk: it never gets darker than that twilight). Never: it stays below all day (never that
  // bright). OtherDate: the crossing nearest the date falls on the date before or after.
  enum State { At, AllDay, Never, OtherDate } state;
  std::chrono::sys_seconds instant;
};

// The crossing nearest the instant `guess`, at the site in degrees; `depth` below the horizon
// for dawn and dusk (unused for the transit).
SunTime sunCrossingNear(std::chrono::sys_seconds guess, double longitude, double latitude,
                        SunCrossing crossing, double depth);

// The crossing on the date `oleDay` of `clock`: searched from 06:00 (dawn), 12:00 (transit) or
// 18:00 (dusk) of the date and of the dates either side, keeping one that falls on the date.
SunTime sunTimeOn(long oleDay, double longitude, double latitude, const Clock& clock,
                  SunCrossing crossing, double depth);

}  // namespace tavrel_cli
