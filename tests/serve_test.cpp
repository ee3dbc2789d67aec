// tavrel-serve's routes, served in this process on a free port and asked over HTTP as a client
// asks: the tool's bytes, each refusal naming its parameter, the public sunrise shape, the
// feed's caching, the methods and the headers on every response.
#include "serve/compute_pool.h"
#include "serve/query.h"
#include "serve/server.h"
#include "tool_run.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <thread>

namespace {

using tavrel_serve::ComputePool;
using tavrel_serve::JobResult;

// The fixture's state is static, so one pool, server and listening thread serve a whole test
// suite. The suites derived from it reuse the same statics: each suite fills them on its way in
// and frees them on its way out, which works because suites run one after another.
class Serve : public testing::Test {
 protected:
  // The routes go in and the port is bound before the listening thread starts, so a test knows the
  // port and meets a complete server by its first request.
  static void SetUpTestSuite() {
    pool_ = new ComputePool(4, 16);
    server_ = new httplib::Server;
    tavrel_serve::installRoutes(*server_, *pool_, tavrel_serve::ServeLimits{});
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = new std::thread([] { server_->listen_after_bind(); });
  }
  // The order matters: stop makes listen_after_bind return, without which join would wait forever.
  // The server is deleted before the pool because its routes were installed with a reference to
  // that pool.
  static void TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
    delete pool_;
  }
  // Opens a new connection for each request. The result is false when no response came back at
  // all, so callers assert it before they read a status or body through it.
  static httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    return client.Get(path, headers);
  }
  static inline ComputePool* pool_;
  static inline httplib::Server* server_;
  static inline std::thread* thread_;
  static inline int port_;
};

// A date's text, `days` after today in UTC.
std::string utcDateFromToday(long days) {
  // UTC has no clock changes, so a step of 86400 seconds per day lands on the wanted date at the
  // same time of day; a negative count goes back.
  const std::time_t t = std::time(nullptr) + days * 86400;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// The tool arguments are the command line that must print exactly the body served for the path.
// The name becomes part of the test's name, so it holds only letters and digits.
struct SameBytesCase {
  const char* name;
  const char* path;
  std::vector<std::string> tool;
};
// The pairs show the translation. A start and an end join as start..end, and a start alone passes
// as it is, so from=2020-06 asks for the whole month. Without tz the tool gets --utc-offset=0, and
// both moon=1 and phases=true turn their option on.
const SameBytesCase SameBytesCases[] = {
    {"LondonZonesOwnPlace", "/api/v1/days?tz=Europe/London&from=2021-03-27&to=2021-03-29",
     {"--json", "--tz=Europe/London", "2021-03-27..2021-03-29"}},
    {"NoZoneIsUtc", "/api/v1/days?lat=35.6895&lon=139.6917&from=2020-06",
     {"--json", "--utc-offset=0", "--lat=35.6895", "--lon=139.6917", "2020-06"}},
    {"EveryAlmanacPart",
     "/api/v1/days?lat=-33.87&lon=151.21&tz=Australia/Sydney&from=2021-04-03&to=2021-04-05"
     "&twilight=nautical&moon=1&phases=true",
     {"--json", "--tz=Australia/Sydney", "--lat=-33.87", "--lon=151.21", "--twilight=nautical",
      "--moon", "--phases", "2021-04-03..2021-04-05"}},
    {"DegreesMinutesSecondsAndAPolarNight",
     "/api/v1/days?lat=78:13N&lon=15:39E&tz=Arctic/Longyearbyen&from=2021-12-20&to=2021-12-22"
     "&twilight=civil",
     {"--json", "--tz=Arctic/Longyearbyen", "--lat=78:13N", "--lon=15:39E", "--twilight=civil",
      "2021-12-20..2021-12-22"}},
    {"UnknownParametersIgnored",
     "/api/v1/days?tz=Europe/Berlin&from=2026-11-28&to=2026-12-02&color=red&lat_=1",
     {"--json", "--tz=Europe/Berlin", "2026-11-28..2026-12-02"}},
    {"Csv", "/api/v1/days.csv?tz=America/New_York&from=2020-06-21&moon=1",
     {"--csv", "--tz=America/New_York", "--moon", "2020-06-21"}},
    {"SvgOverAYear", "/api/v1/days.svg?tz=Europe/London&from=2021-01-01&to=2022-12-31",
     {"--svg", "--tz=Europe/London", "2021-01-01..2022-12-31"}},
};

class SameBytes : public Serve, public testing::WithParamInterface<SameBytesCase> {};

// Compares the whole body, so a difference in spacing, number format or line ends fails too. The
// status and the exit code are asserted first, so that two error texts are never what gets
// compared.
TEST_P(SameBytes, AsTheToolPrints) {
  const SameBytesCase& c = GetParam();
  const httplib::Result r = get(c.path);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const ToolRun tool = runTool(c.tool);
  ASSERT_EQ(tool.exitCode, 0) << tool.err;
  EXPECT_EQ(r->body, tool.out);
}

// The lambda names each test after its case, so a failure reads as LondonZonesOwnPlace and not as
// an index.
INSTANTIATE_TEST_SUITE_P(Routes, SameBytes, testing::ValuesIn(SameBytesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Serve, SaysWhichClockTheTimesAreOn) {
  const httplib::Result utc = get("/api/v1/days?lat=10&lon=10&from=2021-01-01");
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->get_header_value("X-Tavrel-Clock"), "UTC (no tz given)");
  // A time such as 2021-01-01T06:18+00:00 has 16 characters up to the minute, so the rest must be
  // the offset alone. Seconds in the time would make this fail as well.
  EXPECT_EQ(nlohmann::json::parse(utc->body)["days"][0]["sunrise"]["time"].get<std::string>().substr(16),
            "+00:00");
  const httplib::Result zone = get("/api/v1/days?tz=Asia/Kolkata&from=2021-01-01");
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->get_header_value("X-Tavrel-Clock"), "Asia/Kolkata");
}

