// The clock the tool shows times on: a fixed UTC offset, or a zone of the IANA time zone
// database, whose offset is looked up for each instant (daylight saving, local mean time), or a
// TZ rule of its own ("CET-1CEST,M3.5.0,M10.5.0/3", as the TZ environment variable may hold).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace tavrel_almanac {

struct Site;
struct PosixTz;

// The offset from UTC in force at an instant, and its abbreviation ("BST", "+0545"; for a
// fixed offset "UTC-04:00").
struct Offset {
  int seconds;
  std::string abbreviation;
  bool daylightSaving;  // summer time (or any saving) in force
};

class Clock {
 public:
  // A fixed offset east of UTC, in minutes.
  static Clock fixedOffset(int minutes);
  // A zone of the time zone database by name (Europe/London); false with one line in `error`
  // for an unknown name (with the nearest names) or a database that cannot be read. The name
  // "local" is the computer's zone, as computerZone gives it.
  static bool ofZone(const std::string& name, Clock& out, std::string& error);
  // A TZ rule as a clock of its own ("JST-9", "EST5EDT,M3.2.0,M11.1.0"; see posix_tz.h);
  // false, and `out` untouched, for text that is not one.
  static bool ofRule(const std::string& text, Clock& out);
  // The zone the computer's clock is on, as the C library and `date` take it:
  //  - the TZ environment variable, when set and not empty: a zone of the database
  //    ("Europe/Berlin", ":Asia/Tokyo" with the C library's leading colon, or a path under a
  //    zoneinfo folder), else a TZ rule ("JST-9");
  //  - else the system's zone: on Linux the zone /etc/localtime links to under zoneinfo, else
  //    the one /etc/timezone names, else UTC (a system without either keeps UTC); on Windows
  //    the zone of the system's settings, by CLDR's table of Windows' names in
  //    tzdata\windowsZones.xml.
  // False with one line in `error` when TZ, or the system's files, name neither a zone nor a
  // rule; `out` is then UTC, the clock the C library reads such a value as, so that a caller
  // may print `error` as a warning and go on.
  static bool computerZone(Clock& out, std::string& error);

  // A zone or a rule: the offset changes, and each has an abbreviation.
  bool isZone() const { return zone_ != nullptr || rule_ != nullptr; }
  // "Europe/London" (the name asked for; the computer's zone by its own name), "UTC-04:00",
  // or a rule's text ("JST-9").
  const std::string& name() const { return name_; }
  // The zone's own name when the name asked for is a link to it (US/Eastern: America/New_York).
  std::string canonicalName() const;

  Offset at(std::chrono::sys_seconds instant) const;
  // The instants in [from, to) where the offset changes, with the offset from then on.
  std::vector<std::pair<std::chrono::sys_seconds, Offset>> changes(
      std::chrono::sys_seconds from, std::chrono::sys_seconds to) const;

 private:
  // ofZone without the name "local".
  static bool ofDatabaseZone(const std::string& name, Clock& out, std::string& error);
  // UTC, named so, without the database.
  static Clock universal();

  const date::time_zone* zone_ = nullptr;
  // The rule from ruleFrom_ on: a zone's for the instants after its compiled file's last
  // transition (the file's footer, which the date library does not apply), or all of a clock
  // that is a rule (ruleFrom_ then the earliest instant).
  std::shared_ptr<const PosixTz> rule_;
  std::chrono::sys_seconds ruleFrom_{};
  int fixedSeconds_ = 0;
  std::string name_;
};

// An instant as the clock reads it.
struct ClockReading {
  long date;         // an OLE day
  long secondOfDay;  // seconds after that date's midnight
  Offset offset;     // in force at the instant
};
ClockReading readingOf(const Clock& clock, std::chrono::sys_seconds instant);

// An instant shown to the minute: the nearest minute, unless that lies on another date of the
// clock (the last half minute of a date), then the minute it is in; so no rounding moves an
// event off its date.
std::chrono::sys_seconds shownMinute(std::chrono::sys_seconds t, const Clock& clock);

// Digits only, at least one, value <= max; false for anything else (no sign, no spaces).
bool parseUnsigned(const std::string& text, long max, long& value);

// A UTC offset: Z, 0, +9, -5, +09:00, -03:30, +0545; from -14:00 to +14:00.
bool parseUtcOffset(const std::string& text, int& minutes);

// "+09:00"; "+09:18:59" when the offset has seconds (local mean time).
std::string offsetText(int seconds);

// The zone's principal place from the time zone database's zone1970.tab (or zone.tab, which
// also lists the zones that share another's rules since 1970); false with one line in `error`
// if the zone has none there.
bool principalPlace(const Clock& clock, Site& site, std::string& error);

}  // namespace tavrel_almanac
