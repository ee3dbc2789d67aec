/*
 * Connects the HTTP routes to the almanac. A route checks its query on the connection's thread and
 * answers a bad one at once; the computing then goes to the pool through `computed`, which either
 * leaves a finished result or has already set an error response, so the route just returns.
 * Results travel in shared_ptr objects that the job holds too, because a job can outlive the
 * request that started it. Static files and the health check do not use the pool. The handlers in
 * installRoutes add the common headers and give a JSON body to errors that have none.
 */
#include "serve/server.h"

#include "serve/assets.h"
#include "serve/digest.h"
#include "serve/page.h"
#include "serve/query.h"
#include "serve/sunrise_api.h"

#include "tavrel/arguments.h"

#include <httplib.h>

#include <ctime>
#include <memory>

namespace tavrel_serve {
namespace {

const char* const Allowed = "GET, HEAD";

// No script but the page's own file, no style but its own file (and the chart's, by hash), no
// plugin, frame or form target elsewhere.
const char* const Policy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

const char* const JsonType = "application/json; charset=utf-8";

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      // The escape takes six characters and a NUL, which fits in the eight.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void jsonError(httplib::Response& res, int status, const std::string& error,
               const std::string& message, const std::string& parameter = "") {
  std::string body = "{\"error\":" + jsonString(error);
  if (!parameter.empty()) body += ",\"parameter\":" + jsonString(parameter);
  body += ",\"message\":" + jsonString(message) + "}\n";
  res.status = status;
  res.set_content(body, JsonType);
}

// Copies the parameters with repeated names kept, which lets the parser refuse a name given twice.
Parameters parametersOf(const httplib::Request& req) {
  return Parameters(req.params.begin(), req.params.end());
}

// Says which clock the times are on: the zone, or UTC when none was given.
void clockHeader(httplib::Response& res, const DaysQuery& q) {
  res.set_header("X-Tavrel-Clock", q.tz.empty() ? "UTC (no tz given)" : q.tz);
}

// Where a job leaves its result. The worker writes it, and the connection's thread may read it
// only after the pool has answered Done.
struct Computed {
  bool ok = false;
  std::string body, error;
};

// Runs `work` on the pool; false, with the response set to 503 or 504, when it did not finish.
bool computed(ComputePool& pool, const ServeLimits& limits, httplib::Response& res,
              std::function<void(Computed&)> work, const std::shared_ptr<Computed>& out) {
  // `out` is captured by value, so the job shares ownership and has somewhere valid to write even
  // after the request was answered with 504.
  const JobResult r = pool.run(
      [out, work = std::move(work)] {
        try {
          work(*out);
        } catch (const std::exception& e) {
          // The exception is turned into a plain result here, so the waiting thread can answer 500
          // with its text.
          out->ok = false;
          out->error = e.what();
        }
      },
      limits.deadline);
  if (r == JobResult::Busy) {
    res.set_header("Retry-After", "1");
    jsonError(res, 503, "busy", "every worker is busy; try again shortly");
    return false;
  }
  // The job may still be writing to *out now, so this branch must not read it.
  if (r == JobResult::TimedOut) {
    jsonError(res, 504, "timeout",
              "the response took longer than " + std::to_string(limits.deadline.count()) + " ms");
    return false;
  }
  if (!out->ok) {
    jsonError(res, 500, "internal", out->error);
    return false;
  }
  return true;
}

// The SHA-256 hash sources of every <style> element in `body`, for a policy's style-src.
std::string styleSources(const std::string& body) {
  std::string sources;
  for (std::size_t at = body.find("<style>"); at != std::string::npos;
       at = body.find("<style>", at + 1)) {
    const std::size_t end = body.find("</style>", at);
    if (end == std::string::npos) break;
    // The browser hashes the exact text between the tags, so the substring must not be trimmed; 7
    // is the length of "<style>". The leading space lets the sources follow 'self' directly.
    sources += " 'sha256-" + sha256Base64(body.substr(at + 7, end - at - 7)) + "'";
  }
  return sources;
}

std::string policyWithStyles(const std::string& sources) {
  std::string p = Policy;
  const std::string self = "style-src 'self'";
  // Policy must contain this exact text: if it did not, find would give npos and replace would
  // throw std::out_of_range.
  p.replace(p.find(self), self.size(), self + sources);
  return p;
}

// The tool's output for the query, as /api/v1/days and its .csv and .svg give it.
void toolRoute(const httplib::Request& req, httplib::Response& res, ComputePool& pool,
               const ServeLimits& limits, Output format, long maxDates, const char* type) {
  DaysQuery q;
  QueryError e;
  // Without dates the range is today alone, not the month that the page shows.
  if (!parseDaysQuery(parametersOf(req), {true, maxDates, false}, q, e)) {
    jsonError(res, 400, "bad parameter", e.message, e.parameter);
    return;
  }
  const std::vector<std::string> args = toolArguments(q, format);
  auto out = std::make_shared<Computed>();
  // The job gets its own copy of the arguments, since this function may return before the job has
  // ended.
  if (!computed(pool, limits, res, [args](Computed& c) { c.ok = runTool(args, c.body, c.error); },
                out)) {
    return;
  }
  clockHeader(res, q);
  if (format == Output::Svg) {
    // The chart's style sheet is inside the SVG, and a browser would ignore it under the plain
    // policy. The hash must be taken before the body is moved away below.
    res.set_header("Content-Security-Policy", policyWithStyles(styleSources(out->body)));
  }
  res.set_content(std::move(out->body), type);
}

// The names come from fixed tables because HTTP wants them in English, while strftime would follow
// the locale. The result is 29 characters, such as "Thu, 01 Jan 1970 00:00:00 GMT".
std::string httpDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", Days[tm.tm_wday],
                tm.tm_mday, Months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return buf;
}

