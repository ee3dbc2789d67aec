#include "tavrel/ics_writer.h"

#include "tavrel/format.h"

#include "almanac/calendar.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavrel_cli {

using namespace tavrel_almanac;

namespace {

// Writes content lines: CRLF ends, lines longer than 75 octets folded (CRLF and a space), never
// inside a UTF-8 character.
class ContentLines {
 public:
  explicit ContentLines(TextWriter& out) : out_(out) {}
  void line(const std::string& text) {
    std::string folded;
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n = 1;  // octets of the character starting at i
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0xF0) n = 4;
      else if (c >= 0xE0) n = 3;
      else if (c >= 0xC0) n = 2;
      if (width + n > MaxOctets) {
        folded += "\r\n ";
        width = 1;
      }
      folded.append(text, i, n);
      width += n;
      i += n;
    }
    out_.write(folded + "\r\n");
  }

 private:
  static constexpr std::size_t MaxOctets = 75;
  TextWriter& out_;
};

// A TEXT value: backslash, semicolon, comma and newline escaped.
std::string text(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// A parameter's value: quoted when it holds a colon, semicolon or comma (a clock that is a TZ
// rule, "CET-1CEST,M3.5.0,M10.5.0/3"), as a parameter cannot hold them bare.
std::string parameter(const std::string& s) {
  return s.find_first_of(":;,") == std::string::npos ? s : "\"" + s + "\"";
}

// 20210328T064500 of seconds since the OLE epoch on some clock.
std::string dateTime(std::int64_t seconds) {
  const DateAndSecond at = dateAndSecond(seconds);
  const long second = at.second;
  const CivilDate d = civilDateOf(at.date);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02ld%02ld%02ld", d.year, d.month, d.day,
                second / 3600, second / 60 % 60, second % 60);
  return buf;
}

