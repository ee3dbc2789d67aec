// The table and CSV of the dates of the clock asked for: each date with its sunrises and
// sunsets (see local_dates.h) and, when asked, the almanac's other times.
#include "tavrel/local_report.h"

#include "tavrel/format.h"

#include "almanac/calendar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace tavrel_cli {

using namespace tavrel_almanac;

namespace {

using std::chrono::sys_seconds;

// True for the absences whose word describes the whole day and so stands for both the sunrise and
// the sunset column. NoSunset is left out because printLocalTable gives it a text of its own; what
// remains is shown as a dash.
bool isWord(Absence a) {
  return a == Absence::PolarDay || a == Absence::PolarNight || a == Absence::Failed;
}

// Daylight from the date's sunrise to the sunset that follows it, in elapsed time (a change of
// the clock between them does not count).
std::string dayLength(const DateRow& d) { return dayLengthText(d.dayLength); }

// Without a moon age the text is empty: blank padding in the table, an empty field in the CSV.
std::string moonAge(const DateRow& d) {
  return d.main.haveMoonAge ? moonText(d.main.moonAge) : "";
}

// Each cell is two spaces and the text padded to 11, so 13 columns wide; the header and the rows
// both go through here, which lines them up. Longer text widens its cell, up to the 63 characters
// the buffer holds.
std::string formatCells(const std::vector<std::string>& cells) {
  std::string s;
  for (const std::string& c : cells) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %-11s", c.c_str());
    s += buf;
  }
  return s;
}

// The %g prints a whole number of degrees without decimals, so a depth of 6 reads "6" and not
// "6.000000".
std::string twilightNote(const Request& r) {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "Dawn and dusk: %s twilight (the Sun's centre %g degrees below the horizon); "
                "noon: the Sun's transit. Not the library's values.",
                twilightName(r.twilightKind), twilightDepth(r.twilightKind));
  return buf;
}

// The marks and words the table used, each explained once under it.
struct Notes {
  // Each flag is raised where its mark or word is put into a row and is never lowered again, so
  // after the last row the set says exactly which explanations printNotes owes the reader.
  bool model = false, more = false, otherDates = false, noSunset = false, none = false;
  bool allNight = false, never = false, noTwilight = false, noTransit = false;
  bool moonStays = false, noMoon = false;
};

// The first of a kind of almanac time, marked + when the date has more; or `absent`.
template <typename Absent>
std::string firstOf(const std::vector<sys_seconds>& times, const Clock& clock, bool abbreviate,
                    Absent absent, Notes& n) {
  // The absent callback runs only when there is no time to show. It raises a note flag as well as
  // giving the word, so calling it early would explain a word the table never printed.
  if (times.empty()) return absent();
  n.more = n.more || times.size() > 1;
  return almanacClockText(times.front(), clock, abbreviate) + (times.size() > 1 ? "+" : "");
}

// Both dawn and dusk use this word when they are empty. The dash is for a date on which the Sun
// does cross the twilight depth, but not in the direction of the empty column, so the other column
// may still hold a time.
std::string twilightWord(const DateRow& a, Notes& n) {
  if (a.twilight == Stays::Above) {
    n.allNight = true;
    return "all night";
  }
  if (a.twilight == Stays::Below) {
    n.never = true;
    return "never";
  }
  n.noTwilight = true;
  return "-";
}

// Unlike the twilight word, this takes only the Moon's state, and it serves moonrise and moonset
// alike; a missing transit goes through noTransit instead.
std::string moonWord(Stays moon, Notes& n) {
  if (moon != Stays::Crosses) {
    n.moonStays = true;
    return moon == Stays::Above ? "stays up" : "stays down";
  }
  n.noMoon = true;
  return "-";
}

