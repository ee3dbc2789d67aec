// The command line of `tavrel`: which days, which site, which output format.
#pragma once

#include "tavrel/rows.h"

#include "almanac/site.h"
#include "almanac/zone.h"

#include <string>

namespace tavrel_cli {

enum class Format { Table, Csv, Json, Svg, Ics };

struct Request {
  long firstDay;  // OLE days, inclusive
  long lastDay;
  Site site;
  Format format;
  Clock clock;      // the clock every time is shown on; the library's own is UTC+9
  std::string zone;  // the same clock as the almanac library names it: "Europe/Berlin", "local"
  bool localDates;  // rows are dates of that clock, not the library's days
  // On local dates, the library's values alone, each on the date its instant falls on, with no
  // value from the solar model where the library's search does not give that date's event.
  bool libraryValues = false;
  bool help;
  bool version;
  std::string warning;  // for stderr: the computer's clock could not be read
  // The almanac beyond the library's function, on local dates.
  bool twilight = false;
  Twilight twilightKind = Twilight::Civil;
  bool moon = false;
  bool phases = false;
  bool anyAlmanac() const { return twilight || moon || phases; }
};

// The longest range the chart draws, in dates: ten years. Each date is a column of the plot's
// 1,000 or so pixels; over more they are narrower than a quarter of a pixel and nothing can be
// read, so the tool refuses longer ranges (--csv holds any).
constexpr long MaxChartDates = 3653;

// The rows of the request's local dates.
inline RowRequest rowRequestOf(const Request& r) {
  return {r.firstDay, r.lastDay,    r.site,  &r.clock, r.zone,
          r.libraryValues, r.twilight, r.twilightKind, r.moon, r.phases};
}

// --help's text, from the same declarations the parser reads.
std::string usageText();

// Parses argv; on a bad argument returns false with one line for stderr in `error`.
bool parseArguments(int argc, const char* const* argv, long today, Request& out,
                    std::string& error);

// A coordinate in decimal degrees (-12.5) or degrees:minutes[:seconds] with an optional
// hemisphere letter (139:33:25.8E, 35:59:50.9N, 0.5W). `positive` and `negative` are the
// hemisphere letters allowed ('E'/'W' or 'N'/'S'). Returns false for anything else.
bool parseCoordinate(const std::string& text, char positive, char negative, double& degrees);

// One day (2020-06-21), a month (2020-06) or a year (2020), as an inclusive span of OLE days.
bool parseDateSpan(const std::string& text, long& first, long& last, std::string& why);

}  // namespace tavrel_cli
