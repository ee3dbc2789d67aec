// The table, CSV and JSON of the dates of the clock asked for: each date with the sunrise and
// sunset the library's days give on it.
#include "tavrel/report.h"

#include "tavrel/almanac.h"
#include "tavrel/calendar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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

std::string formatCells(const std::vector<std::string>& cells) {
  std::string s;
  for (const std::string& c : cells) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %-11s", c.c_str());
    s += buf;
  }
  return s;
}

std::string twilightNote(const Request& r) {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "Dawn and dusk: %s twilight (the Sun's centre %g degrees below the horizon); "
                "noon: the Sun's transit. Not the library's values.",
                twilightName(r.twilightKind), twilightDepth(r.twilightKind));
  return buf;
}

struct AlmanacNotes {
  bool allNight = false, never = false, otherDate = false, noMoon = false;
};

std::string moonCell(const MoonTime& t, const Clock& clock, bool abbreviate, AlmanacNotes& n) {
  if (t.found) return almanacClockText(t.instant, clock, abbreviate);
  n.noMoon = true;
  return "none";
}

std::string almanacCells(const AlmanacDay& a, const Request& r, bool abbreviate,
                         AlmanacNotes& n) {
  std::vector<std::string> cells;
  if (r.twilight) {
    for (const auto& [t, c] : {std::pair{a.dawn, SunCrossing::Dawn},
                               std::pair{a.noon, SunCrossing::Transit},
                               std::pair{a.dusk, SunCrossing::Dusk}}) {
      n.allNight = n.allNight || (t.state == SunTime::AllDay && c != SunCrossing::Transit);
      n.never = n.never || t.state == SunTime::Never;
      n.otherDate = n.otherDate || t.state == SunTime::OtherDate;
      cells.push_back(sunTimeText(t, c, r.clock, abbreviate, false));
    }
  }
  if (r.moon) {
    cells.push_back(moonCell(a.moonrise, r.clock, abbreviate, n));
    cells.push_back(moonCell(a.moonTransit, r.clock, abbreviate, n));
    cells.push_back(moonCell(a.moonset, r.clock, abbreviate, n));
  }
  std::string s = formatCells(cells);
  if (r.phases) {
    std::string phase;
    for (const PhaseInstant& p : a.phases) {
      phase += (phase.empty() ? "" : ", ") + std::string(phaseName(p.phase)) + " " +
               almanacClockText(p.instant, r.clock, abbreviate);
    }
    s += "  " + phase;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void printAlmanacNotes(TextWriter& out, const Request& r, const AlmanacNotes& n) {
  const double depth = twilightDepth(r.twilightKind);
  if (n.allNight) {
    out.printf("all night: the Sun stays less than %g degrees below the horizon all night: it "
               "never gets darker than %s twilight.\n", depth, twilightName(r.twilightKind));
  }
  if (n.never) {
    out.printf("never: the Sun stays more than %g degrees below the horizon all day (noon: it "
               "does not rise above it).\n", depth);
  }
  if (n.otherDate) {
    out.printf("- (dawn, dusk): the crossing nearest this date falls on the date before or "
               "after.\n");
  }
  if (n.noMoon) {
    out.printf("none (Moon): no moonrise, moonset or meridian passage on this date; the Moon "
               "comes about 50 minutes later each day, so about once a month a date has none.\n");
  }
}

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
  const Almanac almanac(r);
  std::string header;
  if (r.twilight) header += formatCells({"Dawn", "Noon", "Dusk"});
  if (r.moon) header += formatCells({"Moonrise", "Moon transit", "Moonset"});
  if (r.phases) header += "  Phase";
  while (!header.empty() && header.back() == ' ') header.pop_back();
  if (r.twilight) out.printf("%s\n", twilightNote(r).c_str());
  out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s%s\n", "Date", "Day", "Moon", "Sunrise",
             "Sunset", "Day length", header.c_str());
  AlmanacNotes notes;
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
    const std::string extra =
        almanac.any() ? almanacCells(almanac.on(d.date), r, abbreviate, notes) : "";
    out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s%s\n", dateText(d.date).c_str(),
               weekdayName(d.date), moonAge(d).c_str(), rise.c_str(), set.c_str(), length.c_str(),
               extra.c_str());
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
  printAlmanacNotes(out, r, notes);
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

