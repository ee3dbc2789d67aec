// The place the almanac is for, and the library's own clock.
#pragma once

#include <string>

namespace tavrel_almanac {

struct Site {
  double longitude;  // degrees, east positive, [-180, 180]
  double latitude;   // degrees, north positive, [-90, 90]
  bool isDefault;    // no coordinate was given: the library's default site
  std::string placeOfZone;  // the zone whose principal place this is, when none was given
};

// The library's clock, UTC+9, in minutes east of UTC.
constexpr int LibraryUtcOffsetMinutes = 9 * 60;

}  // namespace tavrel_almanac
