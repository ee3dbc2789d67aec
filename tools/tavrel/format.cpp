/*
 * Turns day numbers, seconds, instants, offsets and raw doubles into the strings that the output
 * formats share. A time is first placed on the request's clock, by eventOf or readingOf, and the
 * resulting date and second of day then go through dateText and clockText, so those two fix the
 * look of nearly all dates and times. The functions keep no state between calls, and
 * libraryDayText combines several of them into one day's set of texts.
 */
#include "tavrel/format.h"

#include "almanac/calendar.h"
#include "almanac/library_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavrel_cli {

using namespace tavrel_almanac;

namespace {

const char* const WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// 139°33'25.8"E
std::string sexagesimal(double degrees, char positive, char negative) {
  // Rounding once, before the split, lets a carry reach minutes and degrees, so the seconds can't
  // print as 60.0. 139.557167 gives 5024058 tenths: 139 degrees, 33 minutes, 25.8 seconds.
  const long tenths = std::lround(std::fabs(degrees) * 36000);  // tenths of an arcsecond
  char buf[40];
  std::snprintf(buf, sizeof buf, "%ld\u00b0%02ld'%04.1f\"%c", tenths / 36000, tenths / 600 % 60,
                static_cast<double>(tenths % 600) / 10, degrees < 0 ? negative : positive);
  return buf;
}

}  // namespace

std::string dateText(long oleDay) {
  const CivilDate d = civilDateOf(oleDay);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string siteText(const Site& site) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s %s (%.6f, %.6f",
                sexagesimal(site.longitude, 'E', 'W').c_str(),
                sexagesimal(site.latitude, 'N', 'S').c_str(), site.longitude, site.latitude);
  std::string text = buf;
  if (site.isDefault) text += "; the default site";
  if (!site.placeOfZone.empty()) {
    text += "; " + site.placeOfZone + "'s place in the time zone database";
  }
  return text + ")";
}

std::string utcOffsetText(int minutes) {
  char buf[16];
  // The sign is written separately, so hours and minutes must both be non-negative: -210 gives
  // "-03:30".
  const int a = std::abs(minutes);
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
  return buf;
}

LocalTime localTime(long libraryDay, double clockTime, const Clock& clock) {
  const Event e = eventOf(libraryDay, clockTime, clock);
  return {e.secondOfDay, e.date - libraryDay, e.offset};
}

// Hours are not wrapped at 24, which lets dayLengthText show 86400 seconds as "24:00".
std::string clockText(long secondOfDay) {
  char buf[40];
  if (secondOfDay % 60 == 0) {
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", secondOfDay / 3600, secondOfDay / 60 % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60);
  }
  return buf;
}

std::string dayLengthText(long seconds) {
  if (seconds < 0) return "";
  // Rounds to the nearest minute, a tie going to the even one: 90 seconds become 2 minutes, 150
  // also 2. The whole minutes passed on keep clockText to its "HH:MM" form.
  const auto minutes = std::chrono::round<std::chrono::minutes>(std::chrono::seconds{seconds});
  return clockText(minutes.count() * 60);
}

std::string localTimeText(const LocalTime& t) {
  std::string s = clockText(t.seconds);
  // A negative number brings its own minus sign, so just the plus is added here.
  if (t.dayShift != 0) s += (t.dayShift > 0 ? " +" : " ") + std::to_string(t.dayShift) + "d";
  return s;
}

std::string isoText(const ClockReading& r) {
  return dateText(r.date) + "T" + clockText(r.secondOfDay) + offsetText(r.offset.seconds);
}

std::string isoText(const Event& e) { return isoText(ClockReading{e.date, e.secondOfDay, e.offset}); }

