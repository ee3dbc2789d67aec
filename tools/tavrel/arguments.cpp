/*
 * Turns a command line into a checked Request, or into one line of error text. CLI11 only sorts
 * the arguments into the strings and flags of a Given; parseArguments then checks them in turn:
 * format, twilight, clock, coordinates, dates and the combinations that exclude each other. The
 * order matters, because today's date and a zone's own place can be found only once the clock is
 * settled. The coordinate and date parsers keep no state and also work alone.
 */
#include "tavrel/arguments.h"

#include "almanac/calendar.h"

#include "tavrel32.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavrel_cli {

// The calendar, the clocks and the site of the almanac library's C++ side.
using namespace tavrel_almanac;

namespace {

// A finite decimal number filling the whole text (a leading + allowed; subnormal numbers too).
bool parseDecimal(const std::string& text, double& value) {
  // The empty test comes first because text[0] is read next. An exponent letter may not begin a
  // number, though it is allowed further on.
  if (text.empty() || std::strchr("+-.0123456789", text[0]) == nullptr) return false;
  for (char c : text) {
    if (std::strchr("+-.0123456789eE", c) == nullptr) return false;  // no hex, inf or nan
  }
  const char* first = text.data();
  const char* const last = first + text.size();
  // from_chars takes no leading plus, so it is stepped over. A second sign is then refused here,
  // since from_chars would read the rest of "+-5" as -5. A lone "+" leaves nothing to read and
  // fails below.
  if (*first == '+' && ++first != last && (*first == '-' || *first == '+')) return false;
  const std::from_chars_result r = std::from_chars(first, last, value);
  // from_chars stops at the first character that does not fit, so "1.2.3" ends at the second dot;
  // comparing the pointer with the end refuses such text. A number too large for a double, such as
  // 1e999, comes back with an error code.
  return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// A --lon or --lat value within ±bound degrees.
bool parseSiteCoordinate(const std::string& value, const char* name, double bound, char positive,
                         char negative, double& degrees, std::string& error) {
  double v;
  // Both bounds are themselves allowed: 180 passes, while 180:00:01E, about 180.0003, does not.
  // parseCoordinate checks no range, so it has to be done here. The message takes its words east
  // or north from the positive letter.
  if (!parseCoordinate(value, positive, negative, v) || v < -bound || v > bound) {
    char range[128];
    std::snprintf(range, sizeof range,
                  "expected degrees from %g to %g (%s positive) or D:M:S with %c or %c", -bound,
                  bound, positive == 'E' ? "east" : "north", positive, negative);
    error = std::string("bad ") + name + " '" + value + "': " + range;
    return false;
  }
  // Written only on success, so a refused value leaves the caller's coordinate as it was.
  degrees = v;
  return true;
}

// Today's date on the clock, an OLE day.
long todayOn(const Clock& clock) {
  using namespace std::chrono;
  const sys_seconds now = floor<seconds>(system_clock::now());
  // The offset is added before cutting to whole days, which gives the local date: 23:30 UTC on a
  // +09:00 clock is 08:30 of the next date.
  const sys_days today = floor<days>(now + seconds{clock.at(now).seconds});
  return static_cast<long>((today - OleEpoch).count());
}

}  // namespace

// Reads decimal degrees or D:M[:S], with an optional hemisphere letter in either case; `positive`
// and `negative` must be capitals. So 0.1276W gives -0.1276, and 139:33:25.8E gives 139 + 33/60 +
// 25.8/3600, about 139.5572. The caller must check the range. On failure `degrees` is left alone.
bool parseCoordinate(const std::string& text, char positive, char negative, double& degrees) {
  if (text.empty()) return false;
  std::string body = text;
  double sign = 1;
  const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(body.back())));
  const bool hemisphere = last == positive || last == negative;
  if (hemisphere) {
    sign = last == negative ? -1 : 1;
    body.pop_back();
  }

  if (body.find(':') == std::string::npos) {
    double value;
    if (!parseDecimal(body, value)) return false;
    if (hemisphere && value < 0) return false;  // "-10W" is ambiguous
    degrees = sign * value;
    return true;
  }

  // degrees:minutes[:seconds], each part unsigned; only the hemisphere letter or a leading
  // minus on the degrees gives the sign.
  if (!body.empty() && body[0] == '-' && !hemisphere) {
    // The minus is taken off and kept as a sign for the whole sum: -10:30 is -(10 + 30/60) =
    // -10.5, and -0:07:31 stays negative though its degrees are 0. Beside a hemisphere letter the
    // minus is left in place, and the loop below refuses it.
    sign = -1;
    body.erase(0, 1);
  }
  double parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t start = 0;
  while (count < 3) {
    const std::size_t colon = body.find(':', start);
    // For the last part `colon` is npos, and the huge length that results makes substr take all
    // that is left.
    const std::string part = body.substr(start, colon - start);
    // parseDecimal accepts signs, so they are refused before it is called. An empty part, as in
    // "10:" or "10::30", fails here too.
    if (part.empty() || part[0] == '+' || part[0] == '-' || !parseDecimal(part, parts[count])) {
      return false;
    }
    ++count;
    if (colon == std::string::npos) break;
    start = colon + 1;
    if (count == 3) return false;  // a fourth part
  }
  // Only the last part given may have a fraction: 10:30.5 is 10 + 30.5/60, about 10.5083. Minutes
  // and seconds must stay below 60, so 10:60 is refused rather than read as 11. Seconds not given
  // are 0 and pass.
  if (parts[1] >= 60 || parts[2] >= 60) return false;
  if (count == 3 && parts[1] != std::floor(parts[1])) return false;  // 10:30.5:10
  if (parts[0] != std::floor(parts[0])) return false;                // 10.5:30
  degrees = sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
  return true;
}

