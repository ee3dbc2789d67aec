#include "tavrel/report.h"

#include "almanac/calendar.h"
#include "tavrel/ics_writer.h"
#include "tavrel/svg_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace tavrel_cli {
namespace {

const char* const WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

constexpr long MinutesPerDay = 24 * 60;

// HH:MM of minutes 0 to 1440.
std::string hhmm(long minutes) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes / 60, minutes % 60);
  return buf;
}

// Sunset minus sunrise in minutes. The two are on one clock, with their dates: a sunset past
// the clock's midnight counts on the next day.
long dayLengthMinutes(const DayRow& row) {
  long length = clockMinutes(row.sunset) - clockMinutes(row.sunrise);
  length %= MinutesPerDay;
  if (length < 0) length += MinutesPerDay;
  return length;
}

// 139°33'25.8"E
std::string sexagesimal(double degrees, char positive, char negative) {
  const long tenths = std::lround(std::fabs(degrees) * 36000);  // tenths of an arcsecond
  char buf[40];
  std::snprintf(buf, sizeof buf, "%ld\u00b0%02ld'%04.1f\"%c", tenths / 36000, tenths / 600 % 60,
                static_cast<double>(tenths % 600) / 10, degrees < 0 ? negative : positive);
  return buf;
}

const char* polarWord(Polar p) {
  return p == Polar::Day ? "day" : p == Polar::Night ? "night" : "";
}

// What every text format shows of one day; empty where the library gave nothing.
struct RowText {
  std::string date, moon, sunrise, sunset, dayLength;
  const char* weekday;
};

RowText rowText(const DayRow& row, const Clock& clock) {
  RowText t{dateText(row.oleDay), row.haveMoonAge ? moonText(row.moonAge) : "", "", "", "",
            weekdayName(row.oleDay)};
  if (row.haveSunrise) t.sunrise = localTimeText(localTime(row.oleDay, row.sunrise, clock));
  if (row.haveSunset) t.sunset = localTimeText(localTime(row.oleDay, row.sunset, clock));
  if (row.result == 1) {
    t.dayLength = hhmm(dayLengthMinutes(row));
  } else if (row.polar != Polar::None && !row.haveSunrise) {
    t.dayLength = row.polar == Polar::Day ? "24:00" : "00:00";
  }
  return t;
}

bool printTable(TextWriter& out, const Request& r) {
  out.printf("Site %s. All times %s.\n", siteText(r.site).c_str(), r.clock.name().c_str());
  out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s\n", "Date", "Day", "Moon", "Sunrise", "Sunset",
             "Day length");
  bool anyShift = false, anyNone = false, anyEdge = false;
  DayRows rows(r.firstDay, r.lastDay, r.site);
  for (DayRow row; rows.next(row);) {
    const RowText t = rowText(row, r.clock);
    anyShift = anyShift || t.sunrise.find('d') != std::string::npos ||
               t.sunset.find('d') != std::string::npos;
    std::string rise = t.sunrise, set = t.sunset, length = t.dayLength;
    if (row.result != 1 && !row.haveSunrise) {
      // The words take the place of both times.
      rise = row.polar == Polar::Day ? "polar day" : row.polar == Polar::Night ? "polar night"
                                                                              : "none";
      set = "";
      anyNone = anyNone || row.polar == Polar::None;
    } else if (row.result != 1) {
      set = "no sunset";  // it rose, then the sunset search failed: the edge of the season
      anyEdge = true;
    }
    if (length.empty()) length.assign(1, '-');  // not = "-": GCC 12 warns falsely (-Wrestrict)
    out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s\n", t.date.c_str(), t.weekday, t.moon.c_str(),
               rise.c_str(), set.c_str(), length.c_str());
  }
  if (anyShift) {
    out.printf("+1d, -1d: on the next or the previous day (the library's times are UTC+9 clock "
               "times of the day asked for).\n");
  }
  if (anyEdge) {
    out.printf("no sunset: the Sun rose, then stayed up or down past the day (the edge of a "
               "polar season).\n");
  }
  if (anyNone) out.printf("none: no sunrise or sunset that day.\n");
  return out.flush();
}