// The parameter is the name the refusal must blame, which need not be one the request contains: a
// zone with lat alone is answered by naming the missing lon.
struct RefusalCase {
  const char* name;
  const char* path;
  const char* parameter;
};
// The range cases sit one date past their limits. 2020-01-01 to 2021-01-01 counts both ends, 366
// dates of a leap year and one more, making 367. The chart case ends one day after ten full years,
// and 2021-02-29 fails because 2021 is no leap year.
const RefusalCase RefusalCases[] = {
    {"LatitudePastThePole", "/api/v1/days?lat=90.5&lon=0", "lat"},
    {"LongitudeNotANumber", "/api/v1/days?lat=1&lon=east", "lon"},
    {"LongitudeGivenTwice", "/api/v1/days?lat=1&lon=1&lon=2", "lon"},
    {"ZoneAsAPath", "/api/v1/days?tz=../../../etc/passwd", "tz"},
    {"ZoneAbsolutePath", "/api/v1/days?tz=/usr/share/zoneinfo/UTC", "tz"},
    {"TheServersOwnZone", "/api/v1/days?tz=local", "tz"},
    {"ZoneUnknown", "/api/v1/days?tz=Europe/Londn", "tz"},
    {"ZoneWithOneCoordinate", "/api/v1/days?tz=Europe/London&lat=51", "lon"},
    {"NoSuchDay", "/api/v1/days?from=2021-02-29", "from"},
    {"DateAsAnOption", "/api/v1/days?from=--help", "from"},
    {"EndBeforeStart", "/api/v1/days?from=2021-03-02&to=2021-03-01", "to"},
    {"MoreThan366Dates", "/api/v1/days?from=2020-01-01&to=2021-01-01", "to"},
    {"ChartPastTenYears", "/api/v1/days.svg?from=2000-01-01&to=2010-01-01", "to"},
    {"TwilightUnknown", "/api/v1/days?twilight=golden", "twilight"},
    {"MoonNotASwitch", "/api/v1/days?moon=yes", "moon"},
    {"PhasesNotASwitch", "/api/v1/days.csv?phases=2", "phases"},
    {"FeedZone", "/feed.ics?tz=Mars/Olympus", "tz"},
};

class Refusal : public Serve, public testing::WithParamInterface<RefusalCase> {};

// The message is held only to being present, so its wording can change freely; the parameter's
// name and the content type are what clients can rely on.
TEST_P(Refusal, IsA400NamingTheParameter) {
  const httplib::Result r = get(GetParam().path);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
  const nlohmann::json body = nlohmann::json::parse(r->body);
  EXPECT_EQ(body["parameter"], GetParam().parameter) << r->body;
  EXPECT_FALSE(body["message"].get<std::string>().empty());
}

