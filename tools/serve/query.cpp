/*
 * Turns a request's parameters into a checked query, the query into the tool's arguments, and the
 * arguments into the tool's output. parseDaysQuery stops at the first refused parameter; it reads
 * the zone before the dates, because a missing date is filled in from today on that zone's clock.
 * The coordinates are parsed only to check them and are handed on as text, so the tool reads what
 * the client wrote. The functions share no state, and the caller owns the results.
 */
#include "serve/query.h"

#include "tavrel/arguments.h"
#include "tavrel/format.h"
#include "tavrel/report.h"

#include "almanac/calendar.h"
#include "almanac/zone.h"

#include <cctype>
#include <chrono>

namespace tavrel_serve {
namespace {

// The longest zone name passed on: the database's longest has 32 characters.
constexpr std::size_t MaxZoneName = 64;

// The one value of a parameter; false (with `error` set) when it is given more than once, as a
// second value would silently override the first. An empty value is no value: a form's empty
// field sends one.
bool single(const Parameters& query, const char* name, std::string& value, bool& given,
            QueryError& error) {
  auto [first, last] = query.equal_range(name);
  int count = 0;
  for (auto it = first; it != last; ++it) {
    // Empty values are skipped before counting, so "from=&from=2024-01-01" counts as one value.
    if (it->second.empty()) continue;
    if (++count > 1) {
      error = {name, std::string("give ") + name + " once"};
      return false;
    }
    // `value` is written only when there is one; otherwise it keeps what the caller had in it.
    value = it->second;
  }
  given = count > 0;
  return true;
}

bool coordinate(const Parameters& query, const char* name, double bound, char positive,
                char negative, std::string& out, QueryError& error) {
  bool given;
  std::string value;
  if (!single(query, name, value, given, error)) return false;
  double degrees;
  // `degrees` is set only by a successful parse, so the parse must come before the comparisons.
  // The bounds themselves are allowed: 90 passes as a latitude.
  if (given && (!tavrel_cli::parseCoordinate(value, positive, negative, degrees) ||
                degrees < -bound || degrees > bound)) {
    error = {name, std::string("expected degrees from -") + std::to_string(int(bound)) + " to " +
                       std::to_string(int(bound)) + " (decimal, or D:M:S with " + positive +
                       " or " + negative + ")"};
    return false;
  }
  out = given ? value : "";
  return true;
}

// One value may stand for several dates, so both its ends come back: parseDaysQuery takes the
// first of `from` and the last of `to`. Without a value both keep what the caller put in.
bool dateBound(const Parameters& query, const char* name, bool& given, long& first, long& last,
               QueryError& error) {
  std::string value;
  if (!single(query, name, value, given, error)) return false;
  std::string why;
  if (given && !tavrel_cli::parseDateSpan(value, first, last, why)) {
    error = {name, "bad date '" + value + "': " + why};
    return false;
  }
  return true;
}

}  // namespace

// On a refusal `on` is left as it was.
bool parseSwitch(const std::string& value, bool& on) {
  if (value == "1" || value == "true") {
    on = true;
  } else if (value == "0" || value == "false") {
    on = false;
  } else {
    return false;
  }
  return true;
}

bool plausibleZoneName(const std::string& name) {
  if (name.empty() || name.size() > MaxZoneName || name == "local") return false;
  // True at the start and after each "/", where a letter must follow. In "Europe//London" the
  // second "/" arrives while it is true, and the name is refused.
  bool partStart = true;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (partStart && !std::isalpha(u)) return false;  // no "", ".." or "-x" part
    partStart = c == '/';
    if (!std::isalnum(u) && c != '/' && c != '_' && c != '+' && c != '-') return false;
  }
  return !partStart;  // no trailing '/'
}

// Only the outcome of the lookup is wanted; the clock is dropped.
bool knownZone(const std::string& name, std::string& why) {
  tavrel_almanac::Clock clock;
  return tavrel_almanac::Clock::ofZone(name, clock, why);
}

// A failed lookup is not reported here, so the zone should be one that knownZone has accepted.
int offsetNow(const std::string& zone) {
  tavrel_almanac::Clock clock = tavrel_almanac::Clock::fixedOffset(0);
  std::string ignored;
  if (!zone.empty()) tavrel_almanac::Clock::ofZone(zone, clock, ignored);
  return clock.at(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()))
      .seconds;
}

long todayOn(const std::string& zone) {
  using namespace std::chrono;
  const sys_seconds now = floor<seconds>(system_clock::now());
  // The offset is added before rounding down to a day: at 23:30 UTC a zone one hour east is
  // already at 00:30, and the next date is the right one.
  const sys_days today = floor<days>(now + seconds{offsetNow(zone)});
  return static_cast<long>((today - tavrel_almanac::OleEpoch).count());
}

