// The clock the tool shows times on: a fixed UTC offset, or a zone of the IANA time zone
// database, whose offset is looked up for each instant (daylight saving, local mean time).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace tavrel_cli {

struct Site;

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
  // for an unknown name (with the nearest names) or a database that cannot be read.
  static bool ofZone(const std::string& name, Clock& out, std::string& error);

  bool isZone() const { return zone_ != nullptr; }
  // "Europe/London" (the name asked for), or "UTC-04:00".
  const std::string& name() const { return name_; }
  // The zone's own name when the name asked for is a link to it (US/Eastern: America/New_York).
  std::string canonicalName() const;

  Offset at(std::chrono::sys_seconds instant) const;
  // The instants in [from, to) where the offset changes, with the offset from then on.
  std::vector<std::pair<std::chrono::sys_seconds, Offset>> changes(
      std::chrono::sys_seconds from, std::chrono::sys_seconds to) const;

 private:
  const date::time_zone* zone_ = nullptr;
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

// "+09:00"; "+09:18:59" when the offset has seconds (local mean time).
std::string offsetText(int seconds);

// The zone's principal place from the time zone database's zone1970.tab (or zone.tab, which
// also lists the zones that share another's rules since 1970); false with one line in `error`
// if the zone has none there.
bool principalPlace(const Clock& clock, Site& site, std::string& error);

}  // namespace tavrel_cli
