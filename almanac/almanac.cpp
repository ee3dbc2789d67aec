/*
 * Gathers the twilights, Moon times and phases of one local date, as the chosen kinds ask. The
 * constructor searches out the phases once for the whole range; on() then turns a date into the
 * stretches the clock reads as that date, hands them to the Sun and Moon searches, and picks the
 * phases whose local date matches. The clock is held by reference, so it must outlive the almanac.
 */
#include "almanac/almanac.h"

#include "almanac/calendar.h"
#include "almanac/date_spans.h"

namespace tavrel_almanac {

using std::chrono::seconds;
using std::chrono::sys_seconds;

sys_seconds clockMidnight(long oleDay, const Clock& clock) {
  const std::vector<Span> spans = spansOf(oleDay, clock);
  if (!spans.empty()) return spans.front().from;
  // a skipped date: where the clock jumped over it
  const sys_seconds reading{sysDaysOf(oleDay)};
  return reading - seconds{clock.at(reading).seconds};
}

AgeMark ageMark(double before, double after) {
  if (after < before) return AgeMark::NewMoon;
  if (before < 14.7 && after >= 14.7) return AgeMark::FullMoon;
  return AgeMark::None;
}

Almanac::Almanac(long first, long last, const Site& site, const Clock& clock,
                 const AlmanacKinds& kinds)
    : site_(site), clock_(clock), kinds_(kinds) {
  if (kinds_.phases) {
    // Midnight of last + 2 is the end of day last + 1, so the search covers one whole day beyond
    // either end.
    phases_ = moonPhases(clockMidnight(first - 1, clock), clockMidnight(last + 2, clock));
  }
}

AlmanacDay Almanac::on(long date) const {
  AlmanacDay a{};
  a.twilight = Stays::Crosses;
  a.moon.stays = Stays::Crosses;
  const std::vector<Span> spans = spansOf(date, clock_);
  if (spans.empty()) return a;
  const SunSite site{site_.longitude, site_.latitude};
  if (kinds_.twilight) {
    const SunAltitude altitude = twilightAltitude(kinds_.twilightKind);
    for (const Crossing& c : sunCrossings(spans, site, altitude)) {
      (c.rising ? a.dawns : a.dusks).push_back(c.at);
    }
    if (kinds_.transit) a.noons = sunTransits(spans, site);
    // With no crossing the Sun keeps to one side of the altitude, so one sample tells which.
    if (a.dawns.empty() && a.dusks.empty()) {
      a.twilight = sunAbove(middleOf(spans), site, altitude) >= 0 ? Stays::Above : Stays::Below;
    }
  }
  if (kinds_.moon) a.moon = moonTimes(spans, site.longitude, site.latitude);
  for (const PhaseInstant& p : phases_) {
    if (readingOf(clock_, p.instant).date == date) a.phases.push_back(p);
  }
  return a;
}

}  // namespace tavrel_almanac
