// The computer's zone (Clock::computerZone, --tz local): from TZ as the C library reads it,
// checked against the C library's own local time (glibc's localtime_r) over 1970-2100; without
// TZ from the system's files, whatever this machine's are; and the system's files as fixtures
// in a folder of links.
#include "instants.h"
#include "almanac/computer_zone.h"
#include "almanac/zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::chrono::sys_seconds;
using tavrel_almanac::Clock;

// Sets TZ (or unsets it, for none) for one test, and puts it back.
class WithTz {
 public:
  explicit WithTz(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    if (value) {
      setenv("TZ", value->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ~WithTz() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// The clock's offsets, and abbreviations unless told not to, are the C library's under the same
// TZ: at every 9 days, 7 hours, 13 minutes and 1 second from 1970 to 2100.
void expectTheCLibrarysLocalTime(const Clock& clock, bool abbreviations, const std::string& tz) {
  for (sys_seconds t = utc(1970, 1, 1); t < utc(2100, 1, 1); t += std::chrono::seconds{803581}) {
    const std::time_t c = t.time_since_epoch().count();
    std::tm tm{};
    ASSERT_NE(localtime_r(&c, &tm), nullptr);
    const tavrel_almanac::Offset o = clock.at(t);
    ASSERT_EQ(o.seconds, tm.tm_gmtoff) << "TZ=" << tz << " at " << isoText(t);
    if (abbreviations) {
      ASSERT_EQ(o.abbreviation, tm.tm_zone) << "TZ=" << tz << " at " << isoText(t);
    }
  }
}

struct TzCase {
  const char* name;
  const char* tz;
  const char* clockName;
};
void PrintTo(const TzCase& c, std::ostream* os) { *os << c.name; }

const TzCase TzValues[] = {
    {"ZoneName", "Europe/Berlin", "Europe/Berlin"},
    {"ColonAndZoneName", ":Asia/Tokyo", "Asia/Tokyo"},
    {"PathUnderZoneinfo", "/usr/share/zoneinfo/America/Sao_Paulo", "America/Sao_Paulo"},
    {"ColonAndPosixPath", ":/usr/share/zoneinfo/posix/Asia/Kolkata", "Asia/Kolkata"},
    {"LinkName", "US/Eastern", "US/Eastern"},
    {"FileNamedLikeARule", "EST5EDT", "EST5EDT"},  // a zone of the database, as glibc reads it
    {"Rule", "JST-9", "JST-9"},
    {"ColonAndRule", ":JST-9", "JST-9"},
    {"RuleWithDays", "CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3"},
    {"QuotedRule", "<+0545>-5:45", "<+0545>-5:45"},
};

class ComputerZoneFromTz : public testing::TestWithParam<TzCase> {};

TEST_P(ComputerZoneFromTz, IsTheZoneOrRuleTheCLibraryReads) {
  const TzCase& c = GetParam();
  const WithTz tz{std::string(c.tz)};
  Clock clock = Clock::fixedOffset(1);
  std::string error;
  ASSERT_TRUE(Clock::computerZone(clock, error)) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(clock.name(), c.clockName);
  EXPECT_TRUE(clock.isZone());
  expectTheCLibrarysLocalTime(clock, true, c.tz);
  // --tz local is the same clock.
  Clock local;
  ASSERT_TRUE(Clock::ofZone("local", local, error)) << error;
  EXPECT_EQ(local.name(), c.clockName);
  expectTheCLibrarysLocalTime(local, true, c.tz);
}

INSTANTIATE_TEST_SUITE_P(Values, ComputerZoneFromTz, testing::ValuesIn(TzValues),
                         [](const auto& info) { return std::string(info.param.name); });

// A value that is neither: UTC, as the C library takes it, and a message that says so. The C
// library's abbreviation is then the value's first letters ("Foo"): only offsets are compared.
TEST(ComputerZoneFromTz, UnknownValueIsUtcWithAMessage) {
  for (const char* value : {"Foo/Bar", "Europe/Berln", ":/home/someone/myzone"}) {
    const WithTz tz{std::string(value)};
    Clock clock = Clock::fixedOffset(60);
    std::string error;
    EXPECT_FALSE(Clock::computerZone(clock, error)) << value;
    EXPECT_NE(error.find(std::string("TZ=") + value), std::string::npos) << error;
    EXPECT_NE(error.find("UTC"), std::string::npos) << error;
    EXPECT_EQ(clock.name(), "UTC") << value;
    EXPECT_EQ(clock.at(utc(2038, 7, 1)).abbreviation, "UTC");
    expectTheCLibrarysLocalTime(clock, false, value);
    Clock local;
    error.clear();
    EXPECT_FALSE(Clock::ofZone("local", local, error)) << value;
    EXPECT_FALSE(error.empty());
  }
}

// Without TZ, or with it empty (which glibc would read as UTC; we take the system's zone, as
// when it is not set), the clock is the system's: /etc/localtime as the C library reads it
// with TZ unset, whatever it is on this machine (a zone, UTC, or no file at all: UTC).
TEST(ComputerZoneWithoutTz, IsTheSystemsZone) {
  Clock unset, empty;
  std::string error;
  {
    const WithTz tz{std::nullopt};
    ASSERT_TRUE(Clock::computerZone(unset, error)) << error;
    expectTheCLibrarysLocalTime(unset, true, "(unset)");
  }
  {
    const WithTz tz{std::string()};
    ASSERT_TRUE(Clock::computerZone(empty, error)) << error;
  }
  const WithTz tz{std::nullopt};
  EXPECT_EQ(empty.name(), unset.name());
  expectTheCLibrarysLocalTime(empty, true, "(empty)");
  EXPECT_TRUE(unset.isZone());
  EXPECT_FALSE(unset.name().empty());
}

TEST(ZoneNameInTz, IsTheNameToLookUp) {
  EXPECT_EQ(tavrel_almanac::zoneNameInTz("Europe/Berlin"), "Europe/Berlin");
  EXPECT_EQ(tavrel_almanac::zoneNameInTz(":Asia/Tokyo"), "Asia/Tokyo");
  EXPECT_EQ(tavrel_almanac::zoneNameInTz("/usr/share/zoneinfo/Europe/Paris"), "Europe/Paris");
  EXPECT_EQ(tavrel_almanac::zoneNameInTz(":/usr/share/zoneinfo/right/Europe/Paris"), "Europe/Paris");
  EXPECT_EQ(tavrel_almanac::zoneNameInTz("/opt/tz/zoneinfo/posix/Asia/Kolkata"), "Asia/Kolkata");
  EXPECT_EQ(tavrel_almanac::zoneNameInTz("/etc/myzone"), "/etc/myzone");
  EXPECT_EQ(tavrel_almanac::zoneNameInTz("JST-9"), "JST-9");
}

// The system's files, made in a scratch folder: `localtime` (a link, a chain of links, a copied
// file or nothing) and `timezone` (a name or nothing).
struct SystemCase {
  const char* name;
  std::vector<std::string> links;  // localtime's target, then that target's, ...
  bool copiedFile;                 // localtime a file, not a link
  const char* timezone;            // the file's text; null: no file
  std::vector<std::string> names;
};
void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }

const SystemCase Systems[] = {
    {"AbsoluteLink", {"/usr/share/zoneinfo/Europe/Berlin"}, false, nullptr, {"Europe/Berlin"}},
    {"RelativeLink", {"../usr/share/zoneinfo/Asia/Tokyo"}, false, nullptr, {"Asia/Tokyo"}},
    {"PosixFolder", {"/usr/share/zoneinfo/posix/Europe/Paris"}, false, nullptr, {"Europe/Paris"}},
    {"LinkOfALink", {"other", "/usr/share/zoneinfo/America/Sao_Paulo"}, false, nullptr,
     {"America/Sao_Paulo"}},
    {"LinkAndTimezoneFile", {"/usr/share/zoneinfo/Europe/Berlin"}, false, "Europe/Oslo\n",
     {"Europe/Berlin", "Europe/Oslo"}},
    {"LinkOutsideZoneinfo", {"/opt/clock"}, false, "Europe/Oslo\n", {"Europe/Oslo"}},
    {"CopiedFile", {}, true, "  Europe/Oslo  \n", {"Europe/Oslo"}},
    {"CopiedFileAlone", {}, true, nullptr, {}},
    {"Nothing", {}, false, nullptr, {}},
    {"EmptyTimezoneFile", {}, false, "\n", {}},
    {"LinkLoop", {"other", "localtime"}, false, nullptr, {}},
};

class SystemZoneNames : public testing::TestWithParam<SystemCase> {};

TEST_P(SystemZoneNames, AreTheLinksZoneThenTheTimezoneFiles) {
  const SystemCase& c = GetParam();
  const fs::path root = fs::temp_directory_path() /
                        ("tavrel-system-zone-" + std::to_string(::getpid()) + "-" + c.name);
  const fs::path etc = root / "etc";
  fs::remove_all(root);
  fs::create_directories(etc);
  fs::path link = etc / "localtime";
  for (const std::string& target : c.links) {
    fs::create_symlink(target, link);
    link = etc / target;  // the next link of a chain, beside the first
  }
  if (c.copiedFile) std::ofstream(etc / "localtime") << "TZif2";
  if (c.timezone) std::ofstream(etc / "timezone") << c.timezone;
  EXPECT_EQ(tavrel_almanac::systemZoneNames((etc / "localtime").string(), (etc / "timezone").string()),
            c.names);
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Systems, SystemZoneNames, testing::ValuesIn(Systems),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