INSTANTIATE_TEST_SUITE_P(Parameters, Refusal, testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Serve, SunriseShapeOnTheDayLondonGoesToSummerTime) {
  const httplib::Result iso =
      get("/json?lat=51.5072&lng=-0.1276&date=2021-03-28&tzid=Europe/London&formatted=0");
  ASSERT_TRUE(iso);
  ASSERT_EQ(iso->status, 200);
  const nlohmann::json a = nlohmann::json::parse(iso->body);
  EXPECT_EQ(a["status"], "OK");
  EXPECT_EQ(a["results"]["sunrise"], "2021-03-28T06:45:00+01:00");  // the library's, BST
  EXPECT_EQ(a["results"]["sunset"], "2021-03-28T19:28:00+01:00");
  // With formatted=0 the length is a number of seconds: 19:28 less 06:45 is 12 h 43 min, or 45780.
  EXPECT_EQ(a["results"]["day_length"], 12 * 3600 + 43 * 60);

  // Leaving out formatted gives the readable form: 12-hour times without date or offset, and the
  // day length as text instead of a number.
  const httplib::Result text = get("/json?lat=51.5072&lng=-0.1276&date=2021-03-28&tzid=Europe/London");
  ASSERT_TRUE(text);
  const nlohmann::json b = nlohmann::json::parse(text->body);
  EXPECT_EQ(b["results"]["sunrise"], "6:45:00 AM");
  EXPECT_EQ(b["results"]["sunset"], "7:28:00 PM");
  EXPECT_EQ(b["results"]["day_length"], "12:43:00");

  // Without tzid, the same instants in UTC.
  const httplib::Result utc = get("/json?lat=51.5072&lng=-0.1276&date=2021-03-28&formatted=0");
  ASSERT_TRUE(utc);
  const nlohmann::json c = nlohmann::json::parse(utc->body);
  // The same sunrise as 06:45 at +01:00, one hour less on the UTC clock.
  EXPECT_EQ(c["results"]["sunrise"], "2021-03-28T05:45:00+00:00");
  EXPECT_EQ(c["tzid"], "UTC");
}

// Each field holds the instant of its own event: the tool's JSON, asked for each twilight in
// turn, lists the same instants to the second.
TEST_F(Serve, SunriseShapeFieldsAreTheToolsEvents) {
  // The tool takes one twilight kind per run, while the /json answer carries the three together.
  // It is therefore fetched once and compared with three runs of the tool.
  const char* const Kinds[] = {"civil", "nautical", "astronomical"};
  const httplib::Result r =
      get("/json?lat=40.7128&lng=-74.006&date=2020-06-21&tzid=America/New_York&formatted=0");
  ASSERT_TRUE(r);
  const nlohmann::json results = nlohmann::json::parse(r->body)["results"];
  for (const char* kind : Kinds) {
    const ToolRun tool = runTool({"--json", "--tz=America/New_York", "--lat=40.7128",
                                  "--lon=-74.006", std::string("--twilight=") + kind, "2020-06-21"});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    std::map<std::string, std::string> utc;  // "civil dawn": "2020-06-21T08:54:12Z"
    const std::size_t line = tool.out.find('\n') + 1;  // the date's line, after the header's
    // The date's line parses by itself because a single date is asked for; a comma after it, as
    // between list elements, would make the parse throw.
    const nlohmann::json date = nlohmann::json::parse(tool.out.substr(line, tool.out.find('\n', line) - line));
    for (const auto& e : date["events"]) {
      utc[e["event"].get<std::string>()] = e["utc"].get<std::string>();
    }
    // 2020-06-21T04:54:12-04:00 is 08:54:12Z
    const auto asUtc = [](const std::string& local) {
      std::tm tm{};
      // The first 19 characters are the date and time, the sign stands at index 19, the offset's
      // hours at 20 and its minutes at 23. The local time is read as if it were UTC and the offset
      // then taken away, so -04:00 adds 14400 seconds.
      strptime(local.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
      const int sign = local[19] == '-' ? -1 : 1;
      const std::time_t t = timegm(&tm) - sign * (std::stoi(local.substr(20, 2)) * 3600 +
                                                   std::stoi(local.substr(23, 2)) * 60);
      char buf[32];
      std::tm u{};
      gmtime_r(&t, &u);
      std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &u);
      return std::string(buf);
    };
    // An event the tool did not list reads from the map as an empty string, which no converted
    // time equals, so a missing event fails here instead of passing unnoticed.
    EXPECT_EQ(asUtc(results[std::string(kind) + "_twilight_begin"]), utc[std::string(kind) + " dawn"]);
    EXPECT_EQ(asUtc(results[std::string(kind) + "_twilight_end"]), utc[std::string(kind) + " dusk"]);
    EXPECT_EQ(asUtc(results["solar_noon"]), utc["sun transit"]);
    EXPECT_EQ(asUtc(results["sunrise"]), utc["sunrise"]);
    EXPECT_EQ(asUtc(results["sunset"]), utc["sunset"]);
  }
}

