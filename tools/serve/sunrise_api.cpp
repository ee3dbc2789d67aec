#include "serve/sunrise_api.h"

#include "tavrel/arguments.h"

#include "almanac/calendar.h"
#include "tavrel32_almanac.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace tavrel_serve {
namespace {

// What a time field holds when the date has no such event (the Sun stays up or down, or a
// twilight is never reached): one second after the Unix epoch, the value clients of this shape
// already take for "none".
constexpr double NoEventUtc = 1;

// The twilight and the Sun's events a field is read from, in the order of "results".
struct Field {
  const char* name;
  int kind;
};
const Field Fields[] = {
    {"sunrise", TAVREL32_EVENT_SUNRISE},
    {"sunset", TAVREL32_EVENT_SUNSET},
    {"solar_noon", TAVREL32_EVENT_SUN_TRANSIT},
    {"civil_twilight_begin", TAVREL32_EVENT_CIVIL_DAWN},
    {"civil_twilight_end", TAVREL32_EVENT_CIVIL_DUSK},
    {"nautical_twilight_begin", TAVREL32_EVENT_NAUTICAL_DAWN},
    {"nautical_twilight_end", TAVREL32_EVENT_NAUTICAL_DUSK},
    {"astronomical_twilight_begin", TAVREL32_EVENT_ASTRONOMICAL_DAWN},
    {"astronomical_twilight_end", TAVREL32_EVENT_ASTRONOMICAL_DUSK},
};

SunriseAnswer refused(const char* status) {
  return {400, std::string("{\"results\":\"\",\"status\":\"") + status + "\"}"};
}

// A decimal number in [-bound, bound], nothing else (the clients of this shape send decimals).
bool decimalDegrees(const Parameters& query, const char* name, double bound, double& out) {
  const auto [first, last] = query.equal_range(name);
  if (first == last || std::next(first) != last) return false;
  const std::string& v = first->second;
  if (v.find(':') != std::string::npos) return false;
  const char positive = bound == 90 ? 'N' : 'E', negative = bound == 90 ? 'S' : 'W';
  if (!v.empty() && std::isalpha(static_cast<unsigned char>(v.back()))) return false;
  return tavrel_cli::parseCoordinate(v, positive, negative, out) && out >= -bound && out <= bound;
}

// An instant on the clock at `offset` seconds east of UTC.
std::string timeText(double utc, int offset, bool formatted) {
  const long long local = static_cast<long long>(utc) + offset;
  const tavrel_almanac::DateAndSecond ds =
      tavrel_almanac::dateAndSecond(local + tavrel_almanac::oleSecondsOf(
                                                std::chrono::sys_seconds{}));
  const long h = ds.second / 3600, m = ds.second / 60 % 60, s = ds.second % 60;
  char buf[64];
  if (formatted) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld %s", h % 12 == 0 ? 12 : h % 12, m, s,
                  h < 12 ? "AM" : "PM");
    return buf;
  }
  const tavrel_almanac::CivilDate d = tavrel_almanac::civilDateOf(ds.date);
  const int a = std::abs(offset);
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02ld:%02ld:%02ld%c%02d:%02d", d.year, d.month,
                d.day, h, m, s, offset < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return buf;
}

std::string lengthText(long seconds, bool formatted) {
  if (!formatted) return std::to_string(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "\"%ld:%02ld:%02ld\"", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return buf;
}

}  // namespace

SunriseAnswer sunriseAnswer(const Parameters& query) {
  double lat, lng;
  if (!decimalDegrees(query, "lat", 90, lat) || !decimalDegrees(query, "lng", 180, lng)) {
    return refused("INVALID_REQUEST");
  }
  std::string zone = "UTC";
  if (const auto t = query.equal_range("tzid"); t.first != t.second) {
    std::string why;
    if (std::next(t.first) != t.second || !plausibleZoneName(t.first->second) ||
        !knownZone(t.first->second, why)) {
      return refused("INVALID_TZID");
    }
    zone = t.first->second;
  }
  bool formatted = true;
  if (const auto f = query.equal_range("formatted"); f.first != f.second) {
    if (std::next(f.first) != f.second || !parseSwitch(f.first->second, formatted)) {
      return refused("INVALID_REQUEST");
    }
  }
  long date = todayOn(zone == "UTC" ? "" : zone);
  if (const auto d = query.equal_range("date"); d.first != d.second) {
    long first, last;
    std::string why;
    if (std::next(d.first) != d.second) return refused("INVALID_DATE");
    if (d.first->second != "today") {
      if (d.first->second.size() != 10 ||
          !tavrel_cli::parseDateSpan(d.first->second, first, last, why)) {
        return refused("INVALID_DATE");
      }
      date = first;
    }
  }

  tavrel32_almanac_date day;
  std::vector<tavrel32_almanac_event> events(TAVREL32_ALMANAC_EVENTS_PER_DATE);
  const int status = tavrel32_almanac(zone.c_str(), lng, lat, static_cast<int>(date),
                                      static_cast<int>(date), TAVREL32_ALMANAC_TWILIGHTS, &day, 1,
                                      events.data(), static_cast<int>(events.size()), nullptr);
  if (status != TAVREL32_ALMANAC_OK) return {500, "{\"results\":\"\",\"status\":\"UNKNOWN_ERROR\"}"};

  std::string body = "{\"results\":{";
  bool firstField = true;
  for (const Field& f : Fields) {
    double utc = NoEventUtc;
    int offset = 0;
    for (int i = day.firstEvent; i < day.firstEvent + day.eventCount; ++i) {
      const tavrel32_almanac_event& e = events[static_cast<std::size_t>(i)];
      if (e.kind == f.kind && e.shown) {
        utc = e.utc;
        offset = e.offset;
        break;
      }
    }
    if (!firstField) body += ",";
    firstField = false;
    body += std::string("\"") + f.name + "\":\"" + timeText(utc, offset, formatted) + "\"";
    if (f.kind == TAVREL32_EVENT_SUN_TRANSIT) {
      // From the first sunrise to the sunset after it (on this date or the next); a polar day
      // 86400, a polar night 0, as is a date whose daylight began the evening before.
      const long length = day.dayLength < 0 ? 0 : static_cast<long>(day.dayLength);
      body += ",\"day_length\":" + lengthText(length, formatted);
    }
  }
  body += "},\"status\":\"OK\",\"tzid\":\"" + zone + "\"}";
  return {200, body};
}

}  // namespace tavrel_serve
