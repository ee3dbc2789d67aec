/*
 * Finds the twilights, noons, Moon times and phases of one clock date at a time, and writes
 * instants as clock, ISO or UTC text. The phases are searched for once, when the object is built,
 * and each date then picks its own from that list; the rest is computed anew per call. The request
 * is held by reference and read on later calls, so it must outlive the object.
 */
#include "tavrel/almanac.h"

#include "tavrel/calendar.h"
#include "tavrel/date_spans.h"
#include "tavrel/report.h"

namespace tavrel_cli {

using std::chrono::seconds;
using std::chrono::sys_seconds;

sys_seconds clockMidnight(long oleDay, const Clock& clock) {
  const std::vector<Span> spans = spansOf(oleDay, clock);
  if (!spans.empty()) return spans.front().from;
  // a skipped date: where the clock jumped over it
  const sys_seconds reading{sysDaysOf(oleDay)};
  // The offset is looked up at the local midnight read as if it were UTC, then subtracted to make
  // that reading an instant.
  return reading - seconds{clock.at(reading).seconds};
}

// At 23:59:40 the nearest minute is 00:00 of the next date, so 23:59 is returned. If the start of
// the minute is on another date too, t stays unrounded.
sys_seconds shownMinute(sys_seconds t, const Clock& clock) {
  const long date = readingOf(clock, t).date;
  const sys_seconds nearest = std::chrono::round<std::chrono::minutes>(t);
  if (readingOf(clock, nearest).date == date) return nearest;
  const sys_seconds within = std::chrono::floor<std::chrono::minutes>(t);
  return readingOf(clock, within).date == date ? within : t;
}

std::string almanacClockText(sys_seconds t, const Clock& clock, bool abbreviate) {
  const ClockReading local = readingOf(clock, shownMinute(t, clock));
  std::string s = clockText(local.secondOfDay);
  if (abbreviate) s += " " + local.offset.abbreviation;
  return s;
}

std::string almanacIsoText(sys_seconds t, const Clock& clock) {
  return isoText(readingOf(clock, shownMinute(t, clock)));
}

std::string utcText(sys_seconds t) {
  const DateAndSecond d = dateAndSecond(oleSecondsOf(t));
  char buf[40];
  std::snprintf(buf, sizeof buf, "T%02ld:%02ld:%02ldZ", d.second / 3600, d.second / 60 % 60,
                d.second % 60);
  return dateText(d.date) + buf;
}

Almanac::Almanac(const Request& request) : r_(request) {
  if (r_.phases) {
    // The upper bound is the midnight that ends the day after the last date, hence + 2.
    phases_ = moonPhases(clockMidnight(r_.firstDay - 1, r_.clock),
                         clockMidnight(r_.lastDay + 2, r_.clock));
  }
}

bool Almanac::any() const { return r_.twilight || r_.moon || r_.phases; }

const std::vector<PhaseInstant>& Almanac::phases() const { return phases_; }

AlmanacDay Almanac::on(long date) const {
  AlmanacDay a{};
  a.twilight = Stays::Crosses;
  a.moon.stays = Stays::Crosses;
  const std::vector<Span> spans = spansOf(date, r_.clock);
  // A date the clock skipped keeps empty lists and Crosses; middleOf below needs a stretch to work
  // on.
  if (spans.empty()) return a;
  const SunSite site{r_.site.longitude, r_.site.latitude};
  if (r_.twilight) {
    const SunAltitude altitude = twilightAltitude(r_.twilightKind);
    for (const Crossing& c : sunCrossings(spans, site, altitude)) {
      (c.rising ? a.dawns : a.dusks).push_back(c.at);
    }
    a.noons = sunTransits(spans, site);
    // Without a crossing the Sun stays on one side of the altitude, so one sample in the middle of
    // the date decides which.
    if (a.dawns.empty() && a.dusks.empty()) {
      a.twilight = sunAbove(middleOf(spans), site, altitude) >= 0 ? Stays::Above : Stays::Below;
    }
  }
  if (r_.moon) a.moon = moonTimes(spans, site.longitude, site.latitude);
  for (const PhaseInstant& p : phases_) {
    // The exact instant decides the date, not the rounded minute.
    if (readingOf(r_.clock, p.instant).date == date) a.phases.push_back(p);
  }
  return a;
}

}  // namespace tavrel_cli
