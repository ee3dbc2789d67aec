#include "almanac/posix_tz.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tavrel_almanac {
namespace {

using namespace std::chrono;

constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;
// The hours of an offset from UTC: 0 to 24.
constexpr int MaxOffsetHours = 24;
// The hours of a transition time, either sign: a week less an hour, so that a change may be
// written as "the Saturday after the fourth Thursday" (Asia/Gaza's M3.4.4/50).
constexpr int MaxTransitionHours = 167;
// A change without a written time happens at 02:00 local time.
constexpr int DefaultChangeTime = 2 * SecondsPerHour;
// Daylight time without a written offset is an hour ahead of standard time.
constexpr int DefaultSaving = SecondsPerHour;
// The days of a daylight name without days: the second Sunday of March, the first of November.
constexpr PosixChangeDay UnitedStatesStart{PosixChangeDay::Form::MonthWeekDay, 0, 3, 2,
                                           DefaultChangeTime};
constexpr PosixChangeDay UnitedStatesEnd{PosixChangeDay::Form::MonthWeekDay, 0, 11, 1,
                                         DefaultChangeTime};
// The years a rule is worked out in; an instant beyond them takes the nearest year's changes
// (std::chrono::year ends at ±32767).
constexpr sys_days FirstRuleDay{year{-30000} / January / 1};
constexpr sys_days LastRuleDay{year{30000} / December / 31};

struct Reader {
  std::string_view text;
  std::size_t at = 0;

  bool done() const { return at == text.size(); }
  char peek() const { return done() ? '\0' : text[at]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++at;
    return true;
  }
  // 1 to maxDigits decimal digits.
  bool number(std::size_t maxDigits, int& value) {
    std::size_t digits = 0;
    value = 0;
    while (digits < maxDigits && std::isdigit(static_cast<unsigned char>(peek()))) {
      value = value * 10 + (text[at++] - '0');
      ++digits;
    }
    return digits > 0 && !std::isdigit(static_cast<unsigned char>(peek()));
  }
  bool twoDigits(int& value) {
    const std::size_t begin = at;
    return number(2, value) && at - begin == 2;
  }
};

bool isNameLetter(char c, bool quoted) {
  const unsigned char u = static_cast<unsigned char>(c);
  return quoted ? std::isalnum(u) || c == '+' || c == '-' : std::isalpha(u) != 0;
}

// EST, or <+0545> (held without its brackets): three characters at least.
bool name(Reader& r, std::string& out) {
  const bool quoted = r.take('<');
  const std::size_t begin = r.at;
  while (!r.done() && isNameLetter(r.peek(), quoted)) ++r.at;
  out = std::string(r.text.substr(begin, r.at - begin));
  return out.size() >= 3 && (!quoted || r.take('>'));
}

// [+|-]h[:mm[:ss]] in seconds, with the sign written; at most maxHours hours.
bool signedTime(Reader& r, std::size_t hourDigits, int maxHours, int& seconds) {
  const int sign = r.take('-') ? -1 : (r.take('+'), 1);
  int h = 0, m = 0, s = 0;
  if (!r.number(hourDigits, h) || h > maxHours) return false;
  if (r.take(':')) {
    if (!r.twoDigits(m) || m >= 60) return false;
    if (r.take(':') && (!r.twoDigits(s) || s >= 60)) return false;
  }
  seconds = sign * (h * SecondsPerHour + m * SecondsPerMinute + s);
  return true;
}

// Jn, n or Mm.w.d, then an optional /time.
bool changeDay(Reader& r, PosixChangeDay& out) {
  out = {};
  if (r.take('J')) {
    out.form = PosixChangeDay::Form::Julian;
    if (!r.number(3, out.day) || out.day < 1 || out.day > 365) return false;
  } else if (r.take('M')) {
    out.form = PosixChangeDay::Form::MonthWeekDay;
    if (!r.number(2, out.month) || out.month < 1 || out.month > 12 || !r.take('.') ||
        !r.number(1, out.week) || out.week < 1 || out.week > 5 || !r.take('.') ||
        !r.number(1, out.day) || out.day > 6) {
      return false;
    }
  } else {
    out.form = PosixChangeDay::Form::ZeroBased;
    if (!r.number(3, out.day) || out.day > 365) return false;
  }
  out.time = DefaultChangeTime;
  return !r.take('/') || signedTime(r, 3, MaxTransitionHours, out.time);
}

sys_days dayOf(const PosixChangeDay& c, year y) {
  const sys_days january1{y / January / 1};
  switch (c.form) {
    case PosixChangeDay::Form::Julian:
      return january1 + days{c.day - 1 + (y.is_leap() && c.day >= 60 ? 1 : 0)};
    case PosixChangeDay::Form::ZeroBased:
      return january1 + days{c.day};  // day 365 of a common year is the next January 1
    case PosixChangeDay::Form::MonthWeekDay:
      break;
  }
  const month m{static_cast<unsigned>(c.month)};
  const weekday d{static_cast<unsigned>(c.day)};
  if (c.week == 5) return sys_days{y / m / d[last]};
  return sys_days{y / m / d[static_cast<unsigned>(c.week)]};  // weeks 1..4 are in every month
}

struct Change {
  sys_seconds instant;
  bool toDaylight;
};

// The rule's changes in the four years from the one before the instant's: enough to hold the
// last change at or before it and the next one after it, though a change may fall a week into
// the next or the previous year (J365/167, 0/-167). In order; at one instant an end before a
// start, so that a rule with daylight time all year stays in it.
std::array<Change, 8> changesAround(const PosixTz& rule, sys_seconds instant) {
  const sys_days day = std::clamp(floor<days>(instant), FirstRuleDay, LastRuleDay);
  const year y = year_month_day{day}.year();
  std::array<Change, 8> out{};
  for (int i = 0; i < 4; ++i) {
    const year each = y + years{i - 1};
    out[2 * i] = {sys_seconds{dayOf(rule.starts, each)} +
                      seconds{rule.starts.time - rule.standard.utcOffset},
                  true};
    out[2 * i + 1] = {sys_seconds{dayOf(rule.ends, each)} +
                          seconds{rule.ends.time - rule.daylight->utcOffset},
                      false};
  }
  std::sort(out.begin(), out.end(), [](const Change& a, const Change& b) {
    return a.instant < b.instant || (a.instant == b.instant && !a.toDaylight && b.toDaylight);
  });
  return out;
}

bool daylightAmong(const std::array<Change, 8>& changes, sys_seconds instant) {
  // Before the first change, the time it changes from: a rule's changes alternate.
  bool daylight = !changes.front().toDaylight;
  for (const Change& c : changes) {
    if (c.instant > instant) break;
    daylight = c.toDaylight;
  }
  return daylight;
}

}  // namespace

