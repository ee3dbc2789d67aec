/*
 * Draws a request as one SVG page, written piece by piece through the TextWriter. The days asked
 * for first become a list of Column values, built either from the library's own days or from the
 * dates of the clock; from there on both are drawn by the same code. Scale is the shared mapping
 * from day and clock minute to pixels. SVG paints in document order, so the night background comes
 * first, then the bands, axes and offset lines, with the sunrise and sunset discs on top.
 */
#include "tavrel/svg_chart.h"

#include "tavrel/format.h"

#include "almanac/calendar.h"
#include "almanac/library_time.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tavrel_cli {

using namespace tavrel_almanac;

namespace {

// Page and plot area, pixels.
constexpr double Width = 1200;
constexpr double Height = 720;
constexpr double PlotLeft = 80;
constexpr double PlotRight = Width - 30;
// The 110 pixels above the plot hold the title at y 34, the site line at 56, the legend around 76
// and the Moon discs at PlotTop - 12 = 98.
constexpr double PlotTop = 110;
constexpr double PlotBottom = Height - 70;
constexpr double MinutesPerDay = 24 * 60;

// Colours a wall chart can be read by: night dark blue, daylight pale yellow, sunrise orange,
// sunset red-brown.
const char* const NightColour = "#1f2d4d";
const char* const DayColour = "#fff3c4";
const char* const PolarDayColour = "#ffe27a";
const char* const PolarNightColour = "#0c1424";
const char* const RiseColour = "#e8871e";
const char* const SetColour = "#a8322d";

const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Replacing both kinds of quote makes the result fit for quoted attributes as well as element
// text.
std::string xmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

struct Scale {
  long firstDay;
  double dayWidth;
  double x(long day) const { return PlotLeft + static_cast<double>(day - firstDay) * dayWidth; }
  // 00:00 at the bottom, 24:00 at the top.
  static double y(double minutes) {
    // SVG's y grows downwards, hence the subtraction: 06:00 is 360 minutes, a quarter of the 540
    // pixel height, so 650 - 135 = 515.
    return PlotBottom - minutes / MinutesPerDay * (PlotBottom - PlotTop);
  }
};

// A stretch of one day's column between two clock minutes (0..1440).
void band(TextWriter& out, const Scale& s, long day, double from, double to, const char* kind,
          const char* fill) {
  // Also drops the empty band left when daylight ends exactly at the clock's midnight, where the
  // part carried into the next date is 0 to 0.
  if (to <= from) return;
  // A rect is placed by its top edge, which is the later time `to`. The extra 0.02 of width lets
  // neighbouring columns overlap a little, so that rounding leaves no gap between them.
  out.printf("<rect class=\"%s\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" "
             "fill=\"%s\" shape-rendering=\"crispEdges\"/>\n",
             kind, number(s.x(day)).c_str(), number(Scale::y(to)).c_str(),
             number(s.dayWidth + 0.02).c_str(), number(Scale::y(from) - Scale::y(to)).c_str(),
             fill);
}

// One column of the chart: a day (the library's, or a date of the clock asked for), what is
// shaded in it and the times plotted in it.
struct Point {
  bool sunrise;
  long date;        // the column's day
  bool library;     // the library's value; else the solar model's
  long libraryDay;  // the library's day that gave it
  double raw;
  long secondOfDay;  // on the chart's clock
  std::string text;
};

struct Column {
  long day;
  // Each pair is a start and an end within 0 to 86400. Daylight running past midnight is split
  // into two pairs, in one column for the library's days and in two for local dates.
  std::vector<std::pair<long, long>> daylight;  // seconds after the clock's midnight
  Polar shade = Polar::None;
  std::vector<Point> points;
  bool haveMoonAge = false;
  double moonAge = 0;
};

constexpr long SecondsPerDay = 86400;

void point(TextWriter& out, const Scale& s, const Point& p, bool localDates) {
  // 17 significant digits are enough to read the same double back. The longest such number takes
  // 24 characters, which with the attribute around it and the terminator makes 37 of the 40 bytes.
  char raw[40];
  std::snprintf(raw, sizeof raw, " data-raw=\"%.17g\"", p.raw);
  // A model time has no library value to give. In the library-day chart data-date already is the
  // library's day, so data-library-day is added only on local dates, where the two can differ.
  const std::string library =
      !p.library ? " data-source=\"model\""
      : localDates ? " data-library-day=\"" + dateText(p.libraryDay) + "\"" + raw
                   : std::string(raw);
  // The discs shrink once a column is under 3 pixels wide: the plot's 1090 pixels give that from
  // 364 days on.
  out.printf("<circle class=\"%s\" data-date=\"%s\"%s cx=\"%s\" cy=\"%s\" "
             "r=\"%s\" fill=\"%s\"><title>%s %s %s</title></circle>\n",
             p.sunrise ? "sunrise" : "sunset", dateText(p.date).c_str(), library.c_str(),
             number(s.x(p.date) + s.dayWidth / 2).c_str(),
             number(Scale::y(static_cast<double>(p.secondOfDay) / 60)).c_str(),
             number(s.dayWidth < 3 ? 1.6 : 2.4).c_str(), p.sunrise ? RiseColour : SetColour,
             dateText(p.date).c_str(), p.sunrise ? "sunrise" : "sunset", p.text.c_str());
}

// The library's days as columns, each time on the chart's clock: daylight from the day's sunrise
// for the day's length; a span that crosses the clock's midnight is drawn in two parts.
std::vector<Column> libraryDayColumns(const Request& r) {
  std::vector<Column> columns;
  LibraryDays rows(r.firstDay, r.lastDay, r.site);
  for (LibraryDay row; rows.next(row);) {
    Column c{row.oleDay, {}, Polar::None, {}, row.haveMoonAge, row.moonAge};
    // Only the time of day is kept from the clock reading: the point stays in the library day's
    // column even where the clock shows another date at that instant.
    const auto add = [&](bool sunrise) {
      const double raw = sunrise ? row.sunrise : row.sunset;
      const LocalTime t = localTime(row.oleDay, raw, r.clock);
      c.points.push_back({sunrise, row.oleDay, true, row.oleDay, raw, t.seconds,
                          dateText(row.oleDay) + (sunrise ? " sunrise " : " sunset ") +
                              localTimeText(t)});
    };
    if (row.haveSunrise) add(true);
    if (row.haveSunset) add(false);
    if (row.result == 1) {
      // points[0] is the sunrise because it is added first; a result of 1 is taken to mean that
      // both values are there.
      const long start = c.points[0].secondOfDay;
      // The length comes from the two instants and not from the clock times, so a change of offset
      // between them does not alter it.
      long length = (instantOf(row.oleDay, row.sunset) - instantOf(row.oleDay, row.sunrise)).count();
      // The remainder keeps its sign in C++: a sunset 43200 seconds before the sunrise gives
      // -43200, and adding a day makes it 43200, twelve hours.
      length %= SecondsPerDay;
      if (length < 0) length += SecondsPerDay;  // a western site's sunset on the next UTC+9 day
      const long end = start + length;
      // With sunrise at 72000 (20:00) and 43200 seconds of daylight, end is 115200: the column
      // gets 72000 to 86400 and, at its foot, 0 to 28800. Both parts stay in this day's column.
      c.daylight.emplace_back(start, std::min(end, SecondsPerDay));
      if (end > SecondsPerDay) c.daylight.emplace_back(0, end - SecondsPerDay);
    } else if (row.polar != Polar::None && !row.haveSunrise) {
      // Reached only for a day without a final sunrise; if just the sunset failed, the column
      // shows its sunrise disc but neither band nor shade.
      c.shade = row.polar;
    }
    columns.push_back(c);
  }
  return columns;
}

// The clock's dates as columns: every event the library's days give on the date, and daylight
// from the date's sunrise to the sunset that follows it (into the next column past midnight).
std::vector<Column> localDateColumns(const Request& r, std::vector<PhaseInstant>& phases) {
  std::vector<Column> columns;
  // -1 and not 0 means that nothing is carried, as 0 is a valid second of the date.
  long carried = -1;  // daylight going on past midnight until this second of the next date
  DateRows dates(rowRequestOf(r));
  for (DateRow d; dates.next(d);) {
    phases.insert(phases.end(), d.phases.begin(), d.phases.end());
    Column c{d.date, {}, Polar::None, {}, d.main.haveMoonAge, d.main.moonAge};
    if (carried >= 0) c.daylight.emplace_back(0, carried);
    // Cleared once used, before this date may set it again below; otherwise the same stretch after
    // midnight would show on the following dates too.
    carried = -1;
    for (const std::vector<Event>* events : {&d.sunrises, &d.sunsets}) {
      for (const Event& e : *events) {
        const bool sunrise = events == &d.sunrises;
        const bool library = e.source == Source::Library;
        c.points.push_back({sunrise, d.date, library, e.libraryDay, e.raw, e.secondOfDay,
                            isoText(e) + (sunrise ? " sunrise" : " sunset") +
                                (library ? " (library day " + dateText(e.libraryDay) + ")"
                                         : " (the solar model)")});
      }
    }
    if (d.hasNextSunset) {
      // front() relies on hasNextSunset being set only when the date has a sunrise. The band
      // belongs to that first sunrise; further sunrises of the date show as discs alone.
      const long start = d.sunrises.front().secondOfDay;
      if (d.nextSunset.date == d.date) {
        c.daylight.emplace_back(start, d.nextSunset.secondOfDay);
      } else {
        // For a sunrise at 10800 (03:00) and a sunset at 00:30 on the next date, this column gets
        // 10800 to 86400 and carried becomes 1800, so the next one opens with 0 to 1800.
        c.daylight.emplace_back(start, SecondsPerDay);
        carried = d.nextSunset.secondOfDay;
      }
    } else if (d.sunrises.empty() && d.sunsets.empty()) {
      c.shade = d.polar;
    }
    columns.push_back(c);
  }
  return columns;
}

void axes(TextWriter& out, const Scale& s, const Request& r) {
  const std::string& zone = r.clock.name();
  for (int h = 0; h <= 24; h += 2) {
    const double y = Scale::y(h * 60.0);
    out.printf("<line x1=\"%s\" y1=\"%s\" x2=\"%s\" y2=\"%s\" stroke=\"#ffffff\" "
               "stroke-opacity=\"0.25\" stroke-width=\"1\"/>\n",
               number(PlotLeft).c_str(), number(y).c_str(), number(PlotRight).c_str(),
               number(y).c_str());
    out.printf("<text x=\"%s\" y=\"%s\" text-anchor=\"end\" class=\"tick\">%02d:00</text>\n",
               number(PlotLeft - 8).c_str(), number(y + 4).c_str(), h);
  }
  out.printf("<text transform=\"translate(22 %s) rotate(-90)\" text-anchor=\"middle\" "
             "class=\"label\">Time of day (%s)</text>\n",
             number((PlotTop + PlotBottom) / 2).c_str(), zone.c_str());
  // Date ticks: each day for short spans, the first of each month otherwise.
  const long span = r.lastDay - r.firstDay + 1;
  for (long day = r.firstDay; day <= r.lastDay; ++day) {
    const CivilDate d = civilDateOf(day);
    // Beyond 800 days only 1 January is marked, which keeps labels from crowding: at 800 days a
    // month is about 41 pixels wide.
    const bool tick = span <= 31 ? true : span <= 800 ? d.day == 1 : d.day == 1 && d.month == 1;
    if (!tick) continue;
    const double x = s.x(day);
    out.printf("<line x1=\"%s\" y1=\"%s\" x2=\"%s\" y2=\"%s\" stroke=\"#ffffff\" "
               "stroke-opacity=\"0.25\" stroke-width=\"1\"/>\n",
               number(x).c_str(), number(PlotTop).c_str(), number(x).c_str(),
               number(PlotBottom + 6).c_str());
    char label[24];
    if (span <= 31) {
      std::snprintf(label, sizeof label, "%d", d.day);
    } else if (span <= 800) {
      // January carries the year, and so does the first day when it is itself a tick. With the
      // format "%s" the year argument is left over, which printf allows.
      std::snprintf(label, sizeof label, d.month == 1 || day == r.firstDay ? "%s %d" : "%s",
                    MonthNames[d.month - 1], d.year);
    } else {
      std::snprintf(label, sizeof label, "%d", d.year);
    }
    out.printf("<text x=\"%s\" y=\"%s\" class=\"tick\">%s</text>\n", number(x + 3).c_str(),
               number(PlotBottom + 20).c_str(), label);
  }
  out.printf("<text x=\"%s\" y=\"%s\" text-anchor=\"middle\" class=\"label\">Date</text>\n",
             number((PlotLeft + PlotRight) / 2).c_str(), number(Height - 22).c_str());
}

// Where a zone's clock changes its offset (daylight saving begins or ends), a dashed line at that
// instant's date and time on the clock, labelled with the new abbreviation: the step the times
// take there is the clock's, not the Sun's.
void offsetChanges(TextWriter& out, const Scale& s, const Request& r) {
  using namespace std::chrono;
  const auto changes =
      r.clock.changes(sys_seconds{sysDaysOf(r.firstDay)}, sys_seconds{sysDaysOf(r.lastDay + 1)});
  for (const auto& change : changes) {
    const long date = readingOf(r.clock, change.first).date;
    const double x = s.x(date) + s.dayWidth / 2;
    out.printf("<line class=\"offset-change\" data-date=\"%s\" data-offset=\"%d\" x1=\"%s\" "
               "y1=\"%s\" x2=\"%s\" y2=\"%s\" stroke=\"#7a7a7a\" stroke-dasharray=\"4 3\" "
               "stroke-width=\"1\"><title>%s: %s (UTC%s)</title></line>\n",
               dateText(date).c_str(), change.second.seconds / 60, number(x).c_str(),
               number(PlotTop).c_str(), number(x).c_str(), number(PlotBottom).c_str(),
               dateText(date).c_str(), xmlEscaped(change.second.abbreviation).c_str(),
               offsetText(change.second.seconds).c_str());
    out.printf("<text x=\"%s\" y=\"%s\" class=\"tick change\">%s</text>\n",
               number(x + 3).c_str(), number(PlotTop + 14).c_str(),
               xmlEscaped(change.second.abbreviation).c_str());
  }
}

void legend(TextWriter& out) {
  struct Item { const char* fill; const char* stroke; const char* text; bool disc; };
  const Item items[] = {
      {DayColour, "#999999", "daylight", false},      {RiseColour, "none", "sunrise", true},
      {SetColour, "none", "sunset", true},            {PolarDayColour, "#999999", "polar day", false},
      {PolarNightColour, "#999999", "polar night", false}, {"#222222", "none", "new Moon", true},
      {"#ffffff", "#222222", "full Moon", true},
  };
  double x = PlotLeft;
  for (const Item& it : items) {
    if (it.disc) {
      out.printf("<circle cx=\"%s\" cy=\"76\" r=\"5\" fill=\"%s\" stroke=\"%s\"/>\n",
                 number(x + 6).c_str(), it.fill, it.stroke);
    } else {
      out.printf("<rect x=\"%s\" y=\"70\" width=\"14\" height=\"12\" fill=\"%s\" stroke=\"%s\"/>\n",
                 number(x).c_str(), it.fill, it.stroke);
    }
    out.printf("<text x=\"%s\" y=\"80\" class=\"tick\">%s</text>\n", number(x + 20).c_str(),
               it.text);
    // The text is not measured but estimated at 7.5 pixels a character: "daylight" moves x by 34 +
    // 60 = 94, from 80 to 174.
    x += 34 + 7.5 * static_cast<double>(std::string(it.text).size());
  }
}

}  // namespace

