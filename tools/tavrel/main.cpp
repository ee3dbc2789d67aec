// tavrel: the Moon's age, sunrise and sunset for days at one site, as a table, CSV or JSON.
#include "tavrel/arguments.h"
#include "almanac/calendar.h"
#include "tavrel/report.h"

#include <cstdio>
#include <string>

namespace {

constexpr int ExitUsage = 2;

const char* const Usage =
    "Usage: tavrel [DAYS] [--lon DEG] [--lat DEG] [--tz ZONE | --utc-offset +HH:MM]\n"
    "              [--library-values | --library-days] [--twilight KIND] [--moon] [--phases]\n"
    "              [--csv | --json | --svg | --ics]\n"
    "\n"
    "The Moon's age and the times of sunrise and sunset on the dates of your clock. The library\n"
    "gives them as clock times of UTC+9 for its days (UTC+9), whatever the site; tavrel shows each\n"
    "on the date and clock it falls on.\n"
    "\n"
    "DAYS      2020-06-21 (one day), 2020-06 (a month), 2020 (a year), or a range FROM..TO of\n"
    "          any of these (2020-06-01..2020-08-31); dates from 0001-01-01 to 9999-12-31.\n"
    "          Without DAYS: today on the clock.\n"
    "--lon DEG longitude, east positive, -180 to 180: decimal degrees (-0.1276) or\n"
    "          degrees:minutes:seconds with E or W (139:33:25.8E).\n"
    "--lat DEG latitude, north positive, -90 to 90: decimal (51.5072) or 35:59:50.9N.\n"
    "          Without either: the default site, 139:33:25.8E 35:59:50.9N. A coordinate not\n"
    "          given keeps the default site's value.\n"
    "          A coordinate of exactly 0 means the Greenwich meridian or the equator. The\n"
    "          library reads 0 as \"use the default site\", so tavrel passes the nearest value\n"
    "          it takes as a real coordinate instead (longitude 5e-324, latitude 1.43e-322\n"
    "          degrees); the difference in the times is far below a minute.\n"
    "--tz ZONE a time zone of the IANA database (Europe/London, America/New_York), or local\n"
    "          for the computer's own: DAYS are dates of that zone, on its clock with its\n"
    "          daylight saving. Without --lon and --lat, the zone's own place in the database\n"
    "          (Europe/London: 51:30:30N 0:07:31W).\n"
    "          Without --tz or --utc-offset: the computer's clock (TZ, else the system's zone),\n"
    "          as date and cal use it.\n"
    "--utc-offset +HH:MM\n"
    "          a fixed offset instead, -14:00 to +14:00 (0 for UTC, -05:00, +09:00).\n"
    "          Each date has every sunrise and sunset that falls on it. Where the library's\n"
    "          search for an event is sound (one of its days gives it within a minute on that\n"
    "          date) its value is shown; elsewhere, near 00:00 UTC+9 where its searches find the\n"
    "          evening before or a time a sidereal turn off, the same solar model's, to the\n"
    "          second, marked *.\n"
    "--library-values\n"
    "          the library's values alone on the dates they fall on: a date may then have two\n"
    "          of them (+) or none (-).\n"
    "--library-days\n"
    "          rows are the library's UTC+9 days, each time on the clock, marked +1d or -1d\n"
    "          when it falls on another date.\n"
    "--twilight civil|nautical|astronomical\n"
    "          add dawn and dusk of that twilight (the Sun's centre 6, 12 or 18 degrees down)\n"
    "          and noon, the Sun's transit, from the library's solar model.\n"
    "--moon    add moonrise, the Moon's transit and moonset (ERFA's Moon).\n"
    "--phases  add new Moon, first quarter, full Moon and last quarter at their instants;\n"
    "          the chart and the feed then mark these instead of the moon age's.\n"
    "          These three are new values, not the library's; every one of a date is given\n"
    "          (the table shows the first, marked + when there are more); not with\n"
    "          --library-days.\n"
    "--csv     comma-separated values: each event as 2020-06-21T20:31-04:00 with its source\n"
    "          (library or model) and, for the library's, its raw value and day; several of\n"
    "          a kind on one date separated by ;.\n"
    "--json    JSON, the same, and every event of a date in order with its UTC instant.\n"
    "--svg     an SVG chart of the days (at most ten years): daylight between sunrise and\n"
    "          sunset, polar days and nights shaded, new and full Moons marked.\n"
    "--ics     an iCalendar file to import or subscribe to: each sunrise and sunset an event\n"
    "          at its instant; with --twilight dawn, noon and dusk, with --moon moonrise, the\n"
    "          Moon's transit and moonset, with --phases the four phases; otherwise new and\n"
    "          full Moons from the moon age; polar days and nights all-day events. In the zone\n"
    "          of the clock (UTC for a time the clock shows twice), else in UTC. The same\n"
    "          request gives the same file.\n"
    "--help    this text;  --version  the version.\n"
    "\n"
    "A date without sunrise and sunset shows \"polar day\" (the Sun stays up, day length 24:00)\n"
    "or \"polar night\" (it stays down, 00:00); at the edge of the season a date may have a\n"
    "sunrise and no sunset (-), the Sun staying up past midnight.\n"
    "Exit status: 0, or 2 for a bad argument or an unknown zone.\n";

}  // namespace

int main(int argc, char** argv) {
  tavrel_cli::Request request;
  std::string error;
  if (!tavrel_cli::parseArguments(argc, argv, tavrel_almanac::todayInUtcPlus9(), request, error)) {
    std::fprintf(stderr, "tavrel: %s\n", error.c_str());
    return ExitUsage;
  }
  if (!request.warning.empty()) std::fprintf(stderr, "tavrel: warning: %s\n", request.warning.c_str());
  if (request.help) {
    tavrel_cli::TextWriter out(stdout);
    out.write(Usage);
    return out.flush() ? 0 : 1;
  }
  if (request.version) {
    std::printf("tavrel %s\n", TAVREL_VERSION);
    return 0;
  }
  tavrel_cli::TextWriter out(stdout);
  if (!tavrel_cli::printReport(out, request)) {
    std::fprintf(stderr, "tavrel: could not write the output\n");
    return 1;
  }
  return 0;
}
