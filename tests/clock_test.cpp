// The tool's clock (tools/tavrel/zone.h) on the system's zoneinfo: a zone's changes go on past
// its file's last listed transition by the file's footer, with none lost or doubled at the
// seam; the rule reader gives the very changes zic listed for the years a zone kept its rule;
// fixed offsets and rules as clocks.
#include "instants.h"
#include "almanac/zone.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using std::chrono::sys_seconds;
using tavrel_almanac::Clock;
using tavrel_almanac::Offset;

Clock zone(const std::string& name) {
  Clock c;
  std::string error;
  EXPECT_TRUE(Clock::ofZone(name, c, error)) << error;
  return c;
}

std::string text(const std::vector<std::pair<sys_seconds, Offset>>& changes) {
  std::string s;
  for (const auto& [t, o] : changes) {
    s += isoText(t) + " " + o.abbreviation + " " + std::to_string(o.seconds) +
         (o.daylightSaving ? " daylight\n" : "\n");
  }
  return s;
}

TEST(ZoneAfterItsListedTransitions, NewYorkIsOnDaylightTimeInJuly2038) {
  const Offset o = zone("America/New_York").at(utc(2038, 7, 1, 12));
  EXPECT_EQ(o.seconds, -4 * 3600);
  EXPECT_EQ(o.abbreviation, "EDT");
  EXPECT_TRUE(o.daylightSaving);
}

// Debian's file lists New York's changes up to 1 November 2037; the ones after come from its
// footer. Each change once, the seam's too.
TEST(ZoneAfterItsListedTransitions, NewYorkChangesGoOnAcrossTheSeam) {
  EXPECT_EQ(text(zone("America/New_York").changes(utc(2037, 1, 1), utc(2040, 1, 1))),
            "2037-03-08T07:00:00Z EDT -14400 daylight\n"
            "2037-11-01T06:00:00Z EST -18000\n"
            "2038-03-14T07:00:00Z EDT -14400 daylight\n"
            "2038-11-07T06:00:00Z EST -18000\n"
            "2039-03-13T07:00:00Z EDT -14400 daylight\n"
            "2039-11-06T06:00:00Z EST -18000\n");
  // From the seam itself: the change at it is not one after it.
  EXPECT_EQ(text(zone("America/New_York").changes(utc(2037, 11, 1, 6), utc(2038, 6, 1))),
            "2038-03-14T07:00:00Z EDT -14400 daylight\n");
}

// A zone whose file lists changes past 2037 (Morocco's Ramadan breaks, to 2087) keeps them.
TEST(ZoneAfterItsListedTransitions, CasablancaKeepsItsListedRamadanBreaks) {
  const auto changes = zone("Africa/Casablanca").changes(utc(2050, 1, 1), utc(2051, 1, 1));
  ASSERT_EQ(changes.size(), 2u) << text(changes);
  EXPECT_EQ(changes[0].second.seconds, 0);
  EXPECT_EQ(changes[1].second.seconds, 3600);
  EXPECT_TRUE(zone("Africa/Casablanca").changes(utc(2090, 1, 1), utc(2100, 1, 1)).empty());
}

TEST(ZoneAfterItsListedTransitions, TokyoHasNoChangeSince1951) {
  const Clock tokyo = zone("Asia/Tokyo");
  EXPECT_TRUE(tokyo.changes(utc(1952, 1, 1), utc(2100, 1, 1)).empty());
  EXPECT_EQ(tokyo.at(utc(2090, 1, 1)).seconds, 9 * 3600);
  EXPECT_EQ(tokyo.at(utc(2090, 1, 1)).abbreviation, "JST");
}

// The rule a zone's footer gives, read as a clock of its own, against the changes zic listed
// in the zone's file over the years it has kept that rule (the date library's reading of the
// file, up to mid-2037): the same instants, offsets, abbreviations and daylight flags.
struct KeptRule {
  const char* zone;
  const char* rule;
  int since;  // the first year of the rule
};
void PrintTo(const KeptRule& c, std::ostream* os) { *os << c.zone; }

const KeptRule KeptRules[] = {
    {"America/New_York", "EST5EDT,M3.2.0,M11.1.0", 2007},
    {"America/St_Johns", "NST3:30NDT,M3.2.0,M11.1.0", 2012},
    {"America/Havana", "CST5CDT,M3.2.0/0,M11.1.0/1", 2013},
    {"America/Santiago", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", 2023},
    {"America/Nuuk", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 2024},
    {"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3", 1996},
    {"Europe/Dublin", "IST-1GMT0,M10.5.0,M3.5.0/1", 1996},
    {"Africa/Cairo", "EET-2EEST,M4.5.5/0,M10.5.4/24", 2023},
    {"Asia/Jerusalem", "IST-2IDT,M3.4.4/26,M10.5.0", 2013},
    {"Antarctica/Troll", "<+00>0<+02>-2,M3.5.0/1,M10.5.0/3", 2006},
    {"Australia/Sydney", "AEST-10AEDT,M10.1.0,M4.1.0/3", 2008},
    {"Australia/Lord_Howe", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 2008},
    {"Pacific/Auckland", "NZST-12NZDT,M9.5.0,M4.1.0/3", 2008},
    {"Pacific/Chatham", "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", 2008},
};

class RuleAsListed : public testing::TestWithParam<KeptRule> {};

TEST_P(RuleAsListed, GivesTheZonesListedChanges) {
  const KeptRule& c = GetParam();
  Clock rule;
  ASSERT_TRUE(Clock::ofRule(c.rule, rule)) << c.rule;
  const sys_seconds from = utc(c.since, 1, 1), to = utc(2037, 7, 1);
  const std::string listed = text(zone(c.zone).changes(from, to));
  EXPECT_GE(listed.size(), 10u) << c.zone << " lists no changes";
  EXPECT_EQ(text(rule.changes(from, to)), listed) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(Zones, RuleAsListed, testing::ValuesIn(KeptRules),
                         [](const auto& info) {
                           std::string name = info.param.zone;
                           for (char& ch : name) {
                             if (ch == '/') ch = '_';
                           }
                           return name;
                         });

TEST(RuleClock, IsNamedByItsTextAndReadsItsRule) {
  Clock c;
  ASSERT_TRUE(Clock::ofRule("CET-1CEST,M3.5.0,M10.5.0/3", c));
  EXPECT_TRUE(c.isZone());
  EXPECT_EQ(c.name(), "CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(c.canonicalName(), "CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(c.at(utc(1900, 7, 1)).abbreviation, "CEST");  // a rule holds for every year
  EXPECT_EQ(c.at(utc(2200, 1, 1)).seconds, 3600);
  EXPECT_EQ(c.at(utc(2200, 7, 1)).seconds, 7200);
}

TEST(RuleClock, TextThatIsNotARuleLeavesTheClock) {
  Clock c = Clock::fixedOffset(60);
  EXPECT_FALSE(Clock::ofRule("Europe/Berlin", c));
  EXPECT_FALSE(Clock::ofRule("", c));
  EXPECT_EQ(c.name(), "UTC+01:00");
}

TEST(FixedOffsetClock, HasNoChangesAndItsOwnName) {
  const Clock c = Clock::fixedOffset(-300);
  EXPECT_FALSE(c.isZone());
  const Offset o = c.at(utc(2038, 7, 1));
  EXPECT_EQ(o.seconds, -18000);
  EXPECT_EQ(o.abbreviation, "UTC-05:00");
  EXPECT_FALSE(o.daylightSaving);
  EXPECT_TRUE(c.changes(utc(1900, 1, 1), utc(2100, 1, 1)).empty());
}

}  // namespace