bool printSvgChart(TextWriter& out, const Request& r) {
  // Both ends are inclusive. lastDay must not be before firstDay: with days at 0 the column width
  // would be a division by zero.
  const long days = r.lastDay - r.firstDay + 1;
  const Scale s{r.firstDay, (PlotRight - PlotLeft) / static_cast<double>(days)};
  const std::string& zone = r.clock.name();
  const std::string span = days == 1 ? dateText(r.firstDay)
                                     : dateText(r.firstDay) + " to " + dateText(r.lastDay);
  out.printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
             "viewBox=\"0 0 %g %g\">\n"
             "<style>text { font-family: 'DejaVu Sans', Verdana, Arial, sans-serif; "
             "fill: #222222; } .tick { font-size: 12px; } .label { font-size: 14px; } "
             ".title { font-size: 20px; font-weight: bold; } .change { fill: #ffffff; }</style>\n"
             "<rect width=\"100%%\" height=\"100%%\" fill=\"#ffffff\"/>\n",
             Width, Height, Width, Height);
  out.printf("<text x=\"%s\" y=\"34\" class=\"title\">Sunrise and sunset, %s</text>\n",
             number(PlotLeft).c_str(), xmlEscaped(span).c_str());
  out.printf("<text x=\"%s\" y=\"56\" class=\"label\">Site %s; times %s</text>\n",
             number(PlotLeft).c_str(), xmlEscaped(siteText(r.site)).c_str(), xmlEscaped(zone).c_str());
  legend(out);
  // A zone is given by name because its offset can vary; a fixed offset is the same at any
  // instant, so it is read at the default one and given in minutes, 19800 seconds as 330.
  const std::string clock =
      r.clock.isZone() ? "data-time-zone=\"" + xmlEscaped(r.clock.name()) + "\""
                       : "data-utc-offset=\"" + std::to_string(r.clock.at({}).seconds / 60) + "\"";
  // data-y0 and data-y24 let a reader turn cy back into a time: (650 - 515) / 540 * 1440 = 360
  // minutes, 06:00.
  out.printf("<g class=\"plot\" data-y0=\"%g\" data-y24=\"%g\" %s%s>\n", PlotBottom, PlotTop,
             clock.c_str(), r.localDates ? " data-dates=\"local\"" : "");
  out.printf("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"/>\n", PlotLeft,
             PlotTop, PlotRight - PlotLeft, PlotBottom - PlotTop, NightColour);

  std::vector<PhaseInstant> phases;  // with --phases, those on the dates
  const std::vector<Column> columns =
      r.localDates ? localDateColumns(r, phases) : libraryDayColumns(r);
  for (const Column& c : columns) {
    for (const auto& span : c.daylight) {
      band(out, s, c.day, static_cast<double>(span.first) / 60,
           static_cast<double>(span.second) / 60, "daylight", DayColour);
    }
    if (c.shade != Polar::None) {
      const bool up = c.shade == Polar::Day;
      band(out, s, c.day, 0, MinutesPerDay, up ? "polar-day" : "polar-night",
           up ? PolarDayColour : PolarNightColour);
    }
  }
  axes(out, s, r);
  offsetChanges(out, s, r);
  for (const Column& c : columns) {
    for (const Point& p : c.points) point(out, s, p, r.localDates);
  }
  // The Moon discs lie outside the group because their cy is a fixed height and not a time on its
  // scale.
  out.printf("</g>\n");

  // With --phases the new and full Moons at their instants (ERFA), on their dates.
  if (r.phases) {
    for (const PhaseInstant& p : phases) {
      const long day = readingOf(r.clock, p.instant).date;
      if (day < r.firstDay || day > r.lastDay) continue;
      if (p.phase != Phase::New && p.phase != Phase::Full) continue;
      const bool isNew = p.phase == Phase::New;
      const std::string time = almanacIsoText(p.instant, r.clock);
      out.printf("<circle class=\"%s\" data-date=\"%s\" data-time=\"%s\" cx=\"%s\" cy=\"%s\" "
                 "r=\"5\" fill=\"%s\" stroke=\"#222222\"><title>%s %s</title></circle>\n",
                 isNew ? "new-moon" : "full-moon", dateText(day).c_str(), time.c_str(),
                 number(s.x(day) + s.dayWidth / 2).c_str(), number(PlotTop - 12).c_str(),
                 isNew ? "#222222" : "#ffffff", phaseName(p.phase), time.c_str());
    }
  }
  // Otherwise new Moon where the age starts a new month, full Moon where it first passes half of
  // the library's 29.4-day month; on a strip above the plot.
  for (std::size_t i = 1; !r.phases && i < columns.size(); ++i) {
    // The mark goes on the later of two neighbouring columns, so the first column has nothing to
    // compare with and gets none; a missing age on either side skips the pair.
    const Column& a = columns[i - 1];
    const Column& b = columns[i];
    if (!a.haveMoonAge || !b.haveMoonAge) continue;
    // Ages of 14.2 and then 15.2 pass the half month, 14.7, and so mark a full Moon on b's day.
    const AgeMark mark = ageMark(a.moonAge, b.moonAge);
    const bool isNew = mark == AgeMark::NewMoon;
    if (mark == AgeMark::None) continue;
    out.printf("<circle class=\"%s\" data-date=\"%s\" cx=\"%s\" cy=\"%s\" r=\"5\" fill=\"%s\" "
               "stroke=\"#222222\"><title>%s %s</title></circle>\n",
               isNew ? "new-moon" : "full-moon", dateText(b.day).c_str(),
               number(s.x(b.day) + s.dayWidth / 2).c_str(), number(PlotTop - 12).c_str(),
               isNew ? "#222222" : "#ffffff", dateText(b.day).c_str(),
               isNew ? "new Moon" : "full Moon");
  }
  out.printf("</svg>\n");
  return out.flush();
}

}  // namespace tavrel_cli
