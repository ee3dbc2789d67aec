// The footer of a compiled zone file (tools/tavrel/tzif_footer.h): read from small files built
// here byte by byte, refused for a file of version 1, another file, or one cut short anywhere;
// and read from the system's own New York.
#include "almanac/tzif_footer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tavrel_almanac::TzifFooter;

void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

struct TzifFile {
  char version = '2';
  std::vector<std::int64_t> transitions;  // seconds since 1970, ascending
  std::string footer = "EST5EDT,M3.2.0,M11.1.0";
  int leapSeconds = 0;
};

// A file as zic writes one: two local time types (EST, EDT) that the transitions alternate
// between, a block of 32-bit times, then (from version 2) a block of 64-bit times and the
// footer between newlines.
std::string bytesOf(const TzifFile& f) {
  const std::string characters("EST\0EDT\0", 8);
  const auto block = [&](int timeSize) {
    std::string b = "TZif";
    b += f.version;
    b += std::string(15, '\0');
    const std::uint64_t counts[6] = {2, 2, std::uint64_t(f.leapSeconds), f.transitions.size(),
                                     2, characters.size()};
    for (std::uint64_t c : counts) put(b, c, 4);
    for (std::int64_t t : f.transitions) put(b, std::uint64_t(t), timeSize);
    for (std::size_t i = 0; i < f.transitions.size(); ++i) b += static_cast<char>(i % 2);
    put(b, std::uint64_t(-18000), 4), b += '\0', b += '\0';  // EST: offset, not DST, "EST"
    put(b, std::uint64_t(-14400), 4), b += '\1', b += '\4';  // EDT at character 4
    b += characters;
    for (int i = 0; i < f.leapSeconds; ++i) put(b, 78796800 + i, timeSize), put(b, i + 1, 4);
    b += std::string("\0\0\0\0", 4);  // standard and UT indicators, two each
    return b;
  };
  std::string bytes = block(4);
  if (f.version >= '2') bytes += block(8) + "\n" + f.footer + "\n";
  return bytes;
}

TEST(TzifFooter, ReadsTheRuleAndTheLastTransition) {
  TzifFile f;
  f.transitions = {-1633280400, 1300000000, 2140668000};  // 1918, 2011, 2037-11-01T06:00Z
  TzifFooter out;
  ASSERT_TRUE(tavrel_almanac::parseTzifFooter(bytesOf(f), out));
  EXPECT_EQ(out.rule, "EST5EDT,M3.2.0,M11.1.0");
  ASSERT_TRUE(out.lastTransition.has_value());
  EXPECT_EQ(*out.lastTransition, 2140668000);  // from the 64-bit block: past 2^31
  EXPECT_FALSE(out.leapSeconds);
}

TEST(TzifFooter, ReadsEachVersionAfterTheFirst) {
  for (char version : {'2', '3', '4'}) {
    TzifFile f;
    f.version = version;
    f.transitions = {1300000000};
    TzifFooter out;
    EXPECT_TRUE(tavrel_almanac::parseTzifFooter(bytesOf(f), out)) << version;
    EXPECT_EQ(out.rule, f.footer) << version;
  }
}

TEST(TzifFooter, ReadsALastTransitionBefore1970) {
  TzifFile f;
  f.transitions = {-5000000000, -2000000000};  // before 1901: in the 64-bit block only
  TzifFooter out;
  ASSERT_TRUE(tavrel_almanac::parseTzifFooter(bytesOf(f), out));
  ASSERT_TRUE(out.lastTransition.has_value());
  EXPECT_EQ(*out.lastTransition, -2000000000);
}

TEST(TzifFooter, FileWithoutTransitionsHasNoLastOne) {
  TzifFile f;
  f.footer = "UTC0";
  TzifFooter out;
  ASSERT_TRUE(tavrel_almanac::parseTzifFooter(bytesOf(f), out));
  EXPECT_EQ(out.rule, "UTC0");
  EXPECT_FALSE(out.lastTransition.has_value());
}

TEST(TzifFooter, EmptyFooterIsNoRule) {
  TzifFile f;
  f.transitions = {1300000000};
  f.footer = "";
  TzifFooter out;
  ASSERT_TRUE(tavrel_almanac::parseTzifFooter(bytesOf(f), out));
  EXPECT_EQ(out.rule, "");
}

TEST(TzifFooter, SaysWhenTheFileCountsLeapSeconds) {
  TzifFile f;
  f.transitions = {1300000000};
  f.leapSeconds = 2;
  TzifFooter out;
  ASSERT_TRUE(tavrel_almanac::parseTzifFooter(bytesOf(f), out));
  EXPECT_TRUE(out.leapSeconds);
  EXPECT_EQ(out.rule, f.footer);  // found past the leap-second records of both blocks
  EXPECT_EQ(*out.lastTransition, 1300000000);
}

TEST(TzifFooter, RefusesAFileOfVersionOne) {
  TzifFile f;
  f.version = '\0';
  f.transitions = {1300000000};
  TzifFooter out;
  EXPECT_FALSE(tavrel_almanac::parseTzifFooter(bytesOf(f), out));
}

TEST(TzifFooter, RefusesAnotherFile) {
  TzifFile f;
  f.transitions = {1300000000};
  std::string bytes = bytesOf(f);
  TzifFooter out;
  EXPECT_FALSE(tavrel_almanac::parseTzifFooter("# tzdb timezone descriptions\n", out));
  std::string firstMagic = bytes;
  firstMagic[0] = 'X';
  EXPECT_FALSE(tavrel_almanac::parseTzifFooter(firstMagic, out));
  // The second header, after the 32-bit block, must be one too.
  std::string secondMagic = bytes;
  secondMagic[bytes.find("TZif", 4)] = 'X';
  EXPECT_FALSE(tavrel_almanac::parseTzifFooter(secondMagic, out));
  // The footer starts with a newline.
  std::string noNewline = bytes;
  noNewline[bytes.size() - f.footer.size() - 2] = 'X';
  EXPECT_FALSE(tavrel_almanac::parseTzifFooter(noNewline, out));
}

TEST(TzifFooter, RefusesTheFileCutShortAnywhere) {
  TzifFile f;
  f.transitions = {-1633280400, 1300000000, 2140668000};
  f.leapSeconds = 1;
  const std::string bytes = bytesOf(f);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    TzifFooter out;
    EXPECT_FALSE(tavrel_almanac::parseTzifFooter(bytes.substr(0, size), out))
        << "cut to " << size << " of " << bytes.size() << " bytes";
  }
}

TEST(TzifFooter, RefusesCountsPastTheFile) {
  TzifFile f;
  f.transitions = {1300000000};
  std::string bytes = bytesOf(f);
  bytes[20 + 4 * 3] = '\xff';  // the first block's transitions: about 4·10^9
  TzifFooter out;
  EXPECT_FALSE(tavrel_almanac::parseTzifFooter(bytes, out));
}

TEST(TzifFooter, ReadsTheSystemsNewYork) {
  TzifFooter out;
  ASSERT_TRUE(tavrel_almanac::readTzifFooter("/usr/share/zoneinfo/America/New_York", out));
  EXPECT_EQ(out.rule, "EST5EDT,M3.2.0,M11.1.0");
  EXPECT_TRUE(out.lastTransition.has_value());
  EXPECT_FALSE(tavrel_almanac::readTzifFooter("/usr/share/zoneinfo/zone1970.tab", out));
  EXPECT_FALSE(tavrel_almanac::readTzifFooter("/nonexistent/zoneinfo/Nowhere", out));
}

}  // namespace
