// TZ rules (tools/tavrel/posix_tz.h): the local time each gives at chosen instants, worked out by
// hand from the rule's days; the next change; text that is not a rule refused; and every
// footer of the system's zoneinfo against the C library's own reading of it.
#include "instants.h"
#include "almanac/posix_tz.h"
#include "almanac/tzif_footer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace {

using std::chrono::sys_seconds;
using tavrel_almanac::PosixTz;

struct ReadingCase {
  const char* name;
  const char* rule;
  sys_seconds instant;
  int utcOffset;
  const char* abbreviation;
  bool daylight;
};
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

// Pairs on either side of a change: the second before it, and its first second.
const ReadingCase Readings[] = {
    // Second Sunday of March 2038 (the 14th) 02:00 EST, first of November (the 7th) 02:00 EDT.
    {"NewYorkBeforeSpring", "EST5EDT,M3.2.0,M11.1.0", utc(2038, 3, 14, 6, 59, 59), -18000, "EST", false},
    {"NewYorkSpring", "EST5EDT,M3.2.0,M11.1.0", utc(2038, 3, 14, 7), -14400, "EDT", true},
    {"NewYorkBeforeAutumn", "EST5EDT,M3.2.0,M11.1.0", utc(2038, 11, 7, 5, 59, 59), -14400, "EDT", true},
    {"NewYorkAutumn", "EST5EDT,M3.2.0,M11.1.0", utc(2038, 11, 7, 6), -18000, "EST", false},
    // A daylight name alone takes the United States' days and an hour's saving.
    {"DaysLeftOutBefore", "EST5EDT", utc(2038, 3, 14, 6, 59, 59), -18000, "EST", false},
    {"DaysLeftOut", "EST5EDT", utc(2038, 3, 14, 7), -14400, "EDT", true},
    // Southern, half an hour's saving: Sunday 3 October 02:00 +1030, Sunday 4 April 02:00 +11.
    {"LordHoweBeforeSpring", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", utc(2038, 10, 2, 15, 29, 59), 37800, "+1030", false},
    {"LordHoweSpring", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", utc(2038, 10, 2, 15, 30), 39600, "+11", true},
    {"LordHoweBeforeAutumn", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", utc(2038, 4, 3, 14, 59, 59), 39600, "+11", true},
    {"LordHoweAutumn", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", utc(2038, 4, 3, 15), 37800, "+1030", false},
    // Negative saving: GMT is the "daylight" time, from Sunday 31 October 02:00 IST.
    {"DublinSummer", "IST-1GMT0,M10.5.0,M3.5.0/1", utc(2038, 10, 31, 0, 59, 59), 3600, "IST", false},
    {"DublinWinter", "IST-1GMT0,M10.5.0,M3.5.0/1", utc(2038, 10, 31, 1), 0, "GMT", true},
    {"DublinBeforeSpring", "IST-1GMT0,M10.5.0,M3.5.0/1", utc(2038, 3, 28, 0, 59, 59), 0, "GMT", true},
    {"DublinSpring", "IST-1GMT0,M10.5.0,M3.5.0/1", utc(2038, 3, 28, 1), 3600, "IST", false},
    // A negative time: 28 March at -1:00, Saturday 23:00 -02.
    {"NuukBeforeSpring", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", utc(2038, 3, 28, 0, 59, 59), -7200, "-02", false},
    {"NuukSpring", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", utc(2038, 3, 28, 1), -3600, "-01", true},
    {"NuukAutumn", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", utc(2038, 10, 31, 1), -7200, "-02", false},
    // 50 hours after the fourth Thursday (25 March, 28 October): the Saturday 02:00.
    {"GazaBeforeSpring", "EET-2EEST,M3.4.4/50,M10.4.4/50", utc(2038, 3, 26, 23, 59, 59), 7200, "EET", false},
    {"GazaSpring", "EET-2EEST,M3.4.4/50,M10.4.4/50", utc(2038, 3, 27), 10800, "EEST", true},
    {"GazaAutumn", "EET-2EEST,M3.4.4/50,M10.4.4/50", utc(2038, 10, 29, 23), 7200, "EET", false},
    // 24:00 of the first Saturday (4 September, 3 April): the Sunday's midnight.
    {"SantiagoBeforeSpring", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", utc(2038, 9, 5, 3, 59, 59), -14400, "-04", false},
    {"SantiagoSpring", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", utc(2038, 9, 5, 4), -10800, "-03", true},
    {"SantiagoBeforeAutumn", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", utc(2038, 4, 4, 2, 59, 59), -10800, "-03", true},
    {"SantiagoAutumn", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", utc(2038, 4, 4, 3), -14400, "-04", false},
    // Without daylight time.
    {"Tokyo", "JST-9", utc(2038, 7, 1), 32400, "JST", false},
    {"SaoPaulo", "<-03>3", utc(2038, 1, 1), -10800, "-03", false},
    {"Kathmandu", "<+0545>-5:45", utc(2070, 5, 5), 20700, "+0545", false},
    // Seconds in offsets and times; -167 hours: 24 October 01:00 DEF for "31 October".
    {"SecondsBeforeStart", "ABC-5:45:30DEF-6:45:30,M3.5.0/1:30:15,M10.5.0/-167", utc(2038, 3, 27, 19, 44, 44), 20730, "ABC", false},
    {"SecondsStart", "ABC-5:45:30DEF-6:45:30,M3.5.0/1:30:15,M10.5.0/-167", utc(2038, 3, 27, 19, 44, 45), 24330, "DEF", true},
    {"WeekBeforeItsDayBeforeEnd", "ABC-5:45:30DEF-6:45:30,M3.5.0/1:30:15,M10.5.0/-167", utc(2038, 10, 23, 18, 14, 29), 24330, "DEF", true},
    {"WeekBeforeItsDayEnd", "ABC-5:45:30DEF-6:45:30,M3.5.0/1:30:15,M10.5.0/-167", utc(2038, 10, 23, 18, 14, 30), 20730, "ABC", false},
    // Day 59 counting from 0 is 29 February in a leap year, 1 March in another; J60 is 1 March.
    {"ZeroBasedLeapBefore", "XXX3YYY,59,300", utc(2040, 2, 29, 4, 59, 59), -10800, "XXX", false},
    {"ZeroBasedLeap", "XXX3YYY,59,300", utc(2040, 2, 29, 5), -7200, "YYY", true},
    {"ZeroBasedCommonBefore", "XXX3YYY,59,300", utc(2038, 3, 1, 4, 59, 59), -10800, "XXX", false},
    {"ZeroBasedCommon", "XXX3YYY,59,300", utc(2038, 3, 1, 5), -7200, "YYY", true},
    {"ZeroBasedEndLeap", "XXX3YYY,59,300", utc(2040, 10, 27, 4), -10800, "XXX", false},
    {"JulianLeapFebruary29", "XXX3YYY,J60,J300", utc(2040, 3, 1, 4, 59, 59), -10800, "XXX", false},
    {"JulianLeapMarch1", "XXX3YYY,J60,J300", utc(2040, 3, 1, 5), -7200, "YYY", true},
    {"JulianEndLeapBefore", "XXX3YYY,J60,J300", utc(2040, 10, 27, 3, 59, 59), -7200, "YYY", true},
    {"JulianEndLeap", "XXX3YYY,J60,J300", utc(2040, 10, 27, 4), -10800, "XXX", false},
    // Daylight time all year: each year starts at the instant the previous one ends.
    {"AllYearAtTheNewYear", "EST5EDT,0/0,J365/25", utc(2038, 1, 1, 5), -14400, "EDT", true},
    {"AllYearBeforeTheNewYear", "EST5EDT,0/0,J365/25", utc(2038, 1, 1, 4, 59, 59), -14400, "EDT", true},
    {"AllYearInSummer", "EST5EDT,0/0,J365/25", utc(2038, 7, 1), -14400, "EDT", true},
    // A start a week into the next year (31 December 2038 + 167 h: 6 January 2039 23:00).
    {"StartInTheNextYearBefore", "AAA0BBB,J365/167,J200", utc(2039, 1, 6, 22, 59, 59), 0, "AAA", false},
    {"StartInTheNextYear", "AAA0BBB,J365/167,J200", utc(2039, 1, 6, 23), 3600, "BBB", true},
    {"StartInTheNextYearEnds", "AAA0BBB,J365/167,J200", utc(2039, 7, 19, 1), 0, "AAA", false},
};

class RuleReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(RuleReading, GivesTheLocalTimeOfTheRulesDays) {
  const ReadingCase& c = GetParam();
  PosixTz rule;
  ASSERT_TRUE(tavrel_almanac::parsePosixTz(c.rule, rule)) << c.rule;
  const tavrel_almanac::PosixLocalTime& local = tavrel_almanac::localTimeAt(rule, c.instant);
  EXPECT_EQ(local.utcOffset, c.utcOffset) << c.rule << " at " << isoText(c.instant);
  EXPECT_EQ(local.abbreviation, c.abbreviation) << c.rule << " at " << isoText(c.instant);
  EXPECT_EQ(tavrel_almanac::daylightAt(rule, c.instant), c.daylight)
      << c.rule << " at " << isoText(c.instant);
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleReading, testing::ValuesIn(Readings),
                         [](const auto& info) { return std::string(info.param.name); });

struct NextChangeCase {
  const char* name;
  const char* rule;
  sys_seconds from;
  std::optional<sys_seconds> next;
};
void PrintTo(const NextChangeCase& c, std::ostream* os) { *os << c.name; }

const NextChangeCase NextChanges[] = {
    {"JustBefore", "EST5EDT,M3.2.0,M11.1.0", utc(2038, 3, 14, 6, 59, 59), utc(2038, 3, 14, 7)},
    {"AtAChangeTheOneAfter", "EST5EDT,M3.2.0,M11.1.0", utc(2038, 3, 14, 7), utc(2038, 11, 7, 6)},
    {"IntoTheNextYear", "EST5EDT,M3.2.0,M11.1.0", utc(2038, 12, 31, 23), utc(2039, 3, 13, 7)},
    {"Southern", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", utc(2038, 7, 1), utc(2038, 10, 2, 15, 30)},
    {"NegativeSaving", "IST-1GMT0,M10.5.0,M3.5.0/1", utc(2038, 6, 1), utc(2038, 10, 31, 1)},
    {"StartInTheNextYear", "AAA0BBB,J365/167,J200", utc(2038, 8, 1), utc(2039, 1, 6, 23)},
    {"NoDaylightTime", "JST-9", utc(2038, 1, 1), std::nullopt},
    {"DaylightTimeAllYear", "EST5EDT,0/0,J365/25", utc(2038, 12, 31, 12), std::nullopt},
};

class RuleNextChange : public testing::TestWithParam<NextChangeCase> {};

TEST_P(RuleNextChange, IsTheFirstInstantAfterWhereTheLocalTimeChanges) {
  const NextChangeCase& c = GetParam();
  PosixTz rule;
  ASSERT_TRUE(tavrel_almanac::parsePosixTz(c.rule, rule)) << c.rule;
  const std::optional<sys_seconds> next = tavrel_almanac::nextChange(rule, c.from);
  ASSERT_EQ(next.has_value(), c.next.has_value()) << c.rule;
  if (next) {
    EXPECT_EQ(isoText(*next), isoText(*c.next)) << c.rule;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleNextChange, testing::ValuesIn(NextChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PosixTzParse, RefusesTextThatIsNotARule) {
  const char* const notRules[] = {
      "",                              // nothing
      "Europe/Berlin",                 // a zone's name
      ":Asia/Tokyo",                   // a file
      "EST",                           // no offset
      "ES5",                           // a name of two letters
      "<ab>5",                         // quoted, two characters
      "<+05-5",                        // unclosed
      "EST 5",                         // a space
      "EST25",                         // more than 24 hours
      "EST123",                        // three digits of hours
      "EST5:6",                        // one digit of minutes
      "EST5:60",                       // 60 minutes
      "EST5:00:60",                    // 60 seconds
      "EST5,M3.2.0,M11.1.0",           // days without a daylight name
      "EST5EDT,M3.2.0",                // one day
      "EST5EDT,M3.2.0,",               // an empty day
      "EST5EDT,M3.2.0,M11.1.0,",       // a third day
      "EST5EDT,M3.2.0,M11.1.0 ",       // a trailing space
      "EST5EDT,M13.1.0,M11.1.0",       // month 13
      "EST5EDT,M0.1.0,M11.1.0",        // month 0
      "EST5EDT,M3.6.0,M11.1.0",        // week 6
      "EST5EDT,M3.0.0,M11.1.0",        // week 0
      "EST5EDT,M3.2.7,M11.1.0",        // weekday 7
      "EST5EDT,M3.2,M11.1.0",          // no weekday
      "EST5EDT,J0,J300",               // J counts from 1
      "EST5EDT,J366,J300",             // J ends at 365
      "EST5EDT,366,300",               // n ends at 365
      "EST5EDT,M3.2.0/168,M11.1.0",    // a time past 167 hours
      "EST5EDT,M3.2.0/-168,M11.1.0",   // or before -167
      "EST5EDT,M3.2.0/2:5,M11.1.0",    // one digit of minutes in a time
      "EST5EDT25,M3.2.0,M11.1.0",      // a daylight offset past 24 hours
      "EST5EDT,M3.2.0/,M11.1.0",       // a slash without a time
  };
  for (const char* text : notRules) {
    PosixTz rule;
    rule.standard.abbreviation = "untouched";
    EXPECT_FALSE(tavrel_almanac::parsePosixTz(text, rule)) << '"' << text << '"';
    EXPECT_EQ(rule.standard.abbreviation, "untouched") << '"' << text << '"';
  }
}

// The C library (glibc) reads TZ rules on its own; its local time for every footer of the
// system's zoneinfo, at each change of the rule over 2038-2100 and the second before it, and
// at instants spread over 1970-2100, is the rule's here. (glibc reads a TZ value that names a
// file of zoneinfo as that file, "GMT0" for one, which is the same zone.)
TEST(PosixTzAgainstTheCLibrary, EveryFooterOfTheSystemsZoneinfo) {
  namespace fs = std::filesystem;
  std::set<std::string> footers;
  std::error_code failed;
  for (fs::recursive_directory_iterator it("/usr/share/zoneinfo", failed), end; it != end;
       it.increment(failed)) {
    if (it->is_directory() && (it->path().filename() == "posix" || it->path().filename() == "right")) {
      it.disable_recursion_pending();
      continue;
    }
    tavrel_almanac::TzifFooter footer;
    if (it->is_regular_file() && tavrel_almanac::readTzifFooter(it->path().string(), footer) &&
        !footer.rule.empty()) {
      footers.insert(footer.rule);
    }
  }
  ASSERT_FALSE(footers.empty()) << "no zoneinfo in /usr/share/zoneinfo";

  const char* const saved = std::getenv("TZ");
  const std::string savedValue = saved ? saved : "";
  for (const std::string& text : footers) {
    PosixTz rule;
    ASSERT_TRUE(tavrel_almanac::parsePosixTz(text, rule)) << text;
    setenv("TZ", text.c_str(), 1);
    tzset();
    std::vector<sys_seconds> instants;
    for (std::optional<sys_seconds> t = utc(2038, 1, 1); t && *t < utc(2100, 1, 1);
         t = tavrel_almanac::nextChange(rule, *t)) {
      instants.push_back(*t - std::chrono::seconds{1});
      instants.push_back(*t);
    }
    // Every 9 days, 7 hours, 13 minutes and 1 second: each time of day and day of the week.
    for (sys_seconds t = utc(1970, 1, 1); t < utc(2100, 1, 1); t += std::chrono::seconds{803581}) {
      instants.push_back(t);
    }
    for (sys_seconds t : instants) {
      const std::time_t c = t.time_since_epoch().count();
      std::tm tm{};
      ASSERT_NE(localtime_r(&c, &tm), nullptr);
      const tavrel_almanac::PosixLocalTime& local = tavrel_almanac::localTimeAt(rule, t);
      const bool daylight = tavrel_almanac::daylightAt(rule, t);
      if (local.utcOffset != tm.tm_gmtoff || local.abbreviation != tm.tm_zone ||
          daylight != (tm.tm_isdst > 0)) {
        ADD_FAILURE() << text << " at " << isoText(t) << ": " << local.abbreviation << ' '
                      << local.utcOffset << (daylight ? " daylight" : "") << ", the C library "
                      << tm.tm_zone << ' ' << tm.tm_gmtoff << (tm.tm_isdst > 0 ? " daylight" : "");
        break;  // the first instant a rule is read otherwise shows its fault
      }
    }
  }
  if (saved) {
    setenv("TZ", savedValue.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