// An event that does not happen is given as one second past the Unix epoch, not as null or a
// missing field, and the day length is then 0.
TEST_F(Serve, SunriseShapeInThePolarNight) {
  const httplib::Result r = get("/json?lat=78.22&lng=15.65&date=2021-12-21&formatted=0");
  ASSERT_TRUE(r);
  const nlohmann::json a = nlohmann::json::parse(r->body)["results"];
  EXPECT_EQ(a["sunrise"], "1970-01-01T00:00:01+00:00");
  EXPECT_EQ(a["civil_twilight_begin"], "1970-01-01T00:00:01+00:00");  // noon is 11.6 deg down
  EXPECT_EQ(a["day_length"], 0);
  // Civil twilight needs the Sun within 6 degrees of the horizon and nautical within 12. At 11.6
  // degrees down at noon the first does not occur and the second just does.
  EXPECT_NE(a["nautical_twilight_begin"], "1970-01-01T00:00:01+00:00");
}

struct StatusCase {
  const char* name;
  const char* path;
  const char* status;
};
// This route is stricter than the days route in two ways: a longitude must be a plain signed
// number, so 10W is refused, and the date must be a single day, so the month 2021-03 is refused.
const StatusCase StatusCases[] = {
    {"NoLatitude", "/json?lng=1", "INVALID_REQUEST"},
    {"LatitudeOutOfRange", "/json?lat=-91&lng=1", "INVALID_REQUEST"},
    {"LongitudeWithAHemisphere", "/json?lat=1&lng=10W", "INVALID_REQUEST"},
    {"FormattedNeither", "/json?lat=1&lng=1&formatted=2", "INVALID_REQUEST"},
    {"DateNotADay", "/json?lat=1&lng=1&date=2021-13-01", "INVALID_DATE"},
    {"DateAMonth", "/json?lat=1&lng=1&date=2021-03", "INVALID_DATE"},
    {"ZoneUnknown", "/json?lat=1&lng=1&tzid=Nowhere/Land", "INVALID_TZID"},
    {"ZoneAPath", "/json?lat=1&lng=1&tzid=../zoneinfo/UTC", "INVALID_TZID"},
};

class SunriseStatus : public Serve, public testing::WithParamInterface<StatusCase> {};