// Gives the first and last OLE day, both included, of a year, month or single day; for a single
// day they are equal. On failure `why` holds the reason, and neither end has been written.
bool parseDateSpan(const std::string& text, long& first, long& last, std::string& why) {
  std::string fields[3];
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = text.find('-', start);
    // Tested before the next part is stored, so a fourth part, as in 2020-06-21-01, cannot be
    // written past the end of `fields`.
    if (count == 3) {
      why = "expected YYYY, YYYY-MM or YYYY-MM-DD";
      return false;
    }
    fields[count++] = text.substr(start, dash - start);
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  long year, month = 0, day = 0;
  // The lengths are checked beside the values because 2020-6 or 20-06 would otherwise read as
  // numbers. A year needs at least four digits, with leading zeros for early ones: 0999. Five
  // digits are let through here, so that 12020 is told it is out of range rather than badly
  // written.
  if (!parseUnsigned(fields[0], 99999, year) || fields[0].size() < 4 ||
      (count > 1 && (fields[1].size() != 2 || !parseUnsigned(fields[1], 99, month))) ||
      (count > 2 && (fields[2].size() != 2 || !parseUnsigned(fields[2], 99, day)))) {
    why = "expected YYYY, YYYY-MM or YYYY-MM-DD";
    return false;
  }
  if (year < MinYear || year > MaxYear) {
    why = "outside 0001-01-01 to 9999-12-31";
    return false;
  }
  if (count > 1 && (month < 1 || month > 12)) {
    why = "month must be 01 to 12";
    return false;
  }
  const int y = static_cast<int>(year);
  // The month is known to be 1 to 12 by now, so daysInMonth gets a real month. 2021-02-29 ends
  // here.
  if (count > 2 && (day < 1 || day > daysInMonth(y, static_cast<int>(month)))) {
    why = "no such day in that month";
    return false;
  }
  // A part not given widens the span: 2020 runs from month 1 to month 12, and 2020-02 from day 1
  // to day 29.
  const int m0 = count > 1 ? static_cast<int>(month) : 1;
  const int m1 = count > 1 ? static_cast<int>(month) : 12;
  first = oleDayOf({y, m0, count > 2 ? static_cast<int>(day) : 1});
  last = oleDayOf({y, m1, count > 2 ? static_cast<int>(day) : daysInMonth(y, m1)});
  return true;
}

