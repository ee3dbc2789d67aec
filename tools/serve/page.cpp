/*
 * Builds the HTML of the place page as one string. An accepted query goes through the tool's
 * argument parser into a request, whose rows become the table one date at a time; the chart comes
 * from a separate run of the tool and is set inline, and the links carry the query on as
 * percent-encoded parameters. A refused query gets the form and the message without a table. Free
 * text from a request passes through escapeHtml as it enters the markup, and nothing is kept
 * between calls.
 */
#include "serve/page.h"

#include "tavrel/arguments.h"
#include "tavrel/format.h"
#include "tavrel/rows.h"

#include "almanac/calendar.h"

#include <cctype>
#include <stdexcept>

namespace tavrel_serve {
namespace {

using std::chrono::sys_seconds;
using tavrel_cli::DateRow;

// Keeps the characters that RFC 3986 calls unreserved and writes each other byte as % and two hex
// digits, so "Europe/London" becomes "Europe%2FLondon".
std::string percentEncoded(const std::string& s) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    // isalnum is undefined for a negative char, and the shift below needs a value from 0 to 255 to
    // index Hex.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += Hex[u >> 4];
      out += Hex[u & 15];
    }
  }
  return out;
}

// One value of a refused query, for the form to show again.
std::string given(const Parameters& query, const char* name) {
  const auto it = query.find(name);
  return it == query.end() ? "" : it->second;
}

// The texts shown in the form, not yet escaped. Both callers fill it by position, so the order of
// the members matters.
struct FormValues {
  std::string lat, lon, tz, from, to, twilight;
};

// Only the values are escaped here; names, labels and hints go in as they are and must stay
// literals that are valid HTML.
std::string form(const FormValues& v) {
  const auto input = [](const char* name, const char* label, const char* type,
                        const std::string& value, const char* hint) {
    return std::string("<p><label for=\"") + name + "\">" + label + "</label> <input id=\"" +
           name + "\" name=\"" + name + "\" type=\"" + type + "\" value=\"" + escapeHtml(value) +
           "\" aria-describedby=\"" + name + "-hint\"> <span class=\"hint\" id=\"" + name +
           "-hint\">" + hint + "</span></p>\n";
  };
  std::string s = "<form method=\"get\" action=\"/\" id=\"place\">\n<fieldset><legend>Place</legend>\n";
  s += input("lat", "Latitude", "text", v.lat, "degrees, north positive (51.5072 or 51:30:26N)");
  s += input("lon", "Longitude", "text", v.lon, "degrees, east positive (-0.1276 or 0:07:40W)");
  s += input("tz", "Time zone", "text", v.tz,
             "such as Europe/London; without coordinates its own place is taken; without a zone, UTC");
  s += "<p id=\"locate-slot\"></p>\n</fieldset>\n<fieldset><legend>Dates</legend>\n";
  s += input("from", "From", "date", v.from, "YYYY-MM-DD; without it, this month");
  s += input("to", "To", "date", v.to, "at most 366 dates");
  s += "<p><label for=\"twilight\">Twilight</label> <select id=\"twilight\" name=\"twilight\">";
  for (const char* kind : {"civil", "nautical", "astronomical"}) {
    // When the value matches none of the three, as with a refused word, no option is marked and
    // the browser shows the first, civil.
    s += std::string("<option") + (v.twilight == kind ? " selected" : "") + ">" + kind +
         "</option>";
  }
  s += "</select></p>\n<p id=\"today-slot\"></p>\n</fieldset>\n";
  s += "<p><button type=\"submit\">Show</button></p>\n</form>\n";
  return s;
}

// Leaves html, body and main open, so whatever a page adds must end with Tail.
std::string head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         escapeHtml(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n"
         "<link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">\n"
         "<script src=\"/app.js\" defer></script>\n</head>\n<body>\n<main>\n"
         "<h1>Sunrise, sunset, twilight and the Moon</h1>\n";
}

