// tavrel-serve's query reading: any query string, decoded as the HTTP library decodes it, then
// read by each route's rule. Invariants: an accepted query gives a command line of --name=value
// options and, after "--", one range of dates within the rule's cap, which the tool's own parser
// accepts; a zone passed on is a name of the database (no path); a refusal names a parameter the
// query holds; /json answers 200 or 400 with a body of its shape.
#include "serve/query.h"
#include "serve/sunrise_api.h"

#include "tavrel/arguments.h"

#include "almanac/calendar.h"

#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void checkRule(const tavrel_serve::Parameters& params, const tavrel_serve::DateRule& rule) {
  tavrel_serve::DaysQuery q;
  tavrel_serve::QueryError error;
  if (!tavrel_serve::parseDaysQuery(params, rule, q, error)) {
    require(params.count(error.parameter) > 0 || error.parameter == "lat" ||
            error.parameter == "lon" || error.parameter == "to");
    require(!error.message.empty());
    return;
  }
  if (!q.tz.empty()) require(tavrel_serve::plausibleZoneName(q.tz));
  if (!rule.datesAllowed) return;
  require(q.from <= q.to && q.to - q.from + 1 <= rule.maxDates);
  const std::vector<std::string> args = tavrel_serve::toolArguments(q, tavrel_serve::Output::Json);
  require(args.size() >= 3 && args[args.size() - 2] == "--");
  for (std::size_t i = 0; i + 2 < args.size(); ++i) {
    require(args[i].rfind("--", 0) == 0 && args[i].size() > 2);
    require(args[i].find('\n') == std::string::npos);
  }
  std::vector<const char*> argv{"tavrel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  tavrel_cli::Request request;
  std::string why;
  require(tavrel_cli::parseArguments(static_cast<int>(argv.size()), argv.data(),
                                     tavrel_almanac::todayInUtcPlus9(), request, why));
  require(request.firstDay == q.from && request.lastDay == q.to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  httplib::Params decoded;
  httplib::detail::parse_query_text(text, decoded);
  const tavrel_serve::Parameters params(decoded.begin(), decoded.end());
  checkRule(params, {true, tavrel_serve::MaxQueryDates, false});  // /api/v1/days
  checkRule(params, {true, tavrel_serve::MaxQueryDates, true});   // the page
  checkRule(params, {false, 0, false});                          // the feed
  const tavrel_serve::SunriseAnswer a = tavrel_serve::sunriseAnswer(params);
  require(a.httpStatus == 200 || a.httpStatus == 400);
  require(a.body.rfind("{\"results\":", 0) == 0);
  return 0;
}
