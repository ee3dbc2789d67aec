// The Sun's times of a date from the library's own solar model (its solar place, precession and
// sidereal time, in extended precision), searched afresh over the date: sunrise and sunset (the
// upper limb on the library's refracted horizon, with the Sun's parallax and semi-diameter, as the
// library defines them, to the second and without its first-order shortcut), dawn and dusk of the
// civil, nautical and astronomical twilights (the centre 6, 12 or 18 degrees below the geometric
// horizon) and the transit (local noon). Every crossing of the date is found, not only the first.
#pragma once

#include "almanac/crossings.h"

#include <chrono>
#include <vector>

namespace tavrel_almanac {

enum class Twilight { Civil, Nautical, Astronomical };

// The Sun's centre below the geometric horizon at dawn and dusk, degrees: 6, 12, 18.
double twilightDepth(Twilight t);

// "civil", "nautical", "astronomical"
const char* twilightName(Twilight t);

// What the Sun, or the Moon, does about one altitude over a date when it does not cross it.
enum class Stays { Crosses, Above, Below };

// The altitude whose crossings are sought: the Sun's rising and setting, or a twilight's depth.
struct SunAltitude {
  bool horizon;  // the upper limb on the refracted horizon; else the centre at -depth
  double depth;  // degrees below the geometric horizon, for a twilight
};
constexpr SunAltitude RiseAndSet{true, 0};
inline SunAltitude twilightAltitude(Twilight t) { return {false, twilightDepth(t)}; }

// A site in degrees (east and north positive).
struct SunSite {
  double longitude;
  double latitude;
};

// The Sun's height above `altitude` at the instant, radians: positive when it is above.
double sunAbove(std::chrono::sys_seconds t, const SunSite& site, const SunAltitude& altitude);

// Every crossing of `altitude` within the spans, in order: rising ones are sunrises (dawns),
// falling ones sunsets (dusks).
std::vector<Crossing> sunCrossings(const std::vector<Span>& spans, const SunSite& site,
                                   const SunAltitude& altitude);

// Every transit of the Sun (upper meridian passage) within the spans.
std::vector<std::chrono::sys_seconds> sunTransits(const std::vector<Span>& spans,
                                                  const SunSite& site);

// The grid on which the Sun's crossings are bracketed.
constexpr std::chrono::seconds SunStep{3600};

}  // namespace tavrel_almanac