// Whether If-None-Match names the entity tag (or is "*"); weak tags compare as strong ones.
bool matchesTag(const std::string& header, const std::string& tag) {
  std::size_t start = 0;
  // With <= an empty header still gets one pass; after the last item start becomes size + 1 and
  // the loop ends. Splitting at commas is enough because the tags made here are quoted hex.
  while (start <= header.size()) {
    std::size_t end = header.find(',', start);
    if (end == std::string::npos) end = header.size();
    std::string t = header.substr(start, end - start);
    // For an item of blanks only, npos makes this erase everything, and npos + 1 wraps to 0 in the
    // next line, so the item ends up empty and matches nothing.
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    if (t.rfind("W/", 0) == 0) t.erase(0, 2);
    if (t == "*" || t == tag) return true;
    start = end + 1;
  }
  return false;
}

void feedRoute(const httplib::Request& req, httplib::Response& res, ComputePool& pool,
               const ServeLimits& limits) {
  DaysQuery q;
  QueryError e;
  // With datesAllowed false the parser ignores `from` and `to`, and the limit of 0 is never looked
  // at.
  if (!parseDaysQuery(parametersOf(req), {false, 0, false}, q, e)) {
    jsonError(res, 400, "bad parameter", e.message, e.parameter);
    return;
  }
  const long today = todayOn(q.tz);
  q.from = today - FeedDaysBack;
  q.to = today + FeedDaysAhead;
  const std::vector<std::string> args = toolArguments(q, Output::Ics);
  auto out = std::make_shared<Computed>();
  if (!computed(pool, limits, res, [args](Computed& c) { c.ok = runTool(args, c.body, c.error); },
                out)) {
    return;
  }
  clockHeader(res, q);
  // The first 32 hex digits are 128 bits of the hash. The quotes are part of the tag, and
  // matchesTag compares them too.
  const std::string tag = "\"" + sha256Hex(out->body).substr(0, 32) + "\"";
  res.set_header("ETag", tag);
  res.set_header("Cache-Control", "max-age=" + std::to_string(FeedMaxAge));
  // The window moves at the zone's midnight: the body is the same from then until the next.
  const std::time_t local = std::time(nullptr) + offsetNow(q.tz);
  // With an offset of 3600 and a local count of 1000000, the remainder is 49600 and this gives
  // 950400; the header's time is then 946800.
  const std::time_t midnight = local - local % 86400;
  res.set_header("Last-Modified", httpDate(midnight - offsetNow(q.tz)));
  // The tag depends on the body, so a match saves sending it but not computing it. The headers are
  // set before this, so that a 304 carries them as well.
  if (req.has_header("If-None-Match") && matchesTag(req.get_header_value("If-None-Match"), tag)) {
    res.status = 304;
    return;
  }
  res.set_content(std::move(out->body), "text/calendar; charset=utf-8");
}

void pageRoute(const httplib::Request& req, httplib::Response& res, ComputePool& pool,
               const ServeLimits& limits) {
  const Parameters params = parametersOf(req);
  DaysQuery q;
  QueryError e;
  // The parameters are kept in a variable because a refused query is shown again in the form, as
  // an HTML page and not as JSON.
  if (!parseDaysQuery(params, {true, MaxQueryDates, true}, q, e)) {
    res.status = 400;
    res.set_content(refusedPage(params, e), "text/html; charset=utf-8");
    return;
  }
  const std::string host = req.get_header_value("Host");
  // The page has its own shared object beside the Computed, and the job holds both, so a late
  // finish still writes to live memory.
  auto page = std::make_shared<Page>();
  auto out = std::make_shared<Computed>();
  if (!computed(pool, limits, res,
                [q, host, page](Computed& c) {
                  *page = pageOf(q, host);
                  c.ok = true;
                },
                out)) {
    return;
  }
  clockHeader(res, q);
  // Hashes the styles found in the finished page, so it must run before the HTML is moved into the
  // response.
  res.set_header("Content-Security-Policy", policyWithStyles(styleSources(page->html)));
  res.set_content(std::move(page->html), "text/html; charset=utf-8");
}

}  // namespace