const char* const Tail = "</main>\n</body>\n</html>\n";

// The first time of a kind, "-" for none, marked + when the date has more.
std::string firstTime(const std::vector<sys_seconds>& times, const tavrel_cli::Clock& clock,
                      bool abbreviate) {
  if (times.empty()) return "-";
  return tavrel_cli::almanacClockText(times.front(), clock, abbreviate) +
         (times.size() > 1 ? "+" : "");
}

std::string eventCell(const std::vector<tavrel_cli::Event>& events, tavrel_cli::Absence absent,
                      const tavrel_cli::Clock& clock, bool abbreviate) {
  using tavrel_cli::Absence;
  // Without an event the cell gives the reason: polar day, polar night, or "-" when neither is
  // recorded.
  if (events.empty()) {
    return absent == Absence::PolarDay ? "polar day" : absent == Absence::PolarNight ? "polar night"
                                                                                     : "-";
  }
  // The cell shows the first event and the flags that follow it: "*" for a source other than the
  // library, then "+" when the date has more, so a model's time with a second event ends in "*+".
  const tavrel_cli::Event& e = events.front();
  // A library value is a whole minute; a model's is shown to the minute as the tool shows it.
  std::string s = e.source == tavrel_cli::Source::Library
                      ? tavrel_cli::clockText(e.secondOfDay) +
                            (abbreviate ? " " + e.offset.abbreviation : "")
                      : tavrel_cli::almanacClockText(e.instant, clock, abbreviate) + "*";
  return s + (events.size() > 1 ? "+" : "");
}

// Makes one table row, with the date as its header cell. The builders of the cells return plain
// text, and the escaping is done once, where the cells are joined.
std::string row(const DateRow& d, const tavrel_cli::Clock& clock, bool abbreviate) {
  std::string phases;
  for (const tavrel_cli::PhaseInstant& p : d.phases) {
    if (!phases.empty()) phases += ", ";
    phases += std::string(tavrel_cli::phaseName(p.phase)) + " " +
              tavrel_cli::almanacClockText(p.instant, clock, abbreviate);
  }
  // The order must match the column headings that pageOf writes after "Date"; a cell moved here
  // alone would stand under the wrong heading.
  const std::string cells[] = {
      d.main.haveMoonAge ? tavrel_cli::moonText(d.main.moonAge) : "",
      firstTime(d.dawns, clock, abbreviate),
      eventCell(d.sunrises, d.noSunrise, clock, abbreviate),
      firstTime(d.noons, clock, abbreviate),
      eventCell(d.sunsets, d.noSunset, clock, abbreviate),
      firstTime(d.dusks, clock, abbreviate),
      d.dayLength < 0 ? "-" : tavrel_cli::dayLengthText(d.dayLength),
      firstTime(d.moonrises, clock, abbreviate),
      firstTime(d.moonsets, clock, abbreviate),
      phases,
  };
  const std::string date = tavrel_cli::dateText(d.date);
  std::string s = "<tr id=\"d" + date + "\"><th scope=\"row\">" + date + " " +
                  tavrel_cli::weekdayName(d.date) + "</th>";
  for (const std::string& c : cells) s += "<td>" + escapeHtml(c) + "</td>";
  return s + "</tr>\n";
}

// The chart as an element of the page: without the XML declaration, its style sheet's text
// returned apart for the page's policy.
std::string inlineSvg(const std::string& svg, std::string& style) {
  std::string s = svg;
  // Should the declaration have no line break after it, find gives npos, npos + 1 wraps to 0 and
  // nothing is erased.
  if (s.rfind("<?xml", 0) == 0) s.erase(0, s.find('\n') + 1);
  const std::size_t open = s.find("<style>"), close = s.find("</style>");
  if (open != std::string::npos && close != std::string::npos && close > open) {
    style = s.substr(open + 7, close - open - 7);
  }
  // Its size follows the page's width (the view box keeps the proportions).
  const std::size_t tag = s.find("<svg ");
  if (tag != std::string::npos) {
    // Goes in just after the five characters of "<svg ", before the element's own attributes. The
    // id it names is that of the figcaption pageOf writes after the chart.
    s.insert(tag + 5, "role=\"img\" aria-labelledby=\"chart-caption\" ");
  }
  return s;
}

}  // namespace

