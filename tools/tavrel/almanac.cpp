#include "tavrel/almanac.h"

#include "tavrel/calendar.h"
#include "tavrel/local_dates.h"
#include "tavrel/report.h"

namespace tavrel_cli {

using std::chrono::seconds;
using std::chrono::sys_seconds;

sys_seconds clockMidnight(long oleDay, const Clock& clock) {
  const sys_seconds reading{sysDaysOf(oleDay)};
  const sys_seconds first = reading - seconds{clock.at(reading).seconds};
  return reading - seconds{clock.at(first).seconds};
}

namespace {

// To the nearest minute: the new values are not the library's and carry no raw time.
sys_seconds nearestMinute(sys_seconds t) {
  return std::chrono::round<std::chrono::minutes>(t);
}

}  // namespace

std::string almanacClockText(sys_seconds t, const Clock& clock, bool abbreviate) {
  const ClockReading local = readingOf(clock, nearestMinute(t));
  std::string s = clockText(local.secondOfDay);
  if (abbreviate) s += " " + local.offset.abbreviation;
  return s;
}

std::string almanacIsoText(sys_seconds t, const Clock& clock) {
  return isoText(readingOf(clock, nearestMinute(t)));
}

std::string sunTimeText(const SunTime& t, SunCrossing crossing, const Clock& clock,
                        bool abbreviate, bool iso) {
  switch (t.state) {
    case SunTime::At:
      return iso ? almanacIsoText(t.instant, clock) : almanacClockText(t.instant, clock, abbreviate);
    case SunTime::AllDay: return crossing == SunCrossing::Transit ? "" : "all night";
    case SunTime::Never: return "never";
    case SunTime::OtherDate: return "-";
  }
  return "";
}

Almanac::Almanac(const Request& request) : r_(request) {
  if (r_.phases) {
    phases_ = moonPhases(clockMidnight(r_.firstDay - 1, r_.clock),
                         clockMidnight(r_.lastDay + 2, r_.clock));
  }
}

bool Almanac::any() const { return r_.twilight || r_.moon || r_.phases; }

const std::vector<PhaseInstant>& Almanac::phases() const { return phases_; }

AlmanacDay Almanac::on(long date) const {
  AlmanacDay a{};
  const double lon = r_.site.longitude, lat = r_.site.latitude;
  if (r_.twilight) {
    const double depth = twilightDepth(r_.twilightKind);
    a.dawn = sunTimeOn(date, lon, lat, r_.clock, SunCrossing::Dawn, depth);
    a.noon = sunTimeOn(date, lon, lat, r_.clock, SunCrossing::Transit, depth);
    a.dusk = sunTimeOn(date, lon, lat, r_.clock, SunCrossing::Dusk, depth);
  }
  const sys_seconds from = clockMidnight(date, r_.clock), to = clockMidnight(date + 1, r_.clock);
  if (r_.moon) {
    const MoonDay moon(from, to, lon, lat);
    a.moonrise.found = moon.crossing(MoonCrossing::Rise, a.moonrise.instant);
    a.moonTransit.found = moon.crossing(MoonCrossing::Transit, a.moonTransit.instant);
    a.moonset.found = moon.crossing(MoonCrossing::Set, a.moonset.instant);
  }
  for (const PhaseInstant& p : phases_) {
    if (p.instant >= from && p.instant < to) a.phases.push_back(p);
  }
  return a;
}

}  // namespace tavrel_cli