// Refusals here carry a status word in the shape of this route's own answers, not the parameter
// field the days route uses.
TEST_P(SunriseStatus, IsA400WithItsStatus) {
  const httplib::Result r = get(GetParam().path);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(nlohmann::json::parse(r->body)["status"], GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Requests, SunriseStatus, testing::ValuesIn(StatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Serve, FeedIsTheToolsIcsOverItsWindowAndRevalidates) {
  const httplib::Result r = get("/feed.ics?lat=35.6895&lon=139.6917&moon=1");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  // The window runs from 7 days before today to 365 after it, 373 dates with both ends. That is
  // more than the 366 a days request may span, so the feed must not be held to that limit.
  const ToolRun tool = runTool({"--ics", "--utc-offset=0", "--lat=35.6895", "--lon=139.6917",
                                "--moon", utcDateFromToday(-7) + ".." + utcDateFromToday(365)});
  ASSERT_EQ(tool.exitCode, 0) << tool.err;
  EXPECT_EQ(r->body, tool.out);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/calendar; charset=utf-8");
  EXPECT_EQ(r->get_header_value("Cache-Control"), "max-age=3600");
  std::tm modified{};
  // strptime returns null when the text does not fit the format, so this checks the form of the
  // HTTP date and not its value.
  EXPECT_NE(strptime(r->get_header_value("Last-Modified").c_str(), "%a, %d %b %Y %H:%M:%S GMT",
                     &modified),
            nullptr);
  const std::string tag = r->get_header_value("ETag");
  // An entity tag includes its quotes, so 34 characters leave 32 between them.
  ASSERT_EQ(tag.size(), 34u);

  // If-None-Match may hold the tag itself, its weak form, a list with the tag among others, or a
  // star that matches whatever is current. Each must give a 304 with no body that still repeats
  // the tag.
  for (const std::string& match : {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
    const httplib::Result again = get("/feed.ics?lat=35.6895&lon=139.6917&moon=1",
                                      {{"If-None-Match", match}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304) << match;
    EXPECT_TRUE(again->body.empty());
    EXPECT_EQ(again->get_header_value("ETag"), tag);
  }
  // A tag that is not the current one must bring the full answer again, or a client would keep an
  // outdated calendar.
  const httplib::Result stale = get("/feed.ics?lat=35.6895&lon=139.6917&moon=1",
                                    {{"If-None-Match", "\"0123\""}});
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->status, 200);
  // Another request is another body with another tag.
  const httplib::Result other = get("/feed.ics?lat=35.6895&lon=139.6917");
  ASSERT_TRUE(other);
  EXPECT_NE(other->get_header_value("ETag"), tag);
}

TEST_F(Serve, OnlyGetAndHeadAreAllowed) {
  httplib::Client client("127.0.0.1", port_);
  // The methods are spread over different routes, the page and the health check among them, to
  // show that the refusal depends on the method and not on the path.
  const httplib::Result answers[] = {client.Post("/api/v1/days", "", "text/plain"),
                                     client.Put("/", "", "text/plain"),
                                     client.Delete("/feed.ics"),
                                     client.Patch("/json", "", "text/plain"),
                                     client.Options("/healthz")};
  for (const httplib::Result& r : answers) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405);
    EXPECT_EQ(r->get_header_value("Allow"), "GET, HEAD");
    EXPECT_EQ(nlohmann::json::parse(r->body)["error"], "method not allowed");
  }
  const httplib::Result head = client.Head("/?tz=Europe/London&from=2021-03-01");
  const httplib::Result body = client.Get("/?tz=Europe/London&from=2021-03-01");
  ASSERT_TRUE(head && body);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
  // HEAD must announce the length that GET would send, although it sends no body itself.
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(body->body.size()));
}

TEST_F(Serve, EveryResponseCarriesTheSecurityHeaders) {
  httplib::Client client("127.0.0.1", port_);
  // The answers come by different ways through the server: a plain success, a refused parameter,
  // an unknown path, a refused method, a script file and a full page. Headers set in only some
  // handlers would be missed by one of them.
  const httplib::Result answers[] = {client.Get("/healthz"), client.Get("/?lat=100"),
                                     client.Get("/no/such/path"), client.Get("/json?lat=1"),
                                     client.Post("/", "", "text/plain"), client.Get("/app.js"),
                                     client.Get("/?tz=Europe/Paris&from=2024-07")};
  for (const httplib::Result& r : answers) {
    ASSERT_TRUE(r);
    const std::string policy = r->get_header_value("Content-Security-Policy");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It leaves room for the page to add its style hash after 'self'.
    EXPECT_EQ(policy.rfind("default-src 'none'; script-src 'self'; style-src 'self'", 0), 0u)
        << r->status << " " << policy;
    // Browsers enforce every policy they receive, so a second header without the style hash would
    // block the chart's style sheet even though the first allows it.
    EXPECT_EQ(r->get_header_value_count("Content-Security-Policy"), 1u);
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(r->get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_FALSE(r->has_header("Server"));
  }
  const httplib::Result health = client.Get("/healthz");
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(nlohmann::json::parse(health->body)["status"], "ok");
}

// Gives the form a Content-Security-Policy hash source uses. The 32 digest bytes become 44 base64
// characters, which with the terminating null fit in the 64 bytes; the returned length leaves the
// null out.
std::string base64Sha256(const std::string& s) {
  unsigned char md[32];
  unsigned int n = 0;
  EVP_Digest(s.data(), s.size(), md, &n, EVP_sha256(), nullptr);
  unsigned char out[64];
  const int k = EVP_EncodeBlock(out, md, static_cast<int>(n));
  return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(k));
}

