#include "tavrel/arguments.h"

#include "almanac/calendar.h"

#include "tavrel32.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavrel_cli {

// The calendar, the clocks and the site of the almanac library's C++ side.
using namespace tavrel_almanac;

namespace {

// A finite decimal number filling the whole text (a leading + allowed; subnormal numbers too).
bool parseDecimal(const std::string& text, double& value) {
  if (text.empty() || std::strchr("+-.0123456789", text[0]) == nullptr) return false;
  for (char c : text) {
    if (std::strchr("+-.0123456789eE", c) == nullptr) return false;  // no hex, inf or nan
  }
  const char* first = text.data();
  const char* const last = first + text.size();
  if (*first == '+' && ++first != last && (*first == '-' || *first == '+')) return false;
  const std::from_chars_result r = std::from_chars(first, last, value);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// A --lon or --lat value within ±bound degrees.
bool parseSiteCoordinate(const std::string& value, const char* name, double bound, char positive,
                         char negative, double& degrees, std::string& error) {
  double v;
  if (!parseCoordinate(value, positive, negative, v) || v < -bound || v > bound) {
    char range[128];
    std::snprintf(range, sizeof range,
                  "expected degrees from %g to %g (%s positive) or D:M:S with %c or %c", -bound,
                  bound, positive == 'E' ? "east" : "north", positive, negative);
    error = std::string("bad ") + name + " '" + value + "': " + range;
    return false;
  }
  degrees = v;
  return true;
}

// Today's date on the clock, an OLE day.
long todayOn(const Clock& clock) {
  using namespace std::chrono;
  const sys_seconds now = floor<seconds>(system_clock::now());
  const sys_days today = floor<days>(now + seconds{clock.at(now).seconds});
  return static_cast<long>((today - OleEpoch).count());
}

}  // namespace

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
    sign = -1;
    body.erase(0, 1);
  }
  double parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t start = 0;
  while (count < 3) {
    const std::size_t colon = body.find(':', start);
    const std::string part = body.substr(start, colon - start);
    if (part.empty() || part[0] == '+' || part[0] == '-' || !parseDecimal(part, parts[count])) {
      return false;
    }
    ++count;
    if (colon == std::string::npos) break;
    start = colon + 1;
    if (count == 3) return false;  // a fourth part
  }
  if (parts[1] >= 60 || parts[2] >= 60) return false;
  if (count == 3 && parts[1] != std::floor(parts[1])) return false;  // 10:30.5:10
  if (parts[0] != std::floor(parts[0])) return false;                // 10.5:30
  degrees = sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
  return true;
}

bool parseDateSpan(const std::string& text, long& first, long& last, std::string& why) {
  std::string fields[3];
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = text.find('-', start);
    if (count == 3) {
      why = "expected YYYY, YYYY-MM or YYYY-MM-DD";
      return false;
    }
    fields[count++] = text.substr(start, dash - start);
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  long year, month = 0, day = 0;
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
  if (count > 2 && (day < 1 || day > daysInMonth(y, static_cast<int>(month)))) {
    why = "no such day in that month";
    return false;
  }
  const int m0 = count > 1 ? static_cast<int>(month) : 1;
  const int m1 = count > 1 ? static_cast<int>(month) : 12;
  first = oleDayOf({y, m0, count > 2 ? static_cast<int>(day) : 1});
  last = oleDayOf({y, m1, count > 2 ? static_cast<int>(day) : daysInMonth(y, m1)});
  return true;
}

