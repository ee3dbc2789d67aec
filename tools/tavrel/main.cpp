// tavrel: the Moon's age, sunrise and sunset for days at one site, as a table, CSV or JSON.
#include "tavrel/arguments.h"
#include "tavrel/calendar.h"
#include "tavrel/report.h"

#include <cstdio>
#include <string>

namespace {

constexpr int ExitUsage = 2;

const char* const Usage =
    "Usage: tavrel [DAYS] [--lon DEG] [--lat DEG] [--tz ZONE | --utc-offset +HH:MM]\n"
    "              [--library-days] [--twilight KIND] [--moon] [--phases]\n"
    "              [--csv | --json | --svg | --ics]\n"
    "\n"
    "The Moon's age and the times of sunrise and sunset. The library gives them as clock times of\n"
    "UTC+9 for the day asked for (UTC+9), whatever the site.\n"
    "\n"
    "DAYS      2020-06-21 (one day), 2020-06 (a month), 2020 (a year), or a range FROM..TO of\n"
    "          any of these (2020-06-01..2020-08-31); dates from 0001-01-01 to 9999-12-31.\n"
    "          Without DAYS: today in UTC+9 (with --tz or --utc-offset, today there).\n"
    "--lon DEG longitude, east positive, -180 to 180: decimal degrees (-0.1276) or\n"
    "          degrees:minutes:seconds with E or W (139:33:25.8E).\n"
    "--lat DEG latitude, north positive, -90 to 90: decimal (51.5072) or 35:59:50.9N.\n"
    "          Without either: the default site, 139:33:25.8E 35:59:50.9N. A coordinate not\n"
    "          given keeps the default site's value.\n"
    "          A coordinate of exactly 0 means the Greenwich meridian or the equator. The\n"
    "          library reads 0 as \"use the default site\", so tavrel passes the nearest value\n"
    "          it takes as a real coordinate instead (longitude 5e-324, latitude 1.43e-322\n"
    "          degrees); the difference in the times is far below a minute.\n"
    "--tz ZONE a time zone of the IANA database (Europe/London, America/New_York): DAYS are\n"
    "          dates of that zone, each with the sunrise and sunset the library gives on it,\n"
    "          on the zone's clock with its daylight saving. Without --lon and --lat, the\n"
    "          zone's own place in the database (Europe/London: 51:30:30N 0:07:31W).\n"
    "--utc-offset +HH:MM\n"
    "          the same on a fixed offset, -14:00 to +14:00 (0 for UTC, -05:00).\n"
    "          The library's days are UTC+9 days: on another clock a date's sunset can come\n"
    "          from the library's next day. Rarely two of its days give the same event on\n"
    "          one date (shown with *, the one within its own day) or none does (-).\n"
    "--library-days\n"
    "          with --tz or --utc-offset: rows are the library's UTC+9 days, each time on\n"
    "          that clock, marked +1d or -1d when it falls on another date.\n"
    "--twilight civil|nautical|astronomical\n"
    "          add dawn and dusk of that twilight (the Sun's centre 6, 12 or 18 degrees down)\n"
    "          and noon, the Sun's transit, from the library's solar model.\n"
    "--moon    add moonrise, the Moon's transit and moonset (ERFA's Moon).\n"
    "--phases  add new Moon, first quarter, full Moon and last quarter at their instants;\n"
    "          the chart and the feed then mark these instead of the moon age's.\n"
    "          These three are new values, not the library's, on the dates of the clock asked\n"
    "          for (UTC+9 without one); not with --library-days.\n"
    "--csv     comma-separated values, with the library's raw encoded times (on local\n"
    "          dates, each event as 2020-06-21T20:31-04:00 with its raw value and the\n"
    "          library's day that gave it).\n"
    "--json    JSON, the same.\n"
    "--svg     an SVG chart of the days: daylight between sunrise and sunset, polar days and\n"
    "          nights shaded, new and full Moons marked.\n"
    "--ics     an iCalendar file to import or subscribe to: each sunrise and sunset an event\n"
    "          at its instant, new and full Moons and polar days and nights all-day events;\n"
    "          in the zone of --tz, else in UTC. The same request gives the same file.\n"
    "--help    this text;  --version  the version.\n"
    "\n"
    "A day without sunrise and sunset shows \"polar day\" (the Sun stays up, day length 24:00)\n"
    "or \"polar night\" (it stays down, 00:00); at the edge of the season the Sun may rise and\n"
    "then not set (\"no sunset\").\n"
    "On local dates these words come from the library's day holding the date's noon.\n"
    "Exit status: 0, or 2 for a bad argument or an unknown zone.\n";

}  // namespace

int main(int argc, char** argv) {
  tavrel_cli::Request request;
  std::string error;
  if (!tavrel_cli::parseArguments(argc, argv, tavrel_cli::todayInUtcPlus9(), request, error)) {
    std::fprintf(stderr, "tavrel: %s\n", error.c_str());
    return ExitUsage;
  }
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