bool printCsv(TextWriter& out, const Request& r) {
  // The column names carry the clock: sunrise_utc9 is the library's own; a zone's are _local.
  const int offset = r.clock.at({}).seconds / 60;
  const std::string zone = r.clock.isZone()   ? std::string("_local")
                           : offset % 60 == 0 ? "_utc" + std::to_string(offset / 60)
                                              : "_utc" + utcOffsetText(offset);
  out.printf("date,weekday,longitude,latitude,moon_age,sunrise%s,sunset%s,"
             "day_length,sunrise_raw,sunset_raw,result,polar\n",
             zone.c_str(), zone.c_str());
  const std::string lon = rawNumber(r.site.longitude), lat = rawNumber(r.site.latitude);
  DayRows rows(r.firstDay, r.lastDay, r.site);
  for (DayRow row; rows.next(row);) {
    const RowText t = rowText(row, r.clock);
    out.printf("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d,%s\n", t.date.c_str(), t.weekday, lon.c_str(),
               lat.c_str(), t.moon.c_str(), t.sunrise.c_str(), t.sunset.c_str(),
               t.dayLength.c_str(), row.haveSunrise ? rawNumber(row.sunrise).c_str() : "",
               row.haveSunset ? rawNumber(row.sunset).c_str() : "", row.result,
               polarWord(row.polar));
  }
  return out.flush();
}

std::string jsonString(const std::string& s) { return s.empty() ? "null" : "\"" + s + "\""; }

bool printJson(TextWriter& out, const Request& r) {
  out.printf("{\"site\": {\"longitude\": %s, \"latitude\": %s, \"default\": %s}, "
             "\"timeZone\": \"%s\", \"days\": [",
             rawNumber(r.site.longitude).c_str(), rawNumber(r.site.latitude).c_str(),
             r.site.isDefault ? "true" : "false", jsonEscaped(r.clock.name()).c_str());
  DayRows rows(r.firstDay, r.lastDay, r.site);
  for (DayRow row; rows.next(row);) {
    const RowText t = rowText(row, r.clock);
    out.printf("%s\n  {\"date\": \"%s\", \"weekday\": \"%s\", \"moonAge\": %s, "
               "\"sunrise\": %s, \"sunset\": %s, \"dayLength\": %s, \"sunriseRaw\": %s, "
               "\"sunsetRaw\": %s, \"result\": %d, \"polar\": %s}",
               row.oleDay == r.firstDay ? "" : ",", t.date.c_str(), t.weekday,
               row.haveMoonAge ? t.moon.c_str() : "null", jsonString(t.sunrise).c_str(),
               jsonString(t.sunset).c_str(), jsonString(t.dayLength).c_str(),
               row.haveSunrise ? rawNumber(row.sunrise).c_str() : "null",
               row.haveSunset ? rawNumber(row.sunset).c_str() : "null", row.result,
               jsonString(polarWord(row.polar)).c_str());
  }
  out.printf("\n]}\n");
  return out.flush();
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
  const int a = std::abs(minutes);
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
  return buf;
}

LocalTime localTime(long libraryDay, double clockTime, const Clock& clock) {
  const Event e = eventOf(libraryDay, clockTime, clock);
  return {e.secondOfDay, e.date - libraryDay, e.offset};
}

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

std::string localTimeText(const LocalTime& t) {
  std::string s = clockText(t.seconds);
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
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr);
  }
  // Elsewhere %g's choice of form, with the fewest significant digits that give v back.
  const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  int digits = 0;
  for (const char* p = buf; p != end && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
  return std::string(
      buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr);
}

std::string almanacClockText(std::chrono::sys_seconds t, const Clock& clock, bool abbreviate) {
  const ClockReading local = readingOf(clock, shownMinute(t, clock));
  std::string s = clockText(local.secondOfDay);
  if (abbreviate) s += " " + local.offset.abbreviation;
  return s;
}

std::string almanacIsoText(std::chrono::sys_seconds t, const Clock& clock) {
  return isoText(readingOf(clock, shownMinute(t, clock)));
}

std::string utcText(std::chrono::sys_seconds t) {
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

std::string jsonEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string moonText(double moonAge) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", moonAge);
  return buf;
}

const char* weekdayName(long oleDay) { return WeekdayNames[weekdayOf(oleDay)]; }

bool offsetChangesWithin(const Clock& clock, long first, long last) {
  using namespace std::chrono;
  return !clock.changes(sys_seconds{sysDaysOf(first - 1)}, sys_seconds{sysDaysOf(last + 2)})
              .empty();
}

bool printReport(TextWriter& out, const Request& request) {
  if (request.localDates) {
    switch (request.format) {
      case Format::Csv: return printLocalCsv(out, request);
      case Format::Json: return printLocalJson(out, request);
      case Format::Svg: return printSvgChart(out, request);
      case Format::Ics: return printIcs(out, request);
      case Format::Table: return printLocalTable(out, request);
    }
  }
  switch (request.format) {
    case Format::Csv: return printCsv(out, request);
    case Format::Json: return printJson(out, request);
    case Format::Svg: return printSvgChart(out, request);
    case Format::Ics: return printIcs(out, request);
    case Format::Table: break;
  }
  return printTable(out, request);
}

}  // namespace tavrel_cli