std::string almanacCsvHeader(const Request& r) {
  std::string h;
  if (r.twilight) {
    const std::string kind = twilightName(r.twilightKind);
    h += "," + kind + "_dawn,sun_transit," + kind + "_dusk";
  }
  if (r.moon) h += ",moonrise,moon_transit,moonset";
  if (r.phases) h += ",phases";
  return h;
}

std::string moonIso(const MoonTime& t, const Clock& clock) {
  return t.found ? almanacIsoText(t.instant, clock) : "none";
}

std::string almanacCsv(const AlmanacDay& a, const Request& r) {
  std::string s;
  if (r.twilight) {
    s += "," + sunTimeText(a.dawn, SunCrossing::Dawn, r.clock, false, true) + "," +
         sunTimeText(a.noon, SunCrossing::Transit, r.clock, false, true) + "," +
         sunTimeText(a.dusk, SunCrossing::Dusk, r.clock, false, true);
  }
  if (r.moon) {
    s += "," + moonIso(a.moonrise, r.clock) + "," + moonIso(a.moonTransit, r.clock) + "," +
         moonIso(a.moonset, r.clock);
  }
  if (r.phases) {
    std::string phases;
    for (const PhaseInstant& p : a.phases) {
      phases += (phases.empty() ? "" : ";") + std::string(phaseName(p.phase)) + " " +
                almanacIsoText(p.instant, r.clock);
    }
    s += "," + phases;
  }
  return s;
}

std::string jsonText(const std::string& s) { return "\"" + s + "\""; }

// The almanac's fields, and every time of the date in the order they happen ("events"), as an
// almanac's daily page lists them.
std::string almanacJson(const AlmanacDay& a, const LocalDate& d, const Request& r) {
  std::vector<std::pair<std::chrono::sys_seconds, std::string>> events;
  const auto add = [&](std::chrono::sys_seconds t, const std::string& name) {
    events.emplace_back(t, "{\"event\": " + jsonText(name) + ", \"time\": " +
                               jsonText(almanacIsoText(t, r.clock)) + "}");
  };
  if (!d.sunrises.empty()) add(d.sunrises.front().instant, "sunrise");
  if (!d.sunsets.empty()) add(d.sunsets.front().instant, "sunset");
  std::string s;
  if (r.twilight) {
    const std::string kind = twilightName(r.twilightKind);
    const auto sun = [&](const SunTime& t, SunCrossing c, const std::string& name) {
      if (t.state == SunTime::At) add(t.instant, name);
      const std::string text = sunTimeText(t, c, r.clock, false, true);
      return text.empty() ? std::string("null") : jsonText(text);
    };
    s += ", \"twilight\": " + jsonText(kind) +
         ", \"dawn\": " + sun(a.dawn, SunCrossing::Dawn, kind + " dawn") +
         ", \"noon\": " + sun(a.noon, SunCrossing::Transit, "sun transit") +
         ", \"dusk\": " + sun(a.dusk, SunCrossing::Dusk, kind + " dusk");
  }
  if (r.moon) {
    const auto moon = [&](const MoonTime& t, const std::string& name) {
      if (!t.found) return std::string("null");
      add(t.instant, name);
      return jsonText(almanacIsoText(t.instant, r.clock));
    };
    s += ", \"moonrise\": " + moon(a.moonrise, "moonrise") +
         ", \"moonTransit\": " + moon(a.moonTransit, "moon transit") +
         ", \"moonset\": " + moon(a.moonset, "moonset");
  }
  if (r.phases) {
    std::string phases;
    for (const PhaseInstant& p : a.phases) {
      add(p.instant, phaseName(p.phase));
      phases += (phases.empty() ? "" : ", ") + std::string("{\"phase\": ") +
                jsonText(phaseName(p.phase)) + ", \"time\": " +
                jsonText(almanacIsoText(p.instant, r.clock)) + "}";
    }
    s += ", \"phases\": [" + phases + "]";
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::string list;
  for (const auto& e : events) list += (list.empty() ? "" : ", ") + e.second;
  return s + ", \"events\": [" + list + "]";
}

}  // namespace

