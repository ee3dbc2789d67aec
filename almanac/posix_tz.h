// A rule of local time written as a POSIX TZ value ("EST5EDT,M3.2.0,M11.1.0", "JST-9",
// "<+0545>-5:45"): a standard time, and optionally a daylight time with the days it starts and
// ends each year. The time zone database's compiled files end with one (RFC 8536's footer),
// which holds for every instant after their last listed transition; the TZ environment
// variable may hold one too. Taken with that RFC's extensions: transition times from -167 to
// 167 hours, and names in angle brackets (<-03>, <+0545>) that may hold digits and signs.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel_almanac {

// One of the rule's local times: its abbreviation ("EST", "+0545": a quoted name without its
// brackets) and its offset east of UTC in seconds. The TZ text counts the other way: "EST5"
// is UTC-05:00, "JST-9" UTC+09:00.
struct PosixLocalTime {
  std::string abbreviation;
  int utcOffset;
};

// The day of the year a change falls on, and the time of day it happens at.
struct PosixChangeDay {
  enum class Form {
    Julian,        // Jn: day n of 1..365, February 29 never counted (J60 is March 1)
    ZeroBased,     // n: day n of 0..365, February 29 counted in a leap year
    MonthWeekDay,  // Mm.w.d: weekday d (0 Sunday) of week w (1..5, 5 the last) of month m
  };
  Form form;
  int day;    // Julian 1..365, ZeroBased 0..365, MonthWeekDay the weekday 0..6
  int month;  // 1..12 (MonthWeekDay)
  int week;   // 1..5 (MonthWeekDay)
  int time;   // seconds after that day's local midnight, -167 h..167 h (2 h when not written)
};

struct PosixTz {
  PosixLocalTime standard;
  std::optional<PosixLocalTime> daylight;  // none: standard time all year
  // Daylight time starts at `starts`, read on standard time, and ends at `ends`, read on
  // daylight time. Either order in the year: a southern zone starts late and ends early
  // (Australia), a zone with negative saving keeps its "daylight" time in winter (Europe/Dublin).
  // A daylight name without days takes the United States' since 2007, M3.2.0 and M11.1.0, as the
  // C library does.
  PosixChangeDay starts{};
  PosixChangeDay ends{};
};

// Parses a whole TZ rule. False for anything else: an empty text, a zone's name
// ("Europe/Berlin"), a name shorter than three letters, an offset above 24 hours, a transition
// time beyond 167 hours, a day out of its range, or text left over.
bool parsePosixTz(std::string_view text, PosixTz& out);

// Whether the rule's daylight time is in force at the instant (it is from the instant daylight
// time starts, not after).
bool daylightAt(const PosixTz& rule, std::chrono::sys_seconds instant);

// The rule's local time in force at the instant.
const PosixLocalTime& localTimeAt(const PosixTz& rule, std::chrono::sys_seconds instant);

// The first instant after `instant` at which the rule passes from standard to daylight time or
// back; none for a rule without daylight time or with daylight time all year (a start at the
// very instant of the previous year's end).
std::optional<std::chrono::sys_seconds> nextChange(const PosixTz& rule,
                                                   std::chrono::sys_seconds instant);

}  // namespace tavrel_almanac