// Builds the right-hand part of a row in the same column order as the header in printLocalTable:
// dawn, noon, dusk, then moonrise, transit, moonset, then phases. The two must change together, or
// times would stand under the wrong headings.
std::string almanacCells(const DateRow& a, const Request& r, bool abbreviate, Notes& n) {
  std::vector<std::string> cells;
  const auto noTransit = [&] {
    n.noTransit = true;
    return std::string("-");
  };
  if (r.twilight) {
    const auto word = [&] { return twilightWord(a, n); };
    cells.push_back(firstOf(a.dawns, r.clock, abbreviate, word, n));
    cells.push_back(firstOf(a.noons, r.clock, abbreviate, noTransit, n));
    cells.push_back(firstOf(a.dusks, r.clock, abbreviate, word, n));
  }
  if (r.moon) {
    const auto word = [&] { return moonWord(a.moon, n); };
    cells.push_back(firstOf(a.moonrises, r.clock, abbreviate, word, n));
    cells.push_back(firstOf(a.moonTransits, r.clock, abbreviate, noTransit, n));
    cells.push_back(firstOf(a.moonsets, r.clock, abbreviate, word, n));
  }
  std::string s = formatCells(cells);
  if (r.phases) {
    std::string phase;
    for (const PhaseInstant& p : a.phases) {
      phase += (phase.empty() ? "" : ", ") + std::string(phaseName(p.phase)) + " " +
               almanacClockText(p.instant, r.clock, abbreviate);
    }
    // The phase column comes last and has no fixed width. On a date without a phase this adds just
    // two spaces, which the loop below strips together with the padding of the last cell.
    s += "  " + phase;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void printNotes(TextWriter& out, const Request& r, const Notes& n) {
  if (n.model) {
    out.printf("*: from the library's solar model, to the second: no day of the library gives "
               "this event on this date within a minute (its search from 06:00 or 18:00 UTC+9 "
               "found another date's event, or one a sidereal turn off); --library-values shows "
               "the library's values alone.\n");
  }
  // The plus sign means different things in the two modes: with the library's values the shown
  // event is the one order() in local_dates.cpp prefers, otherwise it is the earliest. The dash
  // below is split in the same way.
  if (n.more && r.libraryValues) {
    out.printf("+: two of the library's days give this date's sunrise or sunset; shown is the "
               "one it gives within its own UTC+9 day (--csv and --json give both).\n");
  } else if (n.more) {
    out.printf("+: the first of more than one on this date (--csv and --json give every one).\n");
  }
  if (n.otherDates && r.libraryValues) {
    out.printf("-: none of the library's days gives a sunrise or sunset on this date: those "
               "around it fall on the dates before and after.\n");
  } else if (n.otherDates) {
    out.printf("-: none on this date: the Sun stays up (or down) across midnight from one of "
               "the dates either side.\n");
  }
  if (n.noSunset) {
    out.printf("no sunset: the Sun rose, then stayed up or down past the day (the edge of a "
               "polar season).\n");
  }
  if (n.none) out.printf("none: no sunrise or sunset that day.\n");
  // Used by the three twilight notes only. Their flags come from twilightWord, which runs only
  // when twilight was asked for, so the depth is the one the rows were made with.
  const double depth = twilightDepth(r.twilightKind);
  if (n.allNight) {
    out.printf("all night: the Sun stays less than %g degrees below the horizon all date: it "
               "never gets darker than %s twilight.\n", depth, twilightName(r.twilightKind));
  }
  if (n.never) {
    out.printf("never: the Sun stays more than %g degrees below the horizon all date.\n", depth);
  }
  if (n.noTwilight) {
    out.printf("- (dawn, dusk): none on this date: the Sun crosses %g degrees below the horizon "
               "only the other way, and stays beyond it across midnight.\n", depth);
  }
  if (n.noTransit) {
    out.printf("- (noon, Moon transit): no meridian passage on this date (the Moon's comes "
               "about 50 minutes later each day and skips a date about once a month).\n");
  }
  if (n.moonStays) {
    out.printf("stays up, stays down: the Moon stays above or below the horizon the whole "
               "date.\n");
  }
  if (n.noMoon) {
    out.printf("- (Moon): none of this kind on this date, the one before on an earlier date and "
               "the next on a later one: the Moon rises and sets about 50 minutes later each day "
               "(at high latitudes it also stays up or down for days).\n");
  }
}

}  // namespace

// Writes the heading, one row a date as DateRows yields it, and then the notes. The notes have to
// come last because their flags are complete only after the final row.
bool printLocalTable(TextWriter& out, const Request& r) {
  // If a zone's offset changes in the range, each time carries its own abbreviation, since the
  // same reading can mean two different instants. Otherwise the heading names the offset once and
  // the times stay short.
  const bool abbreviate = r.clock.isZone() && offsetChangesWithin(r.clock, r.firstDay, r.lastDay);
  std::string clock = r.clock.name();
  if (r.clock.isZone() && !abbreviate) {
    // one offset throughout: named once here
    const Offset o = r.clock.at(std::chrono::sys_seconds{sysDaysOf(r.firstDay)});
    clock += " (" + o.abbreviation + ", UTC" + offsetText(o.seconds) + ")";
  }
  out.printf("Site %s. Dates and times of %s.\n", siteText(r.site).c_str(), clock.c_str());
  std::string header;
  if (r.twilight) header += formatCells({"Dawn", "Noon", "Dusk"});
  if (r.moon) header += formatCells({"Moonrise", "Moon transit", "Moonset"});
  if (r.phases) header += "  Phase";
  while (!header.empty() && header.back() == ' ') header.pop_back();
  if (r.twilight) out.printf("%s\n", twilightNote(r).c_str());
  out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s%s\n", "Date", "Day", "Moon", "Sunrise",
             "Sunset", "Day length", header.c_str());
  Notes notes;
  bool anySkipped = false;
  // Needs a non-empty list, which is why it is called only where the absence is None. The marks
  // follow the time in a fixed order: a modelled event on a date with two of its kind ends in
  // "*+".
  const auto shown = [&](const std::vector<Event>& events) {
    const Event& e = events.front();
    std::string s = clockText(e.secondOfDay);
    if (abbreviate) s += " " + e.offset.abbreviation;
    if (e.source == Source::Model) s += "*";
    if (events.size() > 1) s += "+";
    notes.model = notes.model || e.source == Source::Model;
    notes.more = notes.more || events.size() > 1;
    return s;
  };
  DateRows dates(rowRequestOf(r));
  for (DateRow d; dates.next(d);) {
    // A skipped date has no times to show, so its row is a sentence in place of the cells, and the
    // loop moves on before any note flag is touched.
    if (d.skipped) {
      out.printf("%-10s  %-3s  the clock skipped this date: it never read %s\n",
                 dateText(d.date).c_str(), weekdayName(d.date), dateText(d.date).c_str());
      anySkipped = true;
      continue;
    }
    std::string rise, set;
    if (d.noSunrise == Absence::None) {
      rise = shown(d.sunrises);
    } else if (isWord(d.noSunrise)) {
      rise = d.noSunrise == Absence::PolarDay     ? "polar day"
             : d.noSunrise == Absence::PolarNight ? "polar night"
                                                  : "none";
      // Only the failed case needs a note; "polar day" and "polar night" are left to speak for
      // themselves.
      notes.none = notes.none || d.noSunrise == Absence::Failed;
    } else {
      rise = "-";
      notes.otherDates = true;
    }
    if (d.noSunset == Absence::None) {
      set = shown(d.sunsets);
    } else if (d.noSunset == Absence::NoSunset) {
      set = "no sunset";
      // The sunrise column may well hold a time here, so the reader needs the note to see why no
      // sunset follows it.
      notes.noSunset = true;
    } else if (!(isWord(d.noSunset) && isWord(d.noSunrise))) {  // else the words stand for both
      // Reached unless both absences are words. With polar day in both columns, rise reads "polar
      // day" and set stays empty; with a sunrise shown and polar day as the sunset's absence, set
      // becomes a dash.
      set = "-";
      notes.otherDates = true;
    }
    std::string length = dayLength(d);
    if (length.empty()) length.assign(1, '-');
    const std::string extra =
        r.anyAlmanac() ? almanacCells(d, r, abbreviate, notes) : "";
    out.printf("%-10s  %-3s  %5s  %-11s  %-11s  %10s%s\n", dateText(d.date).c_str(),
               weekdayName(d.date), moonAge(d).c_str(), rise.c_str(), set.c_str(), length.c_str(),
               extra.c_str());
  }
  printNotes(out, r, notes);
  if (anySkipped) {
    out.printf("A skipped date: the zone moved its clock across the date line over it.\n");
  }
  return out.flush();
}