bool parseDaysQuery(const Parameters& query, const DateRule& rule, DaysQuery& out,
                    QueryError& error) {
  // Starts from the defaults, so nothing from an earlier use of `out` remains. After a refusal it
  // holds only what had been read so far.
  out = DaysQuery{};
  if (!coordinate(query, "lat", 90, 'N', 'S', out.lat, error) ||
      !coordinate(query, "lon", 180, 'E', 'W', out.lon, error)) {
    return false;
  }
  bool given;
  if (!single(query, "tz", out.tz, given, error)) return false;
  if (given) {
    std::string why;
    if (!plausibleZoneName(out.tz)) {
      error = {"tz", "expected a zone of the time zone database such as Europe/London"};
      return false;
    }
    if (!knownZone(out.tz, why)) {
      error = {"tz", why};
      return false;
    }
    if (out.lat.empty() != out.lon.empty()) {
      error = {out.lat.empty() ? "lat" : "lon",
               "with tz give both lat and lon, or neither for the zone's own place"};
      return false;
    }
  }
  if (!single(query, "twilight", out.twilight, given, error)) return false;
  if (given && out.twilight != "civil" && out.twilight != "nautical" &&
      out.twilight != "astronomical") {
    error = {"twilight", "expected civil, nautical or astronomical"};
    return false;
  }
  // The pairs point at the members of `out`, so one loop reads both switches and an absent one
  // stays off.
  for (auto [name, into] : {std::pair{"moon", &out.moon}, std::pair{"phases", &out.phases}}) {
    std::string value;
    if (!single(query, name, value, given, error)) return false;
    if (given && !parseSwitch(value, *into)) {
      error = {name, "expected 1 or 0 (true or false)"};
      return false;
    }
  }
  // The feed's rule ends here with `from` and `to` still 0; the caller must set them before it
  // builds arguments.
  if (!rule.datesAllowed) return true;

  bool haveFrom, haveTo;
  long from0 = 0, from1 = 0, to0 = 0, to1 = 0;
  if (!dateBound(query, "from", haveFrom, from0, from1, error) ||
      !dateBound(query, "to", haveTo, to0, to1, error)) {
    return false;
  }
  const long today = todayOn(out.tz);
  if (haveFrom) {
    out.from = from0;
    // Without `to`, the range ends where the value of `from` itself ends, which is later than its
    // start if the value covers several dates.
    out.to = haveTo ? to1 : from1;
  } else if (rule.wholeMonth) {
    const tavrel_almanac::CivilDate d = tavrel_almanac::civilDateOf(today);
    // On 15 February 2024 this gives the 1st to the 29th. With `to` alone the range still starts
    // on the first of the current month.
    out.from = tavrel_almanac::oleDayOf({d.year, d.month, 1});
    out.to = haveTo ? to1
                    : tavrel_almanac::oleDayOf(
                          {d.year, d.month, tavrel_almanac::daysInMonth(d.year, d.month)});
  } else {
    out.from = today;
    out.to = haveTo ? to1 : today;
  }
  if (out.to < out.from) {
    error = {"to", "the end comes before the start"};
    return false;
  }
  // Both ends count, hence the + 1: 1 January to 31 December 2024 is 366 dates and passes a limit
  // of 366.
  if (out.to - out.from + 1 > rule.maxDates) {
    error = {"to", "at most " + std::to_string(rule.maxDates) + " dates in one request"};
    return false;
  }
  return true;
}

std::vector<std::string> toolArguments(const DaysQuery& q, Output format) {
  // Indexed by the value of Output, so the order must follow that enum.
  static const char* const Flags[] = {"--json", "--csv", "--svg", "--ics"};
  std::vector<std::string> args{Flags[static_cast<int>(format)]};
  if (q.tz.empty()) {
    // UTC is stated outright, so the output does not depend on which clock the tool takes without
    // an option.
    args.push_back("--utc-offset=0");
  } else {
    args.push_back("--tz=" + q.tz);
  }
  if (!q.lat.empty()) args.push_back("--lat=" + q.lat);
  if (!q.lon.empty()) args.push_back("--lon=" + q.lon);
  if (!q.twilight.empty()) args.push_back("--twilight=" + q.twilight);
  if (q.moon) args.push_back("--moon");
  if (q.phases) args.push_back("--phases");
  args.push_back("--");
  args.push_back(tavrel_cli::dateText(q.from) + ".." + tavrel_cli::dateText(q.to));
  return args;
}

// Runs in this process, not as a child: it parses the arguments and prints the report into `body`.
// On a refused argument `body` is left untouched.
bool runTool(const std::vector<std::string>& arguments, std::string& body, std::string& error) {
  std::vector<const char*> argv{"tavrel"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  tavrel_cli::Request request;
  if (!tavrel_cli::parseArguments(static_cast<int>(argv.size()), argv.data(),
                                  tavrel_almanac::todayInUtcPlus9(), request, error)) {
    return false;
  }
  body.clear();
  tavrel_cli::TextWriter out(body);
  if (!tavrel_cli::printReport(out, request)) {
    error = "could not write the output";
    return false;
  }
  return out.flush();
}

}  // namespace tavrel_serve
