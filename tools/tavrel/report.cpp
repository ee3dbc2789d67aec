#include "tavrel/report.h"

#include "almanac/calendar.h"
#include "almanac/library_time.h"
#include "tavrel/format.h"
#include "tavrel/ics_writer.h"
#include "tavrel/local_report.h"
#include "tavrel/svg_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace tavrel_cli {

using namespace tavrel_almanac;

namespace {


constexpr long MinutesPerDay = 24 * 60;

// HH:MM of minutes 0 to 1440.
std::string hhmm(long minutes) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes / 60, minutes % 60);
  return buf;
}

// Sunset minus sunrise in minutes. The two are on one clock, with their dates: a sunset past
// the clock's midnight counts on the next day.
long dayLengthMinutes(const LibraryDay& row) {
  long length = clockMinutes(row.sunset) - clockMinutes(row.sunrise);
  length %= MinutesPerDay;
  if (length < 0) length += MinutesPerDay;
  return length;
}


const char* polarWord(Polar p) {
  return p == Polar::Day ? "day" : p == Polar::Night ? "night" : "";
}

// What every text format shows of one day; empty where the library gave nothing.
struct RowText {
  std::string date, moon, sunrise, sunset, dayLength;
  const char* weekday;
};

RowText rowText(const LibraryDay& row, const Clock& clock) {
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
  LibraryDays rows(r.firstDay, r.lastDay, r.site);
  for (LibraryDay row; rows.next(row);) {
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
  LibraryDays rows(r.firstDay, r.lastDay, r.site);
  for (LibraryDay row; rows.next(row);) {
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
  LibraryDays rows(r.firstDay, r.lastDay, r.site);
  for (LibraryDay row; rows.next(row);) {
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
