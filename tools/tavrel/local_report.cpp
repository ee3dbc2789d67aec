// The table, CSV and JSON of the dates of the clock asked for: each date with the sunrise and
// sunset the library's days give on it.
#include "tavrel/report.h"

#include "tavrel/calendar.h"

#include <string>

namespace tavrel_cli {
namespace {

const char* polarWord(Polar p) {
  return p == Polar::Day ? "day" : p == Polar::Night ? "night" : "";
}

// What the library's day holding the date says when the date has no event of a kind.
enum class Missing { None, PolarDay, PolarNight, NoSunset, NotGiven, Failed };

Missing missingSunrise(const LocalDate& d) {
  if (!d.sunrises.empty()) return Missing::None;
  const DayRow& m = d.main;
  if (m.result != 1 && !m.haveSunrise) {
    return m.polar == Polar::Day     ? Missing::PolarDay
           : m.polar == Polar::Night ? Missing::PolarNight
                                     : Missing::Failed;
  }
  return Missing::NotGiven;
}

Missing missingSunset(const LocalDate& d) {
  if (!d.sunsets.empty()) return Missing::None;
  const DayRow& m = d.main;
  if (m.result == 1) return Missing::NotGiven;
  if (m.haveSunrise) return Missing::NoSunset;
  return m.polar == Polar::Day ? Missing::PolarDay
         : m.polar == Polar::Night ? Missing::PolarNight
                                   : Missing::Failed;
}

bool isWord(Missing m) {
  return m == Missing::PolarDay || m == Missing::PolarNight || m == Missing::Failed;
}

// Daylight from the date's sunrise to the sunset that follows it, in elapsed time (a change of
// the clock between them does not count).
std::string dayLength(const LocalDate& d) {
  if (d.hasNextSunset) {
    return clockText((d.nextSunset.instant - d.sunrises.front().instant).count());
  }
  const Missing m = missingSunrise(d);
  if (m == Missing::PolarDay && d.sunsets.empty()) return "24:00";
  if (m == Missing::PolarNight && d.sunsets.empty()) return "00:00";
  return "";
}

std::string moonAge(const LocalDate& d) { return d.main.haveMoonAge ? moonText(d.main.moonAge) : ""; }

}  // namespace

bool printLocalTable(TextWriter& out, const Request& r) {
  const bool abbreviate = r.clock.isZone() && offsetChangesWithin(r.clock, r.firstDay, r.lastDay);
  std::string clock = r.clock.name();
  if (r.clock.isZone() && !abbreviate) {
    // one offset throughout: named once here
    const Offset o = r.clock.at(std::chrono::sys_seconds{sysDaysOf(r.firstDay)});
    clock += " (" + o.abbreviation + ", UTC" + offsetText(o.seconds) + ")";
  }
  out.printf("Site %s. Dates and times of %s.\n", siteText(r.site).c_str(), clock.c_str());
  out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s\n", "Date", "Day", "Moon", "Sunrise", "Sunset",
             "Day length");
  bool anyTwo = false, anyNotGiven = false, anyNone = false, anyEdge = false;
  const auto shown = [&](const std::vector<Event>& events) {
    const Event& e = events.front();
    std::string s = clockText(e.secondOfDay);
    if (abbreviate) s += " " + e.offset.abbreviation;
    if (events.size() > 1) s += "*";
    anyTwo = anyTwo || events.size() > 1;
    return s;
  };
  LocalDates dates(r.firstDay, r.lastDay, r.site, r.clock);
  for (LocalDate d; dates.next(d);) {
    std::string rise, set;
    const Missing noRise = missingSunrise(d), noSet = missingSunset(d);
    if (noRise == Missing::None) {
      rise = shown(d.sunrises);
    } else if (isWord(noRise)) {
      rise = noRise == Missing::PolarDay     ? "polar day"
             : noRise == Missing::PolarNight ? "polar night"
                                             : "none";
      anyNone = anyNone || noRise == Missing::Failed;
    } else {
      rise = "-";
      anyNotGiven = true;
    }
    if (noSet == Missing::None) {
      set = shown(d.sunsets);
    } else if (noSet == Missing::NoSunset) {
      set = "no sunset";
      anyEdge = true;
    } else if (!(isWord(noSet) && isWord(noRise))) {  // else the words stand for both
      set = "-";
      anyNotGiven = true;
    }
    std::string length = dayLength(d);
    if (length.empty()) length.assign(1, '-');
    out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s\n", dateText(d.date).c_str(),
               weekdayName(d.date), moonAge(d).c_str(), rise.c_str(), set.c_str(), length.c_str());
  }
  if (anyTwo) {
    out.printf("*: two of the library's days give this date's sunrise or sunset; shown is the one "
               "it gives within its own UTC+9 day (--csv and --json give both).\n");
  }
  if (anyNotGiven) {
    out.printf("-: none of the library's days gives a sunrise or sunset on this date: those "
               "around it fall on the dates before and after.\n");
  }
  if (anyEdge) {
    out.printf("no sunset: the Sun rose, then stayed up or down past the day (the edge of a "
               "polar season).\n");
  }
  if (anyNone) out.printf("none: no sunrise or sunset that day.\n");
  return out.flush();
}