bool parsePosixTz(std::string_view text, PosixTz& out) {
  Reader r{text};
  PosixTz rule;
  int west = 0;
  if (!name(r, rule.standard.abbreviation) ||
      !signedTime(r, 2, MaxOffsetHours, west)) {
    return false;
  }
  rule.standard.utcOffset = -west;
  if (!r.done()) {
    PosixLocalTime daylight{"", rule.standard.utcOffset + DefaultSaving};
    if (!name(r, daylight.abbreviation)) return false;
    if (!r.done() && r.peek() != ',') {
      if (!signedTime(r, 2, MaxOffsetHours, west)) return false;
      daylight.utcOffset = -west;
    }
    rule.daylight = daylight;
    rule.starts = UnitedStatesStart;
    rule.ends = UnitedStatesEnd;
    if (r.take(',') && (!changeDay(r, rule.starts) || !r.take(',') ||
                        !changeDay(r, rule.ends))) {
      return false;
    }
  }
  if (!r.done()) return false;
  out = rule;
  return true;
}

bool daylightAt(const PosixTz& rule, sys_seconds instant) {
  return rule.daylight && daylightAmong(changesAround(rule, instant), instant);
}

const PosixLocalTime& localTimeAt(const PosixTz& rule, sys_seconds instant) {
  return daylightAt(rule, instant) ? *rule.daylight : rule.standard;
}

std::optional<sys_seconds> nextChange(const PosixTz& rule, sys_seconds instant) {
  if (!rule.daylight) return std::nullopt;
  const std::array<Change, 8> changes = changesAround(rule, instant);
  const bool daylight = daylightAmong(changes, instant);
  // The last change of the four years is not looked at: the next year's first may fall at the
  // same instant and undo it. The next change after the instant is a year's changes earlier.
  for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
    // At one instant the last of its changes decides.
    if (changes[i].instant <= instant || changes[i + 1].instant == changes[i].instant) continue;
    if (changes[i].toDaylight != daylight) return changes[i].instant;
  }
  return std::nullopt;  // a year's changes after it and none took effect: daylight time all year
}

}  // namespace tavrel_almanac