namespace {

const char* const Description =
    "The Moon's age and the times of sunrise and sunset on the dates of your clock. The library\n"
    "gives them as clock times of UTC+9 for its days (UTC+9), whatever the site; tavrel shows each\n"
    "on the date and clock it falls on.\n";

const char* const Footer =
    "A date without sunrise and sunset shows \"polar day\" (the Sun stays up, day length 24:00)\n"
    "or \"polar night\" (it stays down, 00:00); at the edge of the season a date may have a\n"
    "sunrise and no sunset (-), the Sun staying up past midnight.\n"
    "Exit status: 0, or 2 for a bad argument or an unknown zone.";

// The width of --help's descriptions, beside the options' names: the whole under 100 columns.
constexpr std::size_t HelpWidth = 74;

// A help text folded at spaces into lines of HelpWidth at most; its own line ends kept.
std::string wrapped(const std::string& text) {
  std::string out, line;
  std::size_t start = 0;
  while (start <= text.size()) {
    // With no further space or line end find_first_of gives npos, and the minimum turns that into
    // the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    const std::string word = text.substr(start, end - start);
    // The 1 is the space before the word. A word longer than HelpWidth is not split: it gets a
    // line of its own, and the test for an empty line keeps a blank one from appearing before it.
    if (!line.empty() && line.size() + 1 + word.size() > HelpWidth) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // At a line end of the text the line is written out at its present length, so paragraphs in
    // the help stay apart. The end of the text adds no line end.
    if (end == text.size() || text[end] == '\n') {
      out += line + (end == text.size() ? "" : "\n");
      line.clear();
    }
    start = end + 1;
  }
  return out;
}

// What the command line gives, as text: each value is read and checked by parseArguments.
struct Given {
  std::string days, lon, lat, tz, utcOffset, twilight;
  bool libraryValues = false, libraryDays = false, moon = false, phases = false;
  bool csv = false, json = false, svg = false, ics = false;
};

// The options that take a value, with what the error names when it is missing.
struct ValueOption {
  const char* name;
  const char* example;
};
// Every option declared with a value below needs an entry here. Without one, refusal would say of
// --name=value that the option takes no value.
const ValueOption ValueOptions[] = {{"--lon", " in degrees"},
                                    {"--lat", " in degrees"},
                                    {"--tz", " such as Europe/London"},
                                    {"--utc-offset", " such as +09:00"},
                                    {"--twilight", ": civil, nautical or astronomical"}};

// The command line's declarations: each option, its value's name and its help. The parser and
// --help (and the manual page made from it) both come from here.
std::unique_ptr<CLI::App> declared(Given& g) {
  // The options write through references into g, so g must live at least as long as the returned
  // app is used for parsing.
  auto app = std::make_unique<CLI::App>(Description, "tavrel");
  auto format = std::make_shared<CLI::Formatter>();
  format->column_width(22);
  app->formatter(format);
  app->allow_extras();  // an unknown option or a second DAYS is named by parseArguments
  app->set_help_flag("-h,--help", "this text");
  app->set_version_flag("-V,--version", std::string("tavrel ") + TAVREL_VERSION, "the version");
  // TakeLast keeps the parser from refusing a repeated option with its own message. The repeats
  // still show in count(), by which parseArguments refuses a second --tz, --utc-offset, --lon or
  // --lat; for a repeated --twilight the last one holds.
  const auto value = [&](const char* name, std::string& into, const char* type, const char* help) {
    app->add_option(name, into, wrapped(help))
        ->type_name(type)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  };
  const auto flag = [&](const char* name, bool& into, const char* help) {
    app->add_flag(name, into, wrapped(help))->disable_flag_override();  // no --csv=0
  };
  app->add_option("DAYS", g.days,
                  wrapped("2020-06-21 (one day), 2020-06 (a month), 2020 (a year), or a range FROM..TO "
        "of any of these (2020-06-01..2020-08-31); dates from 0001-01-01 to "
        "9999-12-31. Without DAYS: today on the clock."))
      ->type_name("");
  value("--lon", g.lon, "DEG",
        "longitude, east positive, -180 to 180: decimal degrees (-0.1276) or "
        "degrees:minutes:seconds with E or W (139:33:25.8E).");
  value("--lat", g.lat, "DEG",
        "latitude, north positive, -90 to 90: decimal (51.5072) or 35:59:50.9N.\n"
        "Without either: the default site, 139:33:25.8E 35:59:50.9N. A coordinate not "
        "given keeps the default site's value.\n"
        "A coordinate of exactly 0 means the Greenwich meridian or the equator. The "
        "library reads 0 as \"use the default site\", so tavrel passes the nearest value "
        "it takes as a real coordinate instead (longitude 5e-324, latitude 1.43e-322 "
        "degrees); the difference in the times is far below a minute.");
  value("--tz", g.tz, "ZONE",
        "a time zone of the IANA database (Europe/London, America/New_York), or local "
        "for the computer's own: DAYS are dates of that zone, on its clock with its "
        "daylight saving. Without --lon and --lat, the zone's own place in the database "
        "(Europe/London: 51:30:30N 0:07:31W).\n"
        "Without --tz or --utc-offset: the computer's clock (TZ, else the system's zone), "
        "as date and cal use it.");
  value("--utc-offset", g.utcOffset, "+HH:MM",
        "a fixed offset instead, -14:00 to +14:00 (0 for UTC, -05:00, +09:00).\n"
        "Each date has every sunrise and sunset that falls on it. Where the library's "
        "search for an event is sound (one of its days gives it within a minute on that "
        "date) its value is shown; elsewhere, near 00:00 UTC+9 where its searches find the "
        "evening before or a time a sidereal turn off, the same solar model's, to the "
        "second, marked *.");
  flag("--library-values", g.libraryValues,
                "the library's values alone on the dates they fall on: a date may then have two "
        "of them (+) or none (-).");
  flag("--library-days", g.libraryDays,
                "rows are the library's UTC+9 days, each time on the clock, marked +1d or -1d "
        "when it falls on another date.");
  value("--twilight", g.twilight, "KIND",
        "civil, nautical or astronomical: add dawn and dusk of that twilight (the Sun's "
        "centre 6, 12 or 18 degrees down) and noon, the Sun's transit, from the library's "
        "solar model.");
  flag("--moon", g.moon, "add moonrise, the Moon's transit and moonset (ERFA's Moon).");
  flag("--phases", g.phases,
                "add new Moon, first quarter, full Moon and last quarter at their instants; "
        "the chart and the feed then mark these instead of the moon age's.\n"
        "These three are new values, not the library's; every one of a date is given "
        "(the table shows the first, marked + when there are more); not with "
        "--library-days.");
  flag("--csv", g.csv,
                "comma-separated values: each event as 2020-06-21T20:31-04:00 with its source "
        "(library or model) and, for the library's, its raw value and day; several of "
        "a kind on one date separated by ;.");
  flag("--json", g.json,
                "JSON, the same, and every event of a date in order with its UTC instant; one "
        "date a line.");
  flag("--svg", g.svg,
                "an SVG chart of the days (at most ten years): daylight between sunrise and "
        "sunset, polar days and nights shaded, new and full Moons marked.");
  flag("--ics", g.ics,
                "an iCalendar file to import or subscribe to: each sunrise and sunset an event "
        "at its instant; with --twilight dawn, noon and dusk, with --moon moonrise, the "
        "Moon's transit and moonset, with --phases the four phases; otherwise new and "
        "full Moons from the moon age; polar days and nights all-day events. In the zone "
        "of the clock (UTC for a time the clock shows twice), else in UTC. The same "
        "request gives the same file.");
  app->footer(Footer);
  return app;
}

// One line for a command line the parser refused.
std::string refusal(const CLI::ParseError& e, int argc, const char* const* argv) {
  // A value given to a flag is looked for in the arguments themselves, before the parser's message
  // is read: --csv=0 becomes "option '--csv' takes no value". Options that do take a value are
  // passed over.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) continue;
    const std::string name = arg.substr(0, equals);
    bool takesValue = false;
    for (const ValueOption& v : ValueOptions) takesValue = takesValue || name == v.name;
    if (!takesValue) return "option '" + name + "' takes no value";
  }
  const std::string what = e.what();
  for (const ValueOption& v : ValueOptions) {
    // The option is recognised by its name inside the parser's message, either at the start before
    // a colon or after a space. If the library words its messages differently, no name matches and
    // the message is shown as it is.
    if (what.rfind(std::string(v.name) + ":", 0) == 0 || what.find(std::string(" ") + v.name) != std::string::npos) {
      return std::string("option '") + v.name + "' needs a value" + v.example;
    }
  }
  return what;
}

}  // namespace

