#include "tavrel/report.h"

#include "tavrel/civil_date.h"

#include "export/day.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace tavrel_cli {
namespace {

const char* const WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

constexpr int MinutesPerDay = 24 * 60;

std::string dateText(long oleDay) {
  const CivilDate d = civilDateOf(oleDay);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

// A ClockTime as signed minutes: hours and minutes carry the same sign.
long clockMinutes(double clockTime) {
  const double hours = std::trunc(clockTime);
  return static_cast<long>(hours) * 60 + std::lround((clockTime - hours) * 100);
}

bool outsideDay(double clockTime) { return clockTime < 0 || clockTime > 24; }

// HH:MM, with a minus sign for negative times.
std::string hhmm(long minutes) {
  char buf[24];
  const long a = std::labs(minutes);
  std::snprintf(buf, sizeof buf, "%s%02ld:%02ld", minutes < 0 ? "-" : "", a / 60, a % 60);
  return buf;
}

// Sunset minus sunrise, brought into one day: a sunset past midnight UTC+9 for a western site
// comes out earlier on the clock than its sunrise.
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
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v && !(ordinary && std::strchr(buf, 'e') != nullptr)) break;
  }
  return buf;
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

std::string siteText(const Site& site) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s %s (%.6f, %.6f%s)",
                sexagesimal(site.longitude, 'E', 'W').c_str(),
                sexagesimal(site.latitude, 'N', 'S').c_str(), site.longitude, site.latitude,
                site.isDefault ? "; the default site" : "");
  return buf;
}

// What every format shows of one day; the times are empty when the library returned 0.
struct RowText {
  std::string date, moon, sunrise, sunset, dayLength;
  const char* weekday;
};

RowText rowText(const DayRow& row) {
  RowText t{dateText(row.oleDay), row.haveMoonAge ? moonText(row) : "", "", "", "",
            WeekdayNames[weekdayOf(row.oleDay)]};
  if (row.result == 1) {
    t.sunrise = hhmm(clockMinutes(row.sunrise));
    t.sunset = hhmm(clockMinutes(row.sunset));
    t.dayLength = hhmm(dayLengthMinutes(row));
  }
  return t;
}

bool printTable(TextWriter& out, const Request& r) {
  out.printf("Site %s. All times UTC+9.\n", siteText(r.site).c_str());
  out.printf("%-10s  %-3s  %5s  %7s  %7s  %10s\n", "Date", "Day", "Moon", "Sunrise",
               "Sunset", "Day length");
  bool anyOutside = false, anyNone = false;
  for (long day = r.firstDay; day <= r.lastDay; ++day) {
    const DayRow row = computeRow(day, r.site);
    const RowText t = rowText(row);
    if (row.result == 1) {
      const bool riseOut = outsideDay(row.sunrise), setOut = outsideDay(row.sunset);
      anyOutside = anyOutside || riseOut || setOut;
      out.printf("%-10s  %-3s  %5s  %6s%c  %6s%c  %10s\n", t.date.c_str(), t.weekday,
                   t.moon.c_str(), t.sunrise.c_str(), riseOut ? '*' : ' ', t.sunset.c_str(),
                   setOut ? '*' : ' ', t.dayLength.c_str());
    } else {
      anyNone = true;
      out.printf("%-10s  %-3s  %5s  %7s  %7s  %10s\n", t.date.c_str(), t.weekday,
                   t.moon.c_str(), "none", "none", "-");
    }
  }
  if (anyOutside) {
    out.printf(
                 "* outside 00:00-24:00, as the library gives it: 26:04 is 02:04 on the next "
                 "day and -05:28 is 18:32 on the day before (UTC+9).\n");
  }
  if (anyNone) out.printf("none: no sunrise or sunset that day (polar day or night).\n");
  return out.flush();
}

bool printCsv(TextWriter& out, const Request& r) {
  out.printf("date,weekday,longitude,latitude,moon_age,sunrise_utc9,sunset_utc9,"
                    "day_length,sunrise_raw,sunset_raw,result\n");
  const std::string lon = rawNumber(r.site.longitude), lat = rawNumber(r.site.latitude);
  for (long day = r.firstDay; day <= r.lastDay; ++day) {
    const DayRow row = computeRow(day, r.site);
    const RowText t = rowText(row);
    out.printf("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d\n", t.date.c_str(), t.weekday,
                 lon.c_str(), lat.c_str(), t.moon.c_str(), t.sunrise.c_str(), t.sunset.c_str(),
                 t.dayLength.c_str(), row.result == 1 ? rawNumber(row.sunrise).c_str() : "",
                 row.result == 1 ? rawNumber(row.sunset).c_str() : "", row.result);
  }
  return out.flush();
}

bool printJson(TextWriter& out, const Request& r) {
  out.printf(
               "{\"site\": {\"longitude\": %s, \"latitude\": %s, \"default\": %s}, "
               "\"timeZone\": \"UTC+9\", \"days\": [",
               rawNumber(r.site.longitude).c_str(), rawNumber(r.site.latitude).c_str(),
               r.site.isDefault ? "true" : "false");
  for (long day = r.firstDay; day <= r.lastDay; ++day) {
    const DayRow row = computeRow(day, r.site);
    const RowText t = rowText(row);
    out.printf("%s\n  {\"date\": \"%s\", \"weekday\": \"%s\", \"moonAge\": %s, ",
                 day == r.firstDay ? "" : ",", t.date.c_str(), t.weekday,
                 row.haveMoonAge ? t.moon.c_str() : "null");
    if (row.result == 1) {
      out.printf(
                   "\"sunrise\": \"%s\", \"sunset\": \"%s\", \"dayLength\": \"%s\", "
                   "\"sunriseRaw\": %s, \"sunsetRaw\": %s, \"result\": 1}",
                   t.sunrise.c_str(), t.sunset.c_str(), t.dayLength.c_str(),
                   rawNumber(row.sunrise).c_str(), rawNumber(row.sunset).c_str());
    } else {
      out.printf(
                   "\"sunrise\": null, \"sunset\": null, \"dayLength\": null, "
                   "\"sunriseRaw\": null, \"sunsetRaw\": null, \"result\": 0}");
    }
  }
  out.printf("\n]}\n");
  return out.flush();
}

}  // namespace

double libraryLongitude(double longitude) {
  return longitude == 0 ? std::numeric_limits<double>::denorm_min() : longitude;
}

double libraryLatitude(double latitude) { return latitude == 0 ? SmallestLatitude : latitude; }

DayRow computeRow(long oleDay, const Site& site) {
  const double unset = std::numeric_limits<double>::quiet_NaN();
  DayRow row{oleDay, 0, false, unset, unset, unset, {}};
  row.result = tavrel::traceDay(static_cast<double>(oleDay), libraryLongitude(site.longitude),
                                libraryLatitude(site.latitude), &row.moonAge, &row.sunrise,
                                &row.sunset, row.trace);
  row.haveMoonAge = !std::isnan(row.moonAge);
  return row;
}

bool printReport(TextWriter& out, const Request& request) {
  switch (request.format) {
    case Format::Csv: return printCsv(out, request);
    case Format::Json: return printJson(out, request);
    case Format::Table: break;
  }
  return printTable(out, request);
}

}  // namespace tavrel_cli