TEST_F(Serve, PageShowsTheMonthTheChartAndTheLinks) {
  // The Host header is set by hand because the calendar link is built from it, port included; the
  // address of the test connection would not show that.
  const httplib::Result r =
      get("/?tz=Europe/London&from=2021-03-01&to=2021-03-31", {{"Host", "almanac.example:8443"}});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  const std::string& html = r->body;
  const std::size_t row = html.find("<tr id=\"d2021-03-28\">");
  ASSERT_NE(row, std::string::npos);
  // Cuts out the single table row, so that the sunrise and the moon phase are found on this date
  // and not somewhere else in the month.
  const std::string line = html.substr(row, html.find("</tr>", row) - row);
  EXPECT_NE(line.find("<td>06:45 BST</td>"), std::string::npos) << line;  // the sunrise
  EXPECT_NE(line.find("Full Moon"), std::string::npos) << line;
  EXPECT_NE(html.find("<tr id=\"d2021-03-31\">"), std::string::npos);
  EXPECT_EQ(html.find("<tr id=\"d2021-04-01\">"), std::string::npos);
  // The chart inline, its style sheet allowed by its hash and by nothing broader.
  const std::size_t style = html.find("<style>");
  ASSERT_NE(style, std::string::npos);
  // Skips the 7 characters of the opening tag. The hash covers the exact text between the tags, so
  // one added space or newline would change it.
  const std::string sheet = html.substr(style + 7, html.find("</style>") - style - 7);
  EXPECT_NE(r->get_header_value("Content-Security-Policy")
                .find("style-src 'self' 'sha256-" + base64Sha256(sheet) + "';"),
            std::string::npos);
  // An XML declaration belongs at the head of a standalone SVG file and has no place inside an
  // HTML page.
  EXPECT_EQ(html.find("<?xml"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);  // script only from its file
  // Two escapings apply: the slash in the zone is percent-encoded for the query, and the
  // ampersands are written as entities for the HTML attribute.
  const std::string q = "tz=Europe%2FLondon&amp;from=2021-03-01&amp;to=2021-03-31";
  EXPECT_NE(html.find("href=\"/api/v1/days.csv?" + q), std::string::npos);
  EXPECT_NE(html.find("href=\"/api/v1/days?" + q), std::string::npos);
  EXPECT_NE(html.find("href=\"webcal://almanac.example:8443/feed.ics?tz=Europe%2FLondon"),
            std::string::npos);
}

TEST_F(Serve, PageEscapesWhatItShowsAgain) {
  const httplib::Result r = get("/?lat=%22%3E%3Cscript%3Ealert(1)%3C/script%3E");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body.find("<script>alert"), std::string::npos);
  // The escaped text must be present as well as the raw text absent: the page shows the visitor
  // the value it refused, so dropping the value would also fail.
  EXPECT_NE(r->body.find("&quot;&gt;&lt;script&gt;alert(1)"), std::string::npos);
  // A Host that is no host name makes no link.
  const httplib::Result h = get("/?tz=UTC", {{"Host", "x\"onmouseover=\"alert(1)"}});
  ASSERT_TRUE(h);
  EXPECT_EQ(h->body.find("webcal://"), std::string::npos);
}

// A server of its own limits, on a free port, for one test.
struct LimitedServer {
  // Only the deadline is set here; the other limits keep their defaults. The thread count and
  // queue length go to the pool.
  LimitedServer(unsigned threads, std::size_t queue, std::chrono::milliseconds deadline)
      : pool(threads, queue) {
    tavrel_serve::ServeLimits limits;
    limits.deadline = deadline;
    tavrel_serve::installRoutes(server, pool, limits);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~LimitedServer() {
    server.stop();
    thread.join();
  }
  // Members are destroyed in reverse order, so the pool, declared first, outlives the server whose
  // routes use it. The destructor has joined the thread by then.
  ComputePool pool;
  httplib::Server server;
  int port;
  std::thread thread;
};

TEST(ServeLimits, AFullQueueIs503AndALateAnswer504InJson) {
  {
    LimitedServer full(1, 0, std::chrono::seconds(10));  // no room for any job
    httplib::Client client("127.0.0.1", full.port);
    const httplib::Result r = client.Get("/api/v1/days?tz=Europe/London");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(r->get_header_value("Retry-After"), "1");
    EXPECT_EQ(nlohmann::json::parse(r->body)["error"], "busy");
    // The health check needs no job from the pool, so it still answers when the pool has no room.
    EXPECT_EQ(client.Get("/healthz")->status, 200);  // computes nothing
  }
  {
    // Ten years of the chart take far longer than a millisecond.
    LimitedServer slow(1, 4, std::chrono::milliseconds(1));
    // The queue has room for four jobs, so the request is accepted and what fails is its deadline,
    // not its admission.
    httplib::Client client("127.0.0.1", slow.port);
    const httplib::Result r = client.Get("/api/v1/days.svg?from=2000-01-01&to=2009-12-31");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 504);
    EXPECT_EQ(nlohmann::json::parse(r->body)["error"], "timeout");
  }
}