// Reads the input once and appends to a new string, so the "&" of a replacement is not escaped
// again. With both kinds of quotes replaced, the result also fits in a quoted attribute.
std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Checks the length and the characters but not the shape of an address. What matters is that
// quotes, slashes, spaces and "@" cannot get into the link's authority part.
bool plausibleHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return false;
  }
  return true;
}

// Leaves out empty values and switches that are off. For London's zone with civil twilight and
// both switches on, without dates, it gives "tz=Europe%2FLondon&twilight=civil&moon=1&phases=1".
// The "&" is bare, so a caller that puts the result into HTML must escape it.
std::string queryString(const DaysQuery& q, bool withDates) {
  std::string s;
  const auto add = [&](const char* name, const std::string& value) {
    if (value.empty()) return;
    s += (s.empty() ? "" : "&") + std::string(name) + "=" + percentEncoded(value);
  };
  add("lat", q.lat);
  add("lon", q.lon);
  add("tz", q.tz);
  if (withDates) {
    add("from", tavrel_cli::dateText(q.from));
    add("to", tavrel_cli::dateText(q.to));
  }
  add("twilight", q.twilight);
  add("moon", q.moon ? "1" : "");
  add("phases", q.phases ? "1" : "");
  return s;
}

// Works on a copy of the query, completes it for the page, and uses that copy for the table, the
// chart and the links alike.
Page pageOf(const DaysQuery& query, const std::string& host) {
  DaysQuery q = query;
  // parseDaysQuery leaves the twilight empty when none was given, but the table has Dawn and Dusk
  // columns and the caption names the kind.
  if (q.twilight.empty()) q.twilight = "civil";
  q.moon = q.phases = true;  // the page's table always has the Moon

  std::vector<std::string> args = toolArguments(q, Output::Json);
  std::vector<const char*> argv{"tavrel"};
  // argv points into the strings of args, so args must stay alive and unchanged until the parser
  // has returned.
  for (const std::string& a : args) argv.push_back(a.c_str());
  tavrel_cli::Request request;
  std::string error;
  if (!tavrel_cli::parseArguments(static_cast<int>(argv.size()), argv.data(),
                                  tavrel_almanac::todayInUtcPlus9(), request, error)) {
    // Runs on a pool thread, where the job's wrapper in the server catches this and the response
    // becomes a 500.
    throw std::runtime_error(error);
  }
  const tavrel_cli::Clock& clock = request.clock;
  // The zone's abbreviation is added to the times only when the offset changes within the range;
  // otherwise one offset holds for the whole table and the abbreviation would repeat in each cell.
  const bool abbreviate = clock.isZone() && tavrel_cli::offsetChangesWithin(clock, q.from, q.to);

  Page page;
  const std::string first = tavrel_cli::dateText(q.from), last = tavrel_cli::dateText(q.to);
  page.html = head("Sunrise and sunset " + first + " to " + last);
  // The form gets the dates as resolved, so a request without dates shows the month that was
  // filled in.
  page.html += form({q.lat, q.lon, q.tz, first, last, q.twilight});

  page.html += "<section aria-labelledby=\"table-caption\">\n<p class=\"site\">Site " +
               escapeHtml(tavrel_cli::siteText(request.site)) + ". Times of " +
               escapeHtml(q.tz.empty() ? std::string("UTC (no time zone given)") : clock.name()) +
               ".</p>\n";
  page.html += "<div class=\"scroll\" role=\"region\" aria-labelledby=\"table-caption\" tabindex=\"0\">\n<table>\n"
               "<caption id=\"table-caption\">" + first + " to " + last + ", " + q.twilight +
               " twilight</caption>\n<thead><tr><th scope=\"col\">Date</th>"
               "<th scope=\"col\">Moon age</th><th scope=\"col\">Dawn</th>"
               "<th scope=\"col\">Sunrise</th><th scope=\"col\">Noon</th>"
               "<th scope=\"col\">Sunset</th><th scope=\"col\">Dusk</th>"
               "<th scope=\"col\">Day length</th><th scope=\"col\">Moonrise</th>"
               "<th scope=\"col\">Moonset</th><th scope=\"col\">Phase</th></tr></thead>\n<tbody>\n";
  // Rows are pulled one at a time and written at once, until next returns false.
  tavrel_cli::DateRows rows(tavrel_cli::rowRequestOf(request));
  for (DateRow d; rows.next(d);) {
    // A skipped date gets no row, so the table can have fewer rows than the range has dates.
    if (!d.skipped) page.html += row(d, clock, abbreviate);
  }
  page.html += "</tbody>\n</table>\n</div>\n<p class=\"notes\">* from the library's solar "
               "model, where the library's own search does not give that date's event; + the "
               "date has more than one; dawn, dusk and noon (the Sun's transit) from the solar "
               "model, the Moon from ERFA's.</p>\n</section>\n";

  // The chart marks the phases; the Moon's rising and setting it does not draw.
  DaysQuery chart = q;
  chart.moon = false;
  std::string svg, why;
  // A chart that the tool refuses costs only the figure: the reason in `why` is not shown, and the
  // rest of the page is still sent.
  if (runTool(toolArguments(chart, Output::Svg), svg, why)) {
    page.html += "<figure>\n" + inlineSvg(svg, page.chartStyle) +
                 "<figcaption id=\"chart-caption\">Daylight between sunrise and sunset, " + first +
                 " to " + last + "</figcaption>\n</figure>\n";
  }

  // The escaping turns the "&" between parameters into "&amp;", as an href attribute needs.
  const std::string withDates = escapeHtml(queryString(q, true));
  // No dates here, since the feed sets its own window around today.
  const std::string feed = escapeHtml(queryString(q, false));
  page.html += "<section aria-labelledby=\"downloads\">\n<h2 id=\"downloads\">These dates as files</h2>\n<ul>\n"
               "<li><a href=\"/api/v1/days.csv?" + withDates + "\">CSV</a></li>\n"
               "<li><a href=\"/api/v1/days?" + withDates + "\">JSON</a></li>\n"
               "<li><a href=\"/api/v1/days.svg?" + withDates + "\">SVG chart</a></li>\n"
               "<li><a id=\"ics\" href=\"/feed.ics?" + feed + "\">iCalendar feed</a> "
               "(from 7 days back to 365 days ahead of today)</li>\n";
  // A webcal link needs an absolute address, unlike the relative links above, and the host comes
  // from the request, so it is left out when it does not look like one.
  if (plausibleHost(host)) {
    page.html += "<li><a id=\"webcal\" href=\"webcal://" + escapeHtml(host) + "/feed.ics?" + feed +
                 "\">Subscribe in a calendar</a></li>\n";
  }
  page.html += "</ul>\n</section>\n";
  page.html += Tail;
  return page;
}

std::string refusedPage(const Parameters& query, const QueryError& error) {
  std::string s = head("Sunrise and sunset: check the form");
  s += "<p class=\"error\" role=\"alert\">" + escapeHtml(error.parameter) + ": " +
       escapeHtml(error.message) + "</p>\n";
  // Shows what was sent and not the parsed query, which is incomplete after a refusal. For a name
  // given twice, one of its values is shown.
  s += form({given(query, "lat"), given(query, "lon"), given(query, "tz"), given(query, "from"),
             given(query, "to"), given(query, "twilight")});
  return s + Tail;
}

}  // namespace tavrel_serve