namespace {

// time, raw value and library day of an event, or three empty cells
std::string csvEvent(const std::vector<Event>& events, std::size_t i) {
  if (events.size() <= i) return ",,";
  const Event& e = events[i];
  return isoText(e) + "," + rawNumber(e.raw) + "," + dateText(e.libraryDay);
}

std::string jsonEvent(const std::vector<Event>& events, std::size_t i) {
  if (events.size() <= i) return "null";
  const Event& e = events[i];
  return "{\"time\": \"" + isoText(e) + "\", \"raw\": " + rawNumber(e.raw) +
         ", \"libraryDay\": \"" + dateText(e.libraryDay) + "\"}";
}

}  // namespace

bool printLocalCsv(TextWriter& out, const Request& r) {
  out.printf("date,weekday,time_zone,longitude,latitude,library_day,moon_age,"
             "sunrise,sunrise_raw,sunrise_library_day,sunset,sunset_raw,sunset_library_day,"
             "day_length,result,polar,"
             "other_sunrise,other_sunrise_raw,other_sunrise_library_day,"
             "other_sunset,other_sunset_raw,other_sunset_library_day\n");
  const std::string lon = rawNumber(r.site.longitude), lat = rawNumber(r.site.latitude);
  LocalDates dates(r.firstDay, r.lastDay, r.site, r.clock);
  for (LocalDate d; dates.next(d);) {
    out.printf("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d,%s,%s,%s\n", dateText(d.date).c_str(),
               weekdayName(d.date), r.clock.name().c_str(), lon.c_str(), lat.c_str(),
               dateText(d.main.oleDay).c_str(), moonAge(d).c_str(),
               csvEvent(d.sunrises, 0).c_str(), csvEvent(d.sunsets, 0).c_str(),
               dayLength(d).c_str(), d.main.result, polarWord(d.main.polar),
               csvEvent(d.sunrises, 1).c_str(), csvEvent(d.sunsets, 1).c_str());
  }
  return out.flush();
}

bool printLocalJson(TextWriter& out, const Request& r) {
  out.printf("{\"site\": {\"longitude\": %s, \"latitude\": %s, \"default\": %s}, "
             "\"timeZone\": \"%s\", \"dates\": \"local\", \"days\": [",
             rawNumber(r.site.longitude).c_str(), rawNumber(r.site.latitude).c_str(),
             r.site.isDefault ? "true" : "false", r.clock.name().c_str());
  LocalDates dates(r.firstDay, r.lastDay, r.site, r.clock);
  for (LocalDate d; dates.next(d);) {
    const std::string length = dayLength(d);
    const char* polar = polarWord(d.main.polar);
    out.printf("%s\n  {\"date\": \"%s\", \"weekday\": \"%s\", \"libraryDay\": \"%s\", "
               "\"moonAge\": %s, \"sunrise\": %s, \"sunset\": %s, \"dayLength\": %s, "
               "\"result\": %d, \"polar\": %s, \"otherSunrise\": %s, \"otherSunset\": %s}",
               d.date == r.firstDay ? "" : ",", dateText(d.date).c_str(), weekdayName(d.date),
               dateText(d.main.oleDay).c_str(),
               d.main.haveMoonAge ? moonText(d.main.moonAge).c_str() : "null",
               jsonEvent(d.sunrises, 0).c_str(), jsonEvent(d.sunsets, 0).c_str(),
               length.empty() ? "null" : ("\"" + length + "\"").c_str(), d.main.result,
               *polar ? ("\"" + std::string(polar) + "\"").c_str() : "null",
               jsonEvent(d.sunrises, 1).c_str(), jsonEvent(d.sunsets, 1).c_str());
  }
  out.printf("\n]}\n");
  return out.flush();
}

}  // namespace tavrel_cli
