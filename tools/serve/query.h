// A request's query, read and checked parameter by parameter, and the tool's command line built
// from it: the server gives what `tavrel` prints for that command line, byte for byte.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavrel_serve {

// The query's parameters as decoded (name to value; a name given twice appears twice).
using Parameters = std::multimap<std::string, std::string>;

// A refused parameter: its name and one sentence for the response's body.
struct QueryError {
  std::string parameter;
  std::string message;
};

// What /api/v1/days, the page and the feed take.
struct DaysQuery {
  std::string lat, lon;  // as given, checked by the tool's own coordinate reader; empty if absent
  std::string tz;        // a zone of the database, or empty: UTC
  long from = 0, to = 0;  // OLE days, inclusive
  std::string twilight;   // civil, nautical, astronomical, or empty: none
  bool moon = false;
  bool phases = false;
};

// The most dates one response holds: a year and a day, for the page and /api/v1/days.
constexpr long MaxQueryDates = 366;

// Where a missing date comes from, and how long the range may be.
struct DateRule {
  bool datesAllowed;  // from and to are read (the feed takes its own window)
  long maxDates;
  bool wholeMonth;    // without from: the current month (the page), else today alone
};

// Reads the query; false with the first refused parameter in `error`. Unknown parameters are
// ignored. `today` is the date on the query's clock (see todayOn), from the clock it names.
bool parseDaysQuery(const Parameters& query, const DateRule& rule, DaysQuery& out,
                    QueryError& error);

// A zone name as the server passes it on: letters, digits and "/_+-", each part starting with a
// letter, at most 64 characters; "local" (the server's own clock) is not one.
bool plausibleZoneName(const std::string& name);

// Whether the zone is in the database; false with the database's sentence (and its nearest
// names) in `why`.
bool knownZone(const std::string& name, std::string& why);

// Today's date (an OLE day) on the zone's clock, or UTC's when `zone` is empty.
long todayOn(const std::string& zone);

// The zone's offset from UTC now, seconds east; 0 for UTC (an empty `zone`).
int offsetNow(const std::string& zone);

// The tool's format flags.
enum class Output { Json, Csv, Svg, Ics };

// The tool's arguments (argv[1..]) for the query: only --name=value and, after "--", the dates,
// so that no value can be read as an option.
std::vector<std::string> toolArguments(const DaysQuery& q, Output format);

// Runs the tool's front end on the arguments, as `tavrel` would: true with its output in `body`,
// false with its one-line refusal in `error`.
bool runTool(const std::vector<std::string>& arguments, std::string& body, std::string& error);

// "1" and "true" are on, "0" and "false" (or absent) off; false for anything else.
bool parseSwitch(const std::string& value, bool& on);

}  // namespace tavrel_serve