std::string dateValue(long oleDay) {
  const CivilDate d = civilDateOf(oleDay);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

// +0100, or +091859 with seconds
std::string utcOffset(int seconds) {
  const int a = std::abs(seconds);
  char buf[16];
  if (a % 60 == 0) {
    std::snprintf(buf, sizeof buf, "%c%02d%02d", seconds < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%c%02d%02d%02d", seconds < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60, a % 60);
  }
  return buf;
}

std::string dtstamp() {
  std::int64_t epoch = 0;
  if (const char* s = std::getenv("SOURCE_DATE_EPOCH")) epoch = std::strtoll(s, nullptr, 10);
  constexpr std::int64_t UnixEpochOle = 25569LL * 86400;
  return dateTime(epoch + UnixEpochOle) + "Z";
}

// The zone with each of its offsets over the days: one observance from the first day, then one
// at each change.
void timeZone(ContentLines& ics, const Request& r) {
  using namespace std::chrono;
  const sys_seconds from{sysDaysOf(r.firstDay - 1)}, to{sysDaysOf(r.lastDay + 2)};
  const auto observance = [&](sys_seconds onset, const Offset& before, const Offset& after) {
    const char* kind = after.daylightSaving ? "DAYLIGHT" : "STANDARD";
    ics.line(std::string("BEGIN:") + kind);
    ics.line("DTSTART:" + dateTime(oleSecondsOf(onset) + before.seconds));
    ics.line("TZOFFSETFROM:" + utcOffset(before.seconds));
    ics.line("TZOFFSETTO:" + utcOffset(after.seconds));
    ics.line("TZNAME:" + text(after.abbreviation));
    ics.line(std::string("END:") + kind);
  };
  ics.line("BEGIN:VTIMEZONE");
  ics.line("TZID:" + text(r.clock.name()));
  Offset current = r.clock.at(from);
  observance(from, current, current);
  for (const auto& change : r.clock.changes(from, to)) {
    observance(change.first, current, change.second);
    current = change.second;
  }
  ics.line("END:VTIMEZONE");
}

// Whether the clock reads the instant's local time at another instant too: under an offset in
// force within a day of it that would put that reading at an instant where it is in force.
bool readTwice(const Clock& clock, std::chrono::sys_seconds t) {
  using namespace std::chrono;
  const int offset = clock.at(t).seconds;
  std::vector<int> offsets{clock.at(t - days{1}).seconds};
  for (const auto& change : clock.changes(t - days{1}, t + days{1})) {
    offsets.push_back(change.second.seconds);
  }
  for (int other : offsets) {
    if (other == offset) continue;
    const sys_seconds elsewhere = t + seconds{offset - other};
    if (clock.at(elsewhere).seconds == other) return true;
  }
  return false;
}

struct Writer {
  ContentLines& ics;
  const Request& r;
  std::string stamp;
  std::string site;  // for the UIDs: latitude, longitude and clock

  // DTSTART of an instant: the zone's local time, unless the clock reads that time twice (the
  // hour repeated when the clocks go back), where a reader would take the first: then UTC.
  std::string start(std::chrono::sys_seconds t) const {
    if (r.clock.isZone() && !readTwice(r.clock, t)) {
      return "DTSTART;TZID=" + parameter(r.clock.name()) + ":" +
             dateTime(oleSecondsOf(t) + r.clock.at(t).seconds);
    }
    return "DTSTART:" + dateTime(oleSecondsOf(t)) + "Z";
  }

  void event(const DateRow& d, bool sunrise, std::size_t i, const std::string& dayLength) const {
    const std::vector<Event>& events = sunrise ? d.sunrises : d.sunsets;
    const Event& e = events[i];
    const char* name = sunrise ? "Sunrise" : "Sunset";
    std::string summary = std::string(name) + " " + clockText(e.secondOfDay);
    if (!r.clock.isZone()) summary += " (" + r.clock.name() + ")";
    std::string about = std::string(name) + " at " + siteText(r.site) + " on " +
                        dateText(d.date) + ", " + isoText(e) + ". ";
    if (e.source == Source::Library) {
      about += "The library's value: " + rawNumber(e.raw) + " for its day " +
               dateText(e.libraryDay) + " (UTC+9 clock time).";
    } else {
      about += "From the library's solar model: no day of the library gives this event on this "
               "date within a minute.";
    }
    if (r.libraryValues && events.size() > 1 && i == 0) {
      about += " It also gives this event as " + rawNumber(events[1].raw) + " for its day " +
               dateText(events[1].libraryDay) + " (" + isoText(events[1]) + ").";
    }
    if (!dayLength.empty()) about += " Day length " + dayLength + ".";
    ics.line("BEGIN:VEVENT");
    ics.line("UID:" + dateValue(d.date) + "-" + (sunrise ? "sunrise" : "sunset") +
             (i > 0 ? "-" + std::to_string(i + 1) : "") + "-" + site + "@tavrel32");
    ics.line("DTSTAMP:" + stamp);
    ics.line(start(shownMinute(e.instant, r.clock)));
    ics.line("SUMMARY:" + text(summary));
    ics.line("DESCRIPTION:" + text(about));
    ics.line("TRANSP:TRANSPARENT");
    ics.line(std::string("CATEGORIES:") + name);
    ics.line("END:VEVENT");
  }

  // An almanac time that is not the library's: twilight, the Moon, a phase.
  void moment(long date, const std::string& kind, const std::string& name,
              std::chrono::sys_seconds t, const std::string& about) const {
    using namespace std::chrono;
    const sys_seconds m = shownMinute(t, r.clock);
    ics.line("BEGIN:VEVENT");
    ics.line("UID:" + dateValue(date) + "-" + kind + "-" + site + "@tavrel32");
    ics.line("DTSTAMP:" + stamp);
    ics.line(start(m));
    std::string summary = name + " " + almanacClockText(m, r.clock, false);
    if (!r.clock.isZone()) summary += " (" + r.clock.name() + ")";
    ics.line("SUMMARY:" + text(summary));
    ics.line("DESCRIPTION:" + text(name + " at " + siteText(r.site) + ", " +
                                   almanacIsoText(m, r.clock) + ". " + about));
    ics.line("TRANSP:TRANSPARENT");
    ics.line("END:VEVENT");
  }

  // An all-day event from `first` to `last`, inclusive.
  void allDay(const char* kind, const std::string& summary, long first, long last,
              const std::string& about) const {
    ics.line("BEGIN:VEVENT");
    ics.line("UID:" + dateValue(first) + "-" + kind + "-" + site + "@tavrel32");
    ics.line("DTSTAMP:" + stamp);
    ics.line("DTSTART;VALUE=DATE:" + dateValue(first));
    ics.line("DTEND;VALUE=DATE:" + dateValue(last + 1));
    ics.line("SUMMARY:" + text(summary));
    ics.line("DESCRIPTION:" + text(about));
    ics.line("TRANSP:TRANSPARENT");
    ics.line("END:VEVENT");
  }
};

// Each date of the request with its events: the clock's dates, or the library's days.
template <typename Visit>
void forEachDate(const Request& r, Visit visit) {
  if (r.localDates) {
    DateRows dates(rowRequestOf(r));
    for (DateRow d; dates.next(d);) visit(d);
    return;
  }
  LibraryDays rows(r.firstDay, r.lastDay, r.site);
  for (LibraryDay row; rows.next(row);) {
    DateRow d{};
    d.date = row.oleDay;
    d.main = row;
    d.polar = row.result != 1 && !row.haveSunrise ? row.polar : Polar::None;
    if (row.haveSunrise) d.sunrises.push_back(eventOf(row.oleDay, row.sunrise, r.clock));
    if (row.haveSunset) d.sunsets.push_back(eventOf(row.oleDay, row.sunset, r.clock));
    d.dayLength = -1;
    if (row.result == 1) {
      d.hasNextSunset = true;
      d.nextSunset = d.sunsets.front();
      d.dayLength = (d.nextSunset.instant - d.sunrises.front().instant).count();
    }
    visit(d);
  }
}

std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

bool printIcs(TextWriter& out, const Request& r) {
  out.exactLineEnds();  // CR LF as RFC 5545 has them, on every system
  ContentLines ics(out);
  const std::string clock = r.localDates ? r.clock.name() : r.clock.name() + "-library-days";
  Writer w{ics, r, dtstamp(),
           rawNumber(r.site.latitude) + "_" + rawNumber(r.site.longitude) + "-" + clock};
  ics.line("BEGIN:VCALENDAR");
  ics.line("VERSION:2.0");
  ics.line("PRODID:-//Tavrel32//tavrel " TAVREL_VERSION "//EN");
  ics.line("CALSCALE:GREGORIAN");
  ics.line("METHOD:PUBLISH");
  ics.line("X-WR-CALNAME:" + text("Sunrise and sunset, " + siteText(r.site)));
  if (r.clock.isZone()) {
    ics.line("X-WR-TIMEZONE:" + text(r.clock.name()));
    timeZone(ics, r);
  }
  bool havePrevious = false;
  DateRow previous{};
  long polarFrom = 0;
  Polar polar = Polar::None;
  const auto endPolar = [&](long lastDay) {
    if (polar == Polar::None) return;
    const bool up = polar == Polar::Day;
    w.allDay(up ? "polar-day" : "polar-night", up ? "Polar day" : "Polar night", polarFrom,
             lastDay,
             up ? "The Sun stays above the horizon: no sunrise or sunset."
                : "The Sun stays below the horizon: no sunrise or sunset.");
    polar = Polar::None;
  };
  forEachDate(r, [&](const DateRow& d) {
    const std::string length = d.hasNextSunset ? dayLengthText(d.dayLength) : "";
    // Each event of the date; with the library's values alone the one it prefers of two.
    const std::size_t rises = r.libraryValues ? std::min<std::size_t>(d.sunrises.size(), 1)
                                              : d.sunrises.size();
    const std::size_t sets = r.libraryValues ? std::min<std::size_t>(d.sunsets.size(), 1)
                                             : d.sunsets.size();
    for (std::size_t i = 0; i < rises; ++i) w.event(d, true, i, i == 0 ? length : "");
    for (std::size_t i = 0; i < sets; ++i) w.event(d, false, i, "");
    // Polar days and nights: the dates without events, the Sun up or down all date.
    const Polar p = d.sunrises.empty() && d.sunsets.empty() ? d.polar : Polar::None;
    if (p != polar) {
      endPolar(d.date - 1);
      polar = p;
      polarFrom = d.date;
    }
    if (r.anyAlmanac()) {
      const DateRow& a = d;
      const std::string kind = r.twilight ? twilightName(r.twilightKind) : "";
      const std::string solar = "From the library's solar model; not the library's own value.";
      // Every one of a kind on the date, the second and later with their number in the UID.
      const auto moments = [&](const std::vector<std::chrono::sys_seconds>& times,
                               const std::string& id, const std::string& name,
                               const std::string& about) {
        for (std::size_t i = 0; i < times.size(); ++i) {
          w.moment(d.date, id + (i > 0 ? "-" + std::to_string(i + 1) : ""), name, times[i],
                   about);
        }
      };
      if (r.twilight) {
        moments(a.dawns, kind + "-dawn", capitalised(kind) + " dawn", solar);
        moments(a.noons, "sun-transit", "Noon (the Sun's transit)", solar);
        moments(a.dusks, kind + "-dusk", capitalised(kind) + " dusk", solar);
      }
      const std::string lunar = "From ERFA's Moon; not the library's value.";
      moments(a.moonrises, "moonrise", "Moonrise", lunar);
      moments(a.moonTransits, "moon-transit", "Moon transit", lunar);
      moments(a.moonsets, "moonset", "Moonset", lunar);
      for (const PhaseInstant& p : a.phases) {
        std::string id = phaseName(p.phase);
        for (char& c : id) c = c == ' ' ? '-' : static_cast<char>(std::tolower(c));
        w.moment(d.date, id, phaseName(p.phase), p.instant,
                 "The instant the Moon's ecliptic longitude less the Sun's is a multiple of 90 "
                 "degrees, from ERFA.");
      }
    }
    // New Moon where the age starts a new month, full Moon where it first passes half of the
    // library's 29.4-day month (unless the phases' own instants are asked for).
    if (!r.phases && havePrevious && previous.main.haveMoonAge && d.main.haveMoonAge) {
      const double a = previous.main.moonAge, b = d.main.moonAge;
      const AgeMark mark = ageMark(a, b);
      const bool isNew = mark == AgeMark::NewMoon;
      if (mark != AgeMark::None) {
        w.allDay(isNew ? "new-moon" : "full-moon", isNew ? "New Moon" : "Full Moon", d.date,
                 d.date,
                 "From the library's moon age: " + moonText(a) + " on " +
                     dateText(previous.date) + ", " + moonText(b) + " on " + dateText(d.date) +
                     ".");
      }
    }
    previous = d;
    havePrevious = true;
  });
  endPolar(r.lastDay);
  ics.line("END:VCALENDAR");
  return out.flush();
}

}  // namespace tavrel_cli
