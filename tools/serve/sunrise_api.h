// GET /json: one date's sunrise, sunset, solar noon, day length and the three twilights in the
// shape sunrise-time clients widely read: {"results": {...}, "status": "OK"}.
//
// lat and lng are decimal degrees (required); date is YYYY-MM-DD or "today" (the default), a
// date of tzid's clock (a zone of the database; without it, UTC). formatted=1 (the default)
// gives "7:27:02 AM" and a day length "9:54:31"; formatted=0 ISO 8601 with the offset
// (2021-03-28T06:45:00+01:00) and the day length in seconds. The values come from the almanac
// library's C interface for that date with all three twilights.
#pragma once

#include "serve/query.h"

#include <string>

namespace tavrel_serve {

struct SunriseAnswer {
  int httpStatus;    // 200, or 400 for a refused request
  std::string body;  // JSON
};

SunriseAnswer sunriseAnswer(const Parameters& query);

}  // namespace tavrel_serve