bool printLocalCsv(TextWriter& out, const Request& r) {
  out.printf("date,weekday,time_zone,longitude,latitude,library_day,moon_age,"
             "sunrise,sunrise_raw,sunrise_library_day,sunset,sunset_raw,sunset_library_day,"
             "day_length,result,polar,"
             "other_sunrise,other_sunrise_raw,other_sunrise_library_day,"
             "other_sunset,other_sunset_raw,other_sunset_library_day%s\n",
             almanacCsvHeader(r).c_str());
  const std::string lon = rawNumber(r.site.longitude), lat = rawNumber(r.site.latitude);
  const Almanac almanac(r);
  LocalDates dates(r.firstDay, r.lastDay, r.site, r.clock);
  for (LocalDate d; dates.next(d);) {
    const std::string extra = almanac.any() ? almanacCsv(almanac.on(d.date), r) : "";
    out.printf("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d,%s,%s,%s%s\n", dateText(d.date).c_str(),
               weekdayName(d.date), r.clock.name().c_str(), lon.c_str(), lat.c_str(),
               dateText(d.main.oleDay).c_str(), moonAge(d).c_str(),
               csvEvent(d.sunrises, 0).c_str(), csvEvent(d.sunsets, 0).c_str(),
               dayLength(d).c_str(), d.main.result, polarWord(d.main.polar),
               csvEvent(d.sunrises, 1).c_str(), csvEvent(d.sunsets, 1).c_str(), extra.c_str());
  }
  return out.flush();
}

bool printLocalJson(TextWriter& out, const Request& r) {
  out.printf("{\"site\": {\"longitude\": %s, \"latitude\": %s, \"default\": %s}, "
             "\"timeZone\": \"%s\", \"dates\": \"local\", \"days\": [",
             rawNumber(r.site.longitude).c_str(), rawNumber(r.site.latitude).c_str(),
             r.site.isDefault ? "true" : "false", r.clock.name().c_str());
  const Almanac almanac(r);
  LocalDates dates(r.firstDay, r.lastDay, r.site, r.clock);
  for (LocalDate d; dates.next(d);) {
    const std::string length = dayLength(d);
    const char* polar = polarWord(d.main.polar);
    const std::string extra = almanac.any() ? almanacJson(almanac.on(d.date), d, r) : "";
    out.printf("%s\n  {\"date\": \"%s\", \"weekday\": \"%s\", \"libraryDay\": \"%s\", "
               "\"moonAge\": %s, \"sunrise\": %s, \"sunset\": %s, \"dayLength\": %s, "
               "\"result\": %d, \"polar\": %s, \"otherSunrise\": %s, \"otherSunset\": %s%s}",
               d.date == r.firstDay ? "" : ",", dateText(d.date).c_str(), weekdayName(d.date),
               dateText(d.main.oleDay).c_str(),
               d.main.haveMoonAge ? moonText(d.main.moonAge).c_str() : "null",
               jsonEvent(d.sunrises, 0).c_str(), jsonEvent(d.sunsets, 0).c_str(),
               length.empty() ? "null" : ("\"" + length + "\"").c_str(), d.main.result,
               *polar ? ("\"" + std::string(polar) + "\"").c_str() : "null",
               jsonEvent(d.sunrises, 1).c_str(), jsonEvent(d.sunsets, 1).c_str(), extra.c_str());
  }
  out.printf("\n]}\n");
  return out.flush();
}

}  // namespace tavrel_cli