bool parseArguments(int argc, const char* const* argv, long today, Request& out,
                    std::string& error) {
  out = Request{today, today, {0, 0, true, ""}, Format::Table,
                Clock::fixedOffset(LibraryUtcOffsetMinutes), "", false, false, false, false};
  bool haveLon = false, haveLat = false, haveDays = false, haveOffset = false, libraryDays = false;
  bool haveFormat = false;
  std::string zone;
  // Each of these once: a second would silently override the first.
  const auto once = [&](bool& given, const std::string& what) {
    if (given) {
      error = what;
      return false;
    }
    given = true;
    return true;
  };
  const auto format = [&](Format f, const std::string& arg) {
    if (!once(haveFormat, "give one output format: " + arg + " after another")) return false;
    out.format = f;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    const bool isOption = arg.size() > 1 && arg[0] == '-' && arg[1] == '-';
    if (isOption && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      if (arg != "--lon" && arg != "--lat" && arg != "--utc-offset" && arg != "--tz" &&
          arg != "--twilight") {
        error = "option '" + arg + "' takes no value";
        return false;
      }
    } else if (arg == "--lon" || arg == "--lat" || arg == "--utc-offset" || arg == "--tz" ||
               arg == "--twilight") {
      if (i + 1 >= argc) {
        error = "option '" + arg + "' needs a value" +
                (arg == "--utc-offset" ? std::string(" such as +09:00")
                 : arg == "--tz"       ? " such as Europe/London"
                 : arg == "--twilight" ? ": civil, nautical or astronomical"
                                       : " in degrees");
        return false;
      }
      value = argv[++i];
    }

    if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version" || arg == "-V") {
      out.version = true;
    } else if (arg == "--csv") {
      if (!format(Format::Csv, arg)) return false;
    } else if (arg == "--json") {
      if (!format(Format::Json, arg)) return false;
    } else if (arg == "--svg") {
      if (!format(Format::Svg, arg)) return false;
    } else if (arg == "--ics") {
      if (!format(Format::Ics, arg)) return false;
    } else if (arg == "--twilight") {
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
    } else if (arg == "--moon") {
      out.moon = true;
    } else if (arg == "--phases") {
      out.phases = true;
    } else if (arg == "--library-days") {
      libraryDays = true;
    } else if (arg == "--library-values") {
      out.libraryValues = true;
    } else if (arg == "--tz") {
      if (value.empty()) {
        error = "option '--tz' needs a value such as Europe/London";
        return false;
      }
      if (!zone.empty() || haveOffset) {
        error = "give one clock: --tz or --utc-offset once";
        return false;
      }
      zone = value;
    } else if (arg == "--utc-offset") {
      int minutes;
      if (!parseUtcOffset(value, minutes)) {
        error = "bad UTC offset '" + value + "': expected +HH:MM or -HH:MM, -14:00 to +14:00";
        return false;
      }
      if (!zone.empty() || haveOffset) {
        error = "give one clock: --tz or --utc-offset once";
        return false;
      }
      out.clock = Clock::fixedOffset(minutes);
      out.zone = tavrel_almanac::offsetText(minutes * 60);
      haveOffset = true;
    } else if (arg == "--lon") {
      if (haveLon) {
        error = "give --lon once";
        return false;
      }
      if (!parseSiteCoordinate(value, "longitude", 180, 'E', 'W', out.site.longitude, error)) {
        return false;
      }
      haveLon = true;
    } else if (arg == "--lat") {
      if (haveLat) {
        error = "give --lat once";
        return false;
      }
      if (!parseSiteCoordinate(value, "latitude", 90, 'N', 'S', out.site.latitude, error)) {
        return false;
      }
      haveLat = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      error = "unknown option '" + arg + "' (see --help)";
      return false;
    } else {
      if (haveDays) {
        error = "unexpected argument '" + arg + "': give one date, month, year or range";
        return false;
      }
      haveDays = true;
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
        if (b1 < a0) {
          error = "bad range '" + arg + "': the end comes before the start";
          return false;
        }
        out.firstDay = a0;
        out.lastDay = b1;
      }
    }
  }
  if (!zone.empty() && haveLon != haveLat) {
    error = "with --tz give both --lon and --lat, or neither for the zone's own place";
    return false;
  }
  if (!zone.empty() && !Clock::ofZone(zone, out.clock, error)) return false;
  if (!haveOffset) out.zone = zone.empty() ? "local" : zone;
  // Without a clock asked for, the computer's own, as date and cal show theirs. When its
  // setting names no zone, UTC, as the C library takes it, with a warning.
  if (zone.empty() && !haveOffset && !Clock::computerZone(out.clock, out.warning)) {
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
  if (out.localDates && !haveDays) out.firstDay = out.lastDay = todayOn(out.clock);
  if (!zone.empty() && !haveLon) return tavrel_almanac::principalPlace(out.clock, out.site, error);
  // A coordinate not given is the default site's.
  out.site.isDefault = !haveLon && !haveLat;
  if (!haveLon) out.site.longitude = TAVREL32_DEFAULT_LONGITUDE;
  if (!haveLat) out.site.latitude = TAVREL32_DEFAULT_LATITUDE;
  return true;
}

}  // namespace tavrel_cli
