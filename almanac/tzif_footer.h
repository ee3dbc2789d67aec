// What a compiled zone file of the time zone database (TZif, RFC 8536) says about the times
// after its list: the instant of its last listed transition, and the footer, a TZ rule
// ("EST5EDT,M3.2.0,M11.1.0") for every instant from then on. Debian's files list transitions up
// to 2037 only and leave the years after to the footer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel_almanac {

struct TzifFooter {
  std::string rule;  // the TZ text between the footer's newlines; empty: no rule
  // Seconds since 1970-01-01 UTC; none for a file without transitions, whose rule then holds
  // throughout.
  std::optional<std::int64_t> lastTransition;
  bool leapSeconds;  // the file counts leap seconds ("right/" zones): its times are not UTC's
};

// Reads a TZif file of version 2 or later from its bytes: false for another file, one of
// version 1 (no footer), or one cut short.
bool parseTzifFooter(std::string_view bytes, TzifFooter& out);

// The same for the file at `path`; false if it cannot be read.
bool readTzifFooter(const std::string& path, TzifFooter& out);

}  // namespace tavrel_almanac