// Shortest decimal that reads back as the same double; no exponent for ordinary magnitudes.
std::string rawNumber(double v) {
  const bool ordinary = v == 0 || (std::fabs(v) >= 1e-4 && std::fabs(v) < 1e15);
  char buf[40];
  if (ordinary) {
    // to_chars writes no terminating null, so the string is built from the pointer it returns.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr);
  }
  // Elsewhere %g's choice of form, with the fewest significant digits that give v back.
  const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  // Counts the digits before the exponent and passes them on as the precision: 1.25e-07 has three,
  // enough for the general form to give the same double back.
  int digits = 0;
  for (const char* p = buf; p != end && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
  return std::string(
      buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr);
}

std::string almanacClockText(std::chrono::sys_seconds t, const Clock& clock, bool abbreviate) {
  // The minute is chosen before the clock is read, so the time and the abbreviation belong to the
  // same instant, even next to an offset change.
  const ClockReading local = readingOf(clock, shownMinute(t, clock));
  std::string s = clockText(local.secondOfDay);
  if (abbreviate) s += " " + local.offset.abbreviation;
  return s;
}

std::string almanacIsoText(std::chrono::sys_seconds t, const Clock& clock) {
  return isoText(readingOf(clock, shownMinute(t, clock)));
}

std::string utcText(std::chrono::sys_seconds t) {
  // Unlike the two functions above, this keeps the seconds and takes no clock.
  const DateAndSecond d = dateAndSecond(oleSecondsOf(t));
  char buf[40];
  std::snprintf(buf, sizeof buf, "T%02ld:%02ld:%02ldZ", d.second / 3600, d.second / 60 % 60,
                d.second % 60);
  return dateText(d.date) + buf;
}

std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string quoted = "\"";
  for (char c : s) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string moonText(double moonAge) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", moonAge);
  return buf;
}

const char* polarWord(Polar p) {
  return p == Polar::Day ? "day" : p == Polar::Night ? "night" : "";
}

const char* sourceName(Source s) { return s == Source::Library ? "library" : "model"; }

const char* stateWord(Stays s, const char* above, const char* below, const char* crosses) {
  return s == Stays::Above ? above : s == Stays::Below ? below : crosses;
}

LibraryDayText libraryDayText(const LibraryDay& day, const Clock& clock) {
  constexpr long MinutesPerDay = 24 * 60;
  // The three empty strings are sunrise, sunset and day length, in the order of the struct's
  // fields; they stay empty unless filled below.
  LibraryDayText t{dateText(day.oleDay), day.haveMoonAge ? moonText(day.moonAge) : "", "", "",
                   "", weekdayName(day.oleDay)};
  if (day.haveSunrise) t.sunrise = localTimeText(localTime(day.oleDay, day.sunrise, clock));
  if (day.haveSunset) t.sunset = localTimeText(localTime(day.oleDay, day.sunset, clock));
  if (day.result == 1) {
    // Subtracts the library's own values, not the texts above, so the length doesn't depend on the
    // request's clock. A negative difference wraps by a day: a sunrise at minute 1380 and a sunset
    // at minute 300 give -1080, then 360, shown as "06:00".
    long length = clockMinutes(day.sunset) - clockMinutes(day.sunrise);
    length %= MinutesPerDay;
    if (length < 0) length += MinutesPerDay;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", length / 60, length % 60);
    t.dayLength = buf;
  } else if (day.polar != Polar::None && !day.haveSunrise) {
    t.dayLength = day.polar == Polar::Day ? "24:00" : "00:00";
  }
  return t;
}

const char* weekdayName(long oleDay) { return WeekdayNames[weekdayOf(oleDay)]; }

bool offsetChangesWithin(const Clock& clock, long first, long last) {
  using namespace std::chrono;
  // The bounds are UTC midnights, while the dates are the clock's own and may begin or end on a
  // neighbouring UTC date. A day of margin on each side covers that; last + 2 is one day past the
  // end of last.
  return !clock.changes(sys_seconds{sysDaysOf(first - 1)}, sys_seconds{sysDaysOf(last + 2)})
              .empty();
}

}  // namespace tavrel_cli