// The server puts the dates after "--": there the tool reads an option's text as dates, never
// as the option.
TEST(ServeToolArguments, AfterTheEndOfOptionsAnOptionIsReadAsDates) {
  const ToolRun r = runTool({"--json", "--utc-offset=0", "--", "--help"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("bad date '--help'"), std::string::npos) << r.err;
  tavrel_serve::DaysQuery q;
  q.lat = "51";
  q.lon = "0";
  // Dates are day numbers in which 36526 is 2000-01-01. Adding 7671 days reaches 2021-01-01, and
  // 89 more reach 2021-03-31.
  q.from = 44286;  // 2021-03-31
  q.to = 44286;
  const std::vector<std::string> args = tavrel_serve::toolArguments(q, tavrel_serve::Output::Csv);
  // A single day is still written as a range with both ends. The coordinates pass through as the
  // text they were given, and the dates come last, behind the end of options.
  const std::vector<std::string> expected{"--csv", "--utc-offset=0", "--lat=51", "--lon=0", "--",
                                          "2021-03-31..2021-03-31"};
  EXPECT_EQ(args, expected);
}

TEST(ServeZoneName, OnlyDatabaseLikeNamesPass) {
  struct Case {
    const char* name;
    bool plausible;
  };
  // A plus or a hyphen may stand inside a name, but a part may not begin with a hyphen or be
  // empty, as after a trailing slash. The word local has an acceptable shape and is refused all
  // the same. The %00 is three literal characters, not a null byte.
  const Case Cases[] = {{"Europe/London", true},       {"America/Port-au-Prince", true},
                        {"Etc/GMT+5", true},           {"UTC", true},
                        {"../etc/passwd", false},      {"Europe/../../etc", false},
                        {"/usr/share/zoneinfo", false}, {"Europe/", false},
                        {"local", false},              {"", false},
                        {"Europe/-London", false},     {"Europe London", false},
                        {"Europe/London%00", false}};
  for (const Case& c : Cases) EXPECT_EQ(tavrel_serve::plausibleZoneName(c.name), c.plausible) << c.name;
}

// The pool answers for a job past its deadline while it goes on, and refuses jobs beyond its
// queue at once. The jobs block on a promise the test keeps, so nothing here depends on timing
// but the deadline's expiry itself.
TEST(ServeComputePool, AnswersForALateJobAndRefusesBeyondItsQueue) {
  // One worker and one place in the queue: the first job occupies the worker, the second the
  // queue, and a third has nowhere to go.
  ComputePool pool(1, 1);
  std::promise<void> release, started;
  // Two jobs wait for the same release, which takes a shared future. The jobs hold copies of it
  // and of the counter's pointer, because they go on after the run call that started them has
  // returned.
  std::shared_future<void> released = release.get_future().share();
  auto ran = std::make_shared<std::atomic<int>>(0);
  const auto blocked = [released, ran] {
    released.wait();
    ++*ran;
  };
  EXPECT_EQ(pool.run(
                [&started, blocked] {
                  started.set_value();
                  blocked();
                },
                std::chrono::milliseconds(20)),
            JobResult::TimedOut);
  // Without this wait the first job might still be in the queue, and the next one would be refused
  // as busy instead of timing out.
  started.get_future().wait();  // the worker holds the first job
  // This one waits in the queue, and is still there when its caller gives up: the queue is full.
  EXPECT_EQ(pool.run(blocked, std::chrono::milliseconds(20)), JobResult::TimedOut);
  // The caller of the second job has given up, but the job keeps its place, so this one is turned
  // away and never runs.
  EXPECT_EQ(pool.run(blocked, std::chrono::milliseconds(20)), JobResult::Busy);
  release.set_value();
  while (ran->load() < 2) std::this_thread::yield();  // both late jobs run to their end
  EXPECT_EQ(pool.run([ran] { ++*ran; }, std::chrono::seconds(60)), JobResult::Done);
  // Three runs: the two late jobs and the last one. A refused job that ran anyway would make it
  // four.
  EXPECT_EQ(ran->load(), 3);
}

}  // namespace
