#include "tavrel/report.h"

#include "tavrel/calendar.h"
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

// A ClockTime as signed minutes: hours and minutes carry the same sign.
long clockMinutes(double clockTime) {
  const double hours = std::trunc(clockTime);
  return static_cast<long>(hours) * 60 + std::lround((clockTime - hours) * 100);
}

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

std::string moonText(const DayRow& row) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", row.moonAge);
  return buf;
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

RowText rowText(const DayRow& row, int offset) {
  RowText t{dateText(row.oleDay), row.haveMoonAge ? moonText(row) : "", "", "", "",
            WeekdayNames[weekdayOf(row.oleDay)]};
  if (row.haveSunrise) t.sunrise = localTimeText(localTime(row.sunrise, offset));
  if (row.haveSunset) t.sunset = localTimeText(localTime(row.sunset, offset));
  if (row.result == 1) {
    t.dayLength = hhmm(dayLengthMinutes(row));
  } else if (row.polar != Polar::None && !row.haveSunrise) {
    t.dayLength = row.polar == Polar::Day ? "24:00" : "00:00";
  }
  return t;
}

bool printTable(TextWriter& out, const Request& r) {
  const std::string zone = "UTC" + utcOffsetText(r.utcOffsetMinutes);
  out.printf("Site %s. All times %s.\n", siteText(r.site).c_str(), zone.c_str());
  out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s\n", "Date", "Day", "Moon", "Sunrise", "Sunset",
             "Day length");
  bool anyShift = false, anyNone = false, anyEdge = false;
  DayRows rows(r.firstDay, r.lastDay, r.site);
  for (DayRow row; rows.next(row);) {
    const RowText t = rowText(row, r.utcOffsetMinutes);
    anyShift = anyShift || t.sunrise.size() > 5 || t.sunset.size() > 5;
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
  // The column names carry the clock: sunrise_utc9 is the library's own.
  const std::string zone = r.utcOffsetMinutes % 60 == 0 ? std::to_string(r.utcOffsetMinutes / 60)
                                                        : utcOffsetText(r.utcOffsetMinutes);
  out.printf("date,weekday,longitude,latitude,moon_age,sunrise_utc%s,sunset_utc%s,"
             "day_length,sunrise_raw,sunset_raw,result,polar\n",
             zone.c_str(), zone.c_str());
  const std::string lon = rawNumber(r.site.longitude), lat = rawNumber(r.site.latitude);
  DayRows rows(r.firstDay, r.lastDay, r.site);
  for (DayRow row; rows.next(row);) {
    const RowText t = rowText(row, r.utcOffsetMinutes);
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
             "\"timeZone\": \"UTC%s\", \"days\": [",
             rawNumber(r.site.longitude).c_str(), rawNumber(r.site.latitude).c_str(),
             r.site.isDefault ? "true" : "false", utcOffsetText(r.utcOffsetMinutes).c_str());
  DayRows rows(r.firstDay, r.lastDay, r.site);
  for (DayRow row; rows.next(row);) {
    const RowText t = rowText(row, r.utcOffsetMinutes);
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
  std::snprintf(buf, sizeof buf, "%s %s (%.6f, %.6f%s)",
                sexagesimal(site.longitude, 'E', 'W').c_str(),
                sexagesimal(site.latitude, 'N', 'S').c_str(), site.longitude, site.latitude,
                site.isDefault ? "; the default site" : "");
  return buf;
}

std::string utcOffsetText(int minutes) {
  char buf[16];
  const int a = std::abs(minutes);
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
  return buf;
}

LocalTime localTime(double clockTime, int utcOffsetMinutes) {
  const long m = clockMinutes(clockTime) - LibraryUtcOffsetMinutes + utcOffsetMinutes;
  // floor division: -30 minutes is 23:30 on the day before
  long shift = m / MinutesPerDay;
  if (m % MinutesPerDay < 0) --shift;
  return {m - shift * MinutesPerDay, static_cast<int>(shift)};
}

std::string localTimeText(const LocalTime& t) {
  std::string s = hhmm(t.minutes);
  if (t.dayShift != 0) s += (t.dayShift > 0 ? " +" : " ") + std::to_string(t.dayShift) + "d";
  return s;
}

double libraryLongitude(double longitude) {
  return longitude == 0 ? std::numeric_limits<double>::denorm_min() : longitude;
}

double libraryLatitude(double latitude) { return latitude == 0 ? SmallestLatitude : latitude; }

namespace {

// A row from what the library's call gave for the day; only a day it failed on is run again
// with the searches traced, to tell which way the Sun stayed and what was stored before the
// failure.
DayRow rowOf(long oleDay, double lon, double lat, int result, double moonAge, double sunrise,
             double sunset) {
  const double unset = std::numeric_limits<double>::quiet_NaN();
  DayRow row{oleDay, result, false, moonAge, sunrise, sunset, {}, false, false, Polar::None};
  if (row.result == 0) {
    row.moonAge = row.sunrise = row.sunset = unset;
    row.result = tavrel::traceDay(static_cast<double>(oleDay), lon, lat, &row.moonAge,
                                  &row.sunrise, &row.sunset, row.trace);
  }
  row.haveMoonAge = !std::isnan(row.moonAge);
  const tavrel::EventTrace& rise = row.trace.sunrise;
  const tavrel::EventTrace& set = row.trace.sunset;
  row.haveSunrise = row.result == 1 || (rise.passes > 0 && !rise.faulted && set.faulted);
  row.haveSunset = row.result == 1;
  // The failed search's last hour-angle cosine: below -1 the Sun stays up, above 1 down.
  const tavrel::EventTrace& failed = rise.faulted ? rise : set;
  if (row.result == 0 && failed.faulted) {
    if (failed.cH < -1) row.polar = Polar::Day;
    if (failed.cH > 1) row.polar = Polar::Night;
  }
  return row;
}

// Days per batch call: large enough that the call's overhead vanishes, small enough to stream.
constexpr long RowBlock = 4096;

}  // namespace

DayRows::DayRows(long first, long last, const Site& site)
    : next_(first), last_(last), site_(site) {}

bool DayRows::next(DayRow& row) {
  if (at_ == block_.size()) fill();
  if (at_ == block_.size()) return false;
  row = block_[at_++];
  return true;
}

void DayRows::fill() {
  block_.clear();
  at_ = 0;
  if (next_ > last_) return;
  const long n = std::min(RowBlock, last_ - next_ + 1);
  const double unset = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> dates(n), ages(n, unset), rises(n, unset), sets(n, unset);
  std::vector<int> results(n, 0);
  for (long i = 0; i < n; ++i) dates[i] = static_cast<double>(next_ + i);
  const double lon = libraryLongitude(site_.longitude), lat = libraryLatitude(site_.latitude);
  tavrel::runDays(static_cast<int>(n), dates.data(), &lon, &lat, 1, ages.data(), rises.data(),
                  sets.data(), results.data());
  block_.reserve(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    block_.push_back(rowOf(next_ + i, lon, lat, results[i], ages[i], rises[i], sets[i]));
  }
  next_ += n;
}

bool printReport(TextWriter& out, const Request& request) {
  switch (request.format) {
    case Format::Csv: return printCsv(out, request);
    case Format::Json: return printJson(out, request);
    case Format::Svg: return printSvgChart(out, request);
    case Format::Table: break;
  }
  return printTable(out, request);
}

}  // namespace tavrel_cli
