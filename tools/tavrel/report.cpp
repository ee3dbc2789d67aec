// The report of a request: the library's days as a table or CSV here, and the dispatch to each
// format's writer.
#include "tavrel/report.h"

#include "tavrel/format.h"
#include "tavrel/ics_writer.h"
#include "tavrel/json_writer.h"
#include "tavrel/local_report.h"
#include "tavrel/svg_chart.h"

#include <string>

namespace tavrel_cli {
namespace {

// Rows are written as they are fetched, so a long span needs no table in memory. The footnotes
// have to wait for the end, since only the rows show which marks need explaining.
bool printTable(TextWriter& out, const Request& r) {
  out.printf("Site %s. All times %s.\n", siteText(r.site).c_str(), r.clock.name().c_str());
  out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s\n", "Date", "Day", "Moon", "Sunrise", "Sunset",
             "Day length");
  bool anyShift = false, anyNone = false, anyEdge = false;
  LibraryDays rows(r.firstDay, r.lastDay, r.site);
  for (LibraryDay row; rows.next(row);) {
    const LibraryDayText t = libraryDayText(row, r.clock);
    // The search reads the texts in t, before any words replace the times, because "polar day"
    // holds a d too and would call up the shift note by mistake.
    anyShift = anyShift || t.sunrise.find('d') != std::string::npos ||
               t.sunset.find('d') != std::string::npos;
    std::string rise = t.sunrise, set = t.sunset, length = t.dayLength;
    if (row.result != 1 && !row.haveSunrise) {
      // The words take the place of both times.
      rise = row.polar == Polar::Day ? "polar day" : row.polar == Polar::Night ? "polar night"
                                                                              : "none";
      set = "";
      // Only the bare "none" needs its footnote; the polar words explain themselves.
      anyNone = anyNone || row.polar == Polar::None;
    } else if (row.result != 1) {
      set = "no sunset";  // it rose, then the sunset search failed: the edge of the season
      anyEdge = true;
    }
    if (length.empty()) length.assign(1, '-');  // not = "-": GCC 12 warns falsely (-Wrestrict)
    // The time columns are 11 wide, which "polar night" fills exactly; a longer word would push
    // the later columns out of line.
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
  // The offset is in minutes here: 540 divides by 60 and gives _utc9, while 330 does not and goes
  // through utcOffsetText. For a zone the offset is ignored, as it may change within the span.
  const std::string zone = r.clock.isZone()   ? std::string("_local")
                           : offset % 60 == 0 ? "_utc" + std::to_string(offset / 60)
                                              : "_utc" + utcOffsetText(offset);
  out.printf("date,weekday,longitude,latitude,moon_age,sunrise%s,sunset%s,"
             "day_length,sunrise_raw,sunset_raw,result,polar\n",
             zone.c_str(), zone.c_str());
  const std::string lon = rawNumber(r.site.longitude), lat = rawNumber(r.site.latitude);
  LibraryDays rows(r.firstDay, r.lastDay, r.site);
  for (LibraryDay row; rows.next(row);) {
    const LibraryDayText t = libraryDayText(row, r.clock);
    // The strings made by rawNumber live until the end of this whole call, so their c_str pointers
    // hold while the row is formatted. A missing sunrise or sunset leaves its raw field empty
    // rather than printing a zero.
    out.printf("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d,%s\n", t.date.c_str(), t.weekday, lon.c_str(),
               lat.c_str(), t.moon.c_str(), t.sunrise.c_str(), t.sunset.c_str(),
               t.dayLength.c_str(), row.haveSunrise ? rawNumber(row.sunrise).c_str() : "",
               row.haveSunset ? rawNumber(row.sunset).c_str() : "", row.result,
               polarWord(row.polar));
  }
  return out.flush();
}

}  // namespace

// Local dates and library days have separate writers for table, CSV and JSON, while the chart and
// the calendar feed take both kinds of request through one function each.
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
    case Format::Json: return printLibraryDaysJson(out, request);
    case Format::Svg: return printSvgChart(out, request);
    case Format::Ics: return printIcs(out, request);
    // Leaving the switch instead of returning gives the function its final return, so a format not
    // listed here is also printed as a table.
    case Format::Table: break;
  }
  return printTable(out, request);
}

}  // namespace tavrel_cli