// The handlers keep a reference to the pool, which must outlive the server, and their own copies
// of the limits.
void installRoutes(httplib::Server& server, ComputePool& pool, const ServeLimits& limits) {
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"}});
  // The strict policy on every response that does not carry its own (the page and the chart
  // add their style sheets' hashes): the library adds default headers beside a response's own.
  server.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.has_header("Content-Security-Policy")) res.set_header("Content-Security-Policy", Policy);
  });
  // Each response is written in pieces (headers, body): without TCP_NODELAY the second waits
  // for the client's delayed acknowledgement, some 40 ms on a kept-alive connection.
  server.set_tcp_nodelay(true);
  server.set_read_timeout(limits.readWriteTimeout);
  server.set_write_timeout(limits.readWriteTimeout);
  server.set_keep_alive_timeout(limits.keepAliveTimeout);
  server.set_keep_alive_max_count(1000);
  server.set_payload_max_length(0);  // no request body is read

  server.set_pre_routing_handler([](const httplib::Request& req,
                                    httplib::Response& res) -> httplib::Server::HandlerResponse {
    // Unhandled lets the routing go on; any other method is answered here and reaches no route.
    if (req.method == "GET" || req.method == "HEAD") return httplib::Server::HandlerResponse::Unhandled;
    res.set_header("Allow", Allowed);
    jsonError(res, 405, "method not allowed", "only GET and HEAD");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& res) -> httplib::Server::HandlerResponse {
    // A body means that a route has already written its own error, such as the 400 with the form,
    // and it must not be replaced.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 404) {
      jsonError(res, 404, "not found", "no such path");
    } else {
      jsonError(res, res.status, "bad request", "the request could not be read");
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        // Sends a fixed sentence and leaves the exception's text out of the response.
        jsonError(res, 500, "internal", "the response could not be made");
      });

  const auto tool = [&pool, limits](Output format, long maxDates, const char* type) {
    // The handler runs long after this call has returned, so the format, limit and type are
    // captured by value.
    return [&pool, limits, format, maxDates, type](const httplib::Request& req,
                                                   httplib::Response& res) {
      toolRoute(req, res, pool, limits, format, maxDates, type);
    };
  };
  server.Get("/api/v1/days", tool(Output::Json, MaxQueryDates, JsonType));
  server.Get("/api/v1/days.json", tool(Output::Json, MaxQueryDates, JsonType));
  server.Get("/api/v1/days.csv", tool(Output::Csv, MaxQueryDates, "text/csv; charset=utf-8"));
  // The chart has a date limit of its own, set by the tool.
  server.Get("/api/v1/days.svg", tool(Output::Svg, tavrel_cli::MaxChartDates, "image/svg+xml"));
  server.Get("/feed.ics", [&pool, limits](const httplib::Request& req, httplib::Response& res) {
    feedRoute(req, res, pool, limits);
  });
  server.Get("/json", [&pool, limits](const httplib::Request& req, httplib::Response& res) {
    auto answer = std::make_shared<SunriseAnswer>();
    auto out = std::make_shared<Computed>();
    const Parameters params = parametersOf(req);
    if (!computed(pool, limits, res,
                  [params, answer](Computed& c) {
                    *answer = sunriseAnswer(params);
                    // Says only that an answer was made. A refusal by sunriseAnswer also comes
                    // this way, with its own status and body, and so is not turned into a 500.
                    c.ok = true;
                  },
                  out)) {
      return;
    }
    res.status = answer->httpStatus;
    res.set_content(answer->body, JsonType);
  });
  server.Get("/", [&pool, limits](const httplib::Request& req, httplib::Response& res) {
    pageRoute(req, res, pool, limits);
  });
  server.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(StyleSheet, "text/css; charset=utf-8");
  });
  server.Get("/app.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(PageScript, "text/javascript; charset=utf-8");
  });
  server.Get("/favicon.svg", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(Icon, "image/svg+xml");
  });
  // Answered without the pool, so it shows that the server accepts requests even while each worker
  // is busy, and says nothing about the almanac.
  server.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"status\":\"ok\"}\n", JsonType);
  });
}

}  // namespace tavrel_serve