std::string usageText() {
  // Only gives the options something to refer to; nothing is parsed into it.
  Given given;
  return declared(given)->help();
}

// Returns true with a Request to act on, or false with `error` set; after false `out` may be half
// filled and must not be used. For help or version it returns true at once, with the other
// arguments unchecked. `today` serves only --library-days without DAYS; for rows of clock dates it
// is replaced further down by the date on the chosen clock.
bool parseArguments(int argc, const char* const* argv, long today, Request& out,
                    std::string& error) {
  out = Request{};
  out.firstDay = out.lastDay = today;
  out.site = {0, 0, true, ""};
  out.format = Format::Table;
  out.clock = Clock::fixedOffset(LibraryUtcOffsetMinutes);
  Given g;
  const std::unique_ptr<CLI::App> app = declared(g);
  // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
  // stand before the general one, or --help would end as an error.
  try {
    app->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out.help = true;
    return true;
  } catch (const CLI::CallForVersion&) {
    out.version = true;
    return true;
  } catch (const CLI::ParseError& e) {
    error = refusal(e, argc, argv);
    return false;
  }
  // What the parser left: an unknown option, or a second DAYS.
  for (const std::string& extra : app->remaining()) {
    // "--" ends the options: what follows is DAYS even if it starts with '-' (tavrel-serve
    // builds its command lines so, that no value it passes can be read as an option).
    if (extra == "--") continue;
    // A dash before a digit is taken for a mistyped date or number, not an option: -5 gets the
    // "unexpected argument" message and -x the "unknown option" one. A lone "-" also counts as an
    // argument.
    if (extra.size() > 1 && extra[0] == '-' && !(extra[1] >= '0' && extra[1] <= '9')) {
      error = "unknown option '" + extra + "' (see --help)";
    } else {
      error = "unexpected argument '" + extra + "': give one date, month, year or range";
    }
    return false;
  }
  // Each of these once: a second would silently override the first.
  const auto count = [&](const char* name) { return app->count(name); };
  // The sum catches both cases: one option twice, or one of each.
  if (count("--tz") + count("--utc-offset") > 1) {
    error = "give one clock: --tz or --utc-offset once";
    return false;
  }
  for (const char* name : {"--lon", "--lat"}) {
    if (count(name) > 1) {
      error = std::string("give ") + name + " once";
      return false;
    }
  }
  // The two arrays are read with the same index, so a new format needs an entry at the same place
  // in both and a higher bound in the loop below.
  const Format formats[] = {Format::Csv, Format::Json, Format::Svg, Format::Ics};
  const char* const formatNames[] = {"--csv", "--json", "--svg", "--ics"};
  int formatsGiven = 0;
  // Going through the options in the order they were given lets the message name the later one:
  // --csv --json complains of --json.
  for (const CLI::Option* o : app->parse_order()) {
    for (int k = 0; k < 4; ++k) {
      if (o->get_name() != formatNames[k]) continue;
      if (++formatsGiven > 1) {
        error = std::string("give one output format: ") + formatNames[k] + " after another";
        return false;
      }
      out.format = formats[k];
    }
  }
  // Whether the option was given is judged by its count, not by its text, so an empty value is
  // refused as a bad twilight instead of being ignored.
  if (count("--twilight") > 0) {
    const std::string& value = g.twilight;
    if (value == "civil") {
      out.twilightKind = Twilight::Civil;
    } else if (value == "nautical") {
      out.twilightKind = Twilight::Nautical;
    } else if (value == "astronomical") {
      out.twilightKind = Twilight::Astronomical;
    } else {
      error = "bad twilight '" + value + "': expected civil, nautical or astronomical";
      return false;
    }
    out.twilight = true;
  }
  out.moon = g.moon;
  out.phases = g.phases;
  out.libraryValues = g.libraryValues;
  const bool libraryDays = g.libraryDays;
  const bool haveOffset = count("--utc-offset") > 0;
  if (haveOffset) {
    int minutes;
    if (!parseUtcOffset(g.utcOffset, minutes)) {
      error = "bad UTC offset '" + g.utcOffset + "': expected +HH:MM or -HH:MM, -14:00 to +14:00";
      return false;
    }
    out.clock = Clock::fixedOffset(minutes);
    // offsetText takes seconds, the parsed offset is in minutes: +09:00 is 540, passed as 32400.
    out.zone = tavrel_almanac::offsetText(minutes * 60);
  }
  const std::string zone = g.tz;
  // From here on an empty `zone` means that --tz was not given. An empty value must be refused
  // first, or it would silently select the computer's clock.
  if (count("--tz") > 0 && zone.empty()) {
    error = "option '--tz' needs a value such as Europe/London";
    return false;
  }
  const bool haveLon = count("--lon") > 0, haveLat = count("--lat") > 0;
  // A good value goes straight into out.site; the one not given is filled in at the end, from the
  // zone's place or the default site.
  if (haveLon && !parseSiteCoordinate(g.lon, "longitude", 180, 'E', 'W', out.site.longitude, error)) {
    return false;
  }
  if (haveLat && !parseSiteCoordinate(g.lat, "latitude", 90, 'N', 'S', out.site.latitude, error)) {
    return false;
  }
  const bool haveDays = count("DAYS") > 0;
  if (haveDays) {
    const std::string& arg = g.days;
    const std::size_t dots = arg.find("..");
    std::string why;
    long a0, a1, b0, b1;
    if (dots == std::string::npos) {
      if (!parseDateSpan(arg, out.firstDay, out.lastDay, why)) {
        error = "bad date '" + arg + "': " + why;
        return false;
      }
    } else {
      const std::string from = arg.substr(0, dots), to = arg.substr(dots + 2);
      if (!parseDateSpan(from, a0, a1, why)) {
        error = "bad date '" + from + "' in range '" + arg + "': " + why;
        return false;
      }
      if (!parseDateSpan(to, b0, b1, why)) {
        error = "bad date '" + to + "' in range '" + arg + "': " + why;
        return false;
      }
      // The end's last day is compared with the start's first, so spans that overlap are accepted:
      // 2020-06-15..2020-06 runs from 15 to 30 June.
      if (b1 < a0) {
        error = "bad range '" + arg + "': the end comes before the start";
        return false;
      }
      // The range reaches from the first day of FROM to the last day of TO: 2020-06..2020 is 1
      // June to 31 December.
      out.firstDay = a0;
      out.lastDay = b1;
    }
  }
  // A lone coordinate would be paired with a value from somewhere else, the default site or the
  // zone's place, and so describe neither.
  if (!zone.empty() && haveLon != haveLat) {
    error = "with --tz give both --lon and --lat, or neither for the zone's own place";
    return false;
  }
  // Sets the clock that todayOn and principalPlace use below, so it has to come before both.
  // --utc-offset cannot have been given as well; that was refused above.
  if (!zone.empty() && !Clock::ofZone(zone, out.clock, error)) return false;
  if (!haveOffset) out.zone = zone.empty() ? "local" : zone;
  // Without a clock asked for, the computer's own, as date and cal show theirs. When its
  // setting names no zone, UTC, as the C library takes it, with a warning.
  if (zone.empty() && !haveOffset && !Clock::computerZone(out.clock, out.warning)) {
    // Added to the reason computerZone left in the warning. This does not fail the parse: the
    // caller gets a usable request and a text to show.
    out.warning += "; showing UTC (give --tz or --utc-offset)";
  } else if (zone.empty() && !haveOffset) {
    out.warning.clear();
  }
  const bool almanac = out.twilight || out.moon || out.phases;
  if (almanac && libraryDays) {
    error = "--twilight, --moon and --phases are given for dates of a clock, not with --library-days";
    return false;
  }
  // Rows are the clock's own dates, unless the library's are asked for.
  out.localDates = !libraryDays;
  // Both ends count, hence + 1: the year 2020 is 366 dates. Without DAYS the span is a single
  // date, so it does not matter that today is set only later.
  if (out.format == Format::Svg && out.lastDay - out.firstDay + 1 > MaxChartDates) {
    error = "--svg draws at most " + std::to_string(MaxChartDates) +
            " dates (ten years): over more, each date is narrower than a quarter of a pixel; "
            "give a shorter range, or --csv";
    return false;
  }
  if (out.libraryValues && libraryDays) {
    error = "--library-values is for dates of a clock, not with --library-days";
    return false;
  }
  // Has to wait for the clock, because the date differs between clocks at the same moment. Rows of
  // library days keep the `today` passed in.
  if (out.localDates && !haveDays) out.firstDay = out.lastDay = todayOn(out.clock);
  // Testing the longitude alone is enough: with a zone, both coordinates or neither were given.
  // The zone's place then fills the site, and if none is found the whole parse fails with the
  // error set there.
  if (!zone.empty() && !haveLon) return tavrel_almanac::principalPlace(out.clock, out.site, error);
  // A coordinate not given is the default site's.
  out.site.isDefault = !haveLon && !haveLat;
  // Each coordinate is filled in separately, so --lon alone keeps the default latitude. Such a
  // mixed site does not count as the default one.
  if (!haveLon) out.site.longitude = TAVREL32_DEFAULT_LONGITUDE;
  if (!haveLat) out.site.latitude = TAVREL32_DEFAULT_LATITUDE;
  return true;
}

}  // namespace tavrel_cli
