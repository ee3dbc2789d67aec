// The JSON of the request: an object with the site, the clock and the days, each day one object
// on a line of its own (so that a long range can be read and filtered line by line). Values and
// escapes are nlohmann's JSON library's; the keys keep the order written here.
#include "tavrel/json_writer.h"

#include "tavrel/format.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tavrel_cli {
namespace {

using Json = nlohmann::ordered_json;
using std::chrono::sys_seconds;

// Compact, and any byte that is not UTF-8 (a TZ rule from the environment may hold one) replaced
// rather than thrown over.
std::string dumped(const Json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The moon age as the table shows it, one decimal, as a number.
Json moonAgeJson(bool have, double moonAge) {
  return have ? Json(std::strtod(moonText(moonAge).c_str(), nullptr)) : Json(nullptr);
}

Json textOrNull(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

Json siteJson(const Site& site) {
  return Json{{"longitude", site.longitude}, {"latitude", site.latitude},
              {"default", site.isDefault}};
}

// Everything before the days, and the days' array opened.
void printHead(TextWriter& out, Json head) {
  head["days"] = Json::array();
  std::string text = dumped(head);
  text.resize(text.size() - 2);  // "]}": the days follow, one a line
  out.write(text);
}

void printDay(TextWriter& out, const Json& day, bool first) {
  out.write(std::string(first ? "" : ",") + "\n  " + dumped(day));
}

void printTail(TextWriter& out) { out.write("\n]}\n"); }

Json eventJson(const Event& e) {
  const bool library = e.source == Source::Library;
  return Json{{"time", isoText(e)},
              {"utc", utcText(e.instant)},
              {"source", sourceName(e.source)},
              {"raw", library ? Json(e.raw) : Json(nullptr)},
              {"libraryDay", library ? Json(dateText(e.libraryDay)) : Json(nullptr)}};
}

Json eventAt(const std::vector<Event>& events, std::size_t i) {
  return events.size() <= i ? Json(nullptr) : eventJson(events[i]);
}

Json eventsJson(const std::vector<Event>& events) {
  Json list = Json::array();
  for (const Event& e : events) list.push_back(eventJson(e));
  return list;
}

// The almanac's fields of a date, and every time of the date in the order they happen
// ("events"), as an almanac's daily page lists them.
void addAlmanac(Json& day, const DateRow& d, const Request& r) {
  std::vector<std::pair<sys_seconds, Json>> events;
  const auto add = [&](sys_seconds t, const std::string& name, const std::string& time) {
    events.emplace_back(t, Json{{"event", name}, {"time", time}, {"utc", utcText(t)}});
  };
  for (const Event& e : d.sunrises) add(e.instant, "sunrise", isoText(e));
  for (const Event& e : d.sunsets) add(e.instant, "sunset", isoText(e));
  const auto list = [&](const std::vector<sys_seconds>& times, const std::string& name) {
    Json all = Json::array();
    for (sys_seconds t : times) {
      const std::string time = almanacIsoText(t, r.clock);
      add(t, name, time);
      all.push_back(time);
    }
    return all;
  };
  const auto first = [&](const std::vector<sys_seconds>& times, const Json& none) {
    return times.empty() ? none : Json(almanacIsoText(times.front(), r.clock));
  };
  if (r.twilight) {
    const std::string kind = twilightName(r.twilightKind);
    const Json none = stateWord(d.twilight, "all night", "never", "-");
    day["twilight"] = kind;
    day["dawn"] = first(d.dawns, none);
    day["noon"] = first(d.noons, nullptr);
    day["dusk"] = first(d.dusks, none);
    day["dawns"] = list(d.dawns, kind + " dawn");
    day["noons"] = list(d.noons, "sun transit");
    day["dusks"] = list(d.dusks, kind + " dusk");
  }
  if (r.moon) {
    day["moonrise"] = first(d.moonrises, nullptr);
    day["moonTransit"] = first(d.moonTransits, nullptr);
    day["moonset"] = first(d.moonsets, nullptr);
    day["moon"] = d.moon == Stays::Crosses ? Json(nullptr)
                                           : Json(d.moon == Stays::Above ? "up" : "down");
    day["moonrises"] = list(d.moonrises, "moonrise");
    day["moonTransits"] = list(d.moonTransits, "moon transit");
    day["moonsets"] = list(d.moonsets, "moonset");
  }
  if (r.phases) {
    Json phases = Json::array();
    for (const PhaseInstant& p : d.phases) {
      const std::string time = almanacIsoText(p.instant, r.clock);
      add(p.instant, phaseName(p.phase), time);
      phases.push_back(Json{{"phase", phaseName(p.phase)}, {"time", time}});
    }
    day["phases"] = phases;
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  Json all = Json::array();
  for (auto& e : events) all.push_back(std::move(e.second));
  day["events"] = all;
}

}  // namespace

bool printLocalJson(TextWriter& out, const Request& r) {
  printHead(out, Json{{"site", siteJson(r.site)},
                      {"timeZone", r.clock.name()},
                      {"dates", "local"},
                      {"values", r.libraryValues ? "library" : "almanac"}});
  DateRows dates(rowRequestOf(r));
  bool first = true;
  for (DateRow d; dates.next(d); first = false) {
    const char* polar = polarWord(d.polar);
    Json day{{"date", dateText(d.date)},
             {"weekday", weekdayName(d.date)},
             {"libraryDay", dateText(d.main.oleDay)},
             {"skipped", d.skipped},
             {"moonAge", moonAgeJson(d.main.haveMoonAge, d.main.moonAge)},
             {"sunrise", eventAt(d.sunrises, 0)},
             {"sunset", eventAt(d.sunsets, 0)},
             {"dayLength", textOrNull(dayLengthText(d.dayLength))},
             {"result", d.main.result},
             {"polar", textOrNull(polar)},
             {"otherSunrise", eventAt(d.sunrises, 1)},
             {"otherSunset", eventAt(d.sunsets, 1)},
             {"sunrises", eventsJson(d.sunrises)},
             {"sunsets", eventsJson(d.sunsets)}};
    if (r.anyAlmanac()) addAlmanac(day, d, r);
    printDay(out, day, first);
  }
  printTail(out);
  return out.flush();
}

bool printLibraryDaysJson(TextWriter& out, const Request& r) {
  printHead(out, Json{{"site", siteJson(r.site)}, {"timeZone", r.clock.name()}});
  LibraryDays days(r.firstDay, r.lastDay, r.site);
  bool first = true;
  for (LibraryDay day; days.next(day); first = false) {
    const LibraryDayText t = libraryDayText(day, r.clock);
    printDay(out,
             Json{{"date", t.date},
                  {"weekday", t.weekday},
                  {"moonAge", moonAgeJson(day.haveMoonAge, day.moonAge)},
                  {"sunrise", textOrNull(t.sunrise)},
                  {"sunset", textOrNull(t.sunset)},
                  {"dayLength", textOrNull(t.dayLength)},
                  {"sunriseRaw", day.haveSunrise ? Json(day.sunrise) : Json(nullptr)},
                  {"sunsetRaw", day.haveSunset ? Json(day.sunset) : Json(nullptr)},
                  {"result", day.result},
                  {"polar", textOrNull(polarWord(day.polar))}},
             first);
  }
  printTail(out);
  return out.flush();
}

}  // namespace tavrel_cli