namespace {

// time, source, raw value and library day of an event, or four empty cells
std::string csvEvent(const std::vector<Event>& events, std::size_t i, bool withSource) {
  // The commas keep the row's columns in place: three empty cells need two commas, four need
  // three. A modelled event likewise keeps its separators but leaves the raw value and the library
  // day empty, as no library day gave it.
  if (events.size() <= i) return withSource ? ",,," : ",,";
  const Event& e = events[i];
  const bool library = e.source == Source::Library;
  return isoText(e) + (withSource ? std::string(",") + sourceName(e.source) : "") + "," +
         (library ? rawNumber(e.raw) : "") + "," + (library ? dateText(e.libraryDay) : "");
}

// Every time of a kind, ';' between them; or the word for none.
std::string csvTimes(const std::vector<sys_seconds>& times, const Clock& clock,
                     const std::string& absent) {
  // Several times share one field, so they are joined with a semicolon, which does not split the
  // field as a comma would.
  std::string s;
  for (sys_seconds t : times) s += (s.empty() ? "" : ";") + almanacIsoText(t, clock);
  return times.empty() ? absent : s;
}

// An empty list gives an empty field and no word; the polar and result columns of the row tell
// more about such a date.
std::string csvEventTimes(const std::vector<Event>& events) {
  std::string s;
  for (const Event& e : events) s += (s.empty() ? "" : ";") + isoText(e);
  return s;
}

// Each name brings its own leading comma, so the text can be appended to the fixed header and is
// empty when nothing extra was asked for. The groups must match those of almanacCsv in order and
// number: three for twilight, three for the Moon, one for phases.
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

std::string almanacCsv(const DateRow& a, const Request& r) {
  std::string s;
  if (r.twilight) {
    // One word serves both dawn and dusk, but csvTimes uses it only for the list that is empty, so
    // a date with a dawn and no dusk has a time in one field and the word in the other.
    const std::string none = stateWord(a.twilight, "all night", "never", "-");
    s += "," + csvTimes(a.dawns, r.clock, none) + "," + csvTimes(a.noons, r.clock, "-") + "," +
         csvTimes(a.dusks, r.clock, none);
  }
  if (r.moon) {
    const std::string none = stateWord(a.moon, "stays up", "stays down", "-");
    s += "," + csvTimes(a.moonrises, r.clock, none) + "," +
         csvTimes(a.moonTransits, r.clock, "-") + "," + csvTimes(a.moonsets, r.clock, none);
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

}  // namespace

// Unlike the table, this writes a full row for a skipped date too, marked in the skipped column,
// so every row has the same columns.
bool printLocalCsv(TextWriter& out, const Request& r) {
  out.printf("date,weekday,time_zone,longitude,latitude,library_day,moon_age,"
             "sunrise,sunrise_raw,sunrise_library_day,sunset,sunset_raw,sunset_library_day,"
             "day_length,result,polar,"
             "other_sunrise,other_sunrise_raw,other_sunrise_library_day,"
             "other_sunset,other_sunset_raw,other_sunset_library_day,"
             "sunrise_source,sunset_source,sunrises,sunsets,skipped%s\n",
             almanacCsvHeader(r).c_str());
  // The site is the same for every row, so its coordinates are turned into text once, before the
  // loop.
  const std::string lon = rawNumber(r.site.longitude), lat = rawNumber(r.site.latitude);
  DateRows dates(rowRequestOf(r));
  for (DateRow d; dates.next(d);) {
    const std::string extra = r.anyAlmanac() ? almanacCsv(d, r) : "";
    // Nineteen values fill the 27 fixed columns, because each of the four csvEvent calls supplies
    // three: 15 + 4 x 3 = 27. The last %s has no comma before it since the almanac's part begins
    // with its own.
    out.printf("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d,%s,%s,%s,%s,%s,%s,%s,%s%s\n",
               dateText(d.date).c_str(), weekdayName(d.date), csvField(r.clock.name()).c_str(),
               lon.c_str(), lat.c_str(), dateText(d.main.oleDay).c_str(), moonAge(d).c_str(),
               csvEvent(d.sunrises, 0, false).c_str(), csvEvent(d.sunsets, 0, false).c_str(),
               dayLength(d).c_str(), d.main.result, polarWord(d.polar),
               csvEvent(d.sunrises, 1, false).c_str(), csvEvent(d.sunsets, 1, false).c_str(),
               d.sunrises.empty() ? "" : sourceName(d.sunrises.front().source),
               d.sunsets.empty() ? "" : sourceName(d.sunsets.front().source),
               csvEventTimes(d.sunrises).c_str(), csvEventTimes(d.sunsets).c_str(),
               d.skipped ? "true" : "false", extra.c_str());
  }
  return out.flush();
}

}  // namespace tavrel_cli
