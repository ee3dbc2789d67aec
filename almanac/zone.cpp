#include "almanac/zone.h"

#include "almanac/site.h"
#include "almanac/calendar.h"
#include "almanac/computer_zone.h"
#include "almanac/posix_tz.h"
#include "almanac/tzif_footer.h"

#include <date/tz.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tavrel_almanac {
namespace {

// The clock of a computer whose zone is not known, and the C library's for a TZ value it cannot
// read: UTC, abbreviated so.
constexpr const char* UniversalRule = "UTC0";

#ifdef _WIN32
// CLDR's territory for the zone a Windows name stands for everywhere.
constexpr const char* WorldTerritory = "001";
#else
// Where a Linux system keeps its zone: a link into zoneinfo, and the zone's name as text
// (Debian's older way, still written beside the link).
constexpr const char* LocalTimeLink = "/etc/localtime";
constexpr const char* TimeZoneFile = "/etc/timezone";
#endif

#ifdef _WIN32
// Windows has no system copy of the database: the kit ships its text files in tzdata\ beside
// tavrel.exe and Tavrel32Almanac.dll. The folder is the one beside the module this code is in
// (the DLL, loaded by whatever program; or tavrel.exe, which links it in), not the program's.
// The date library and the tool open the files through narrow paths, which the C runtime
// reads in the ANSI code page: the folder's name is given in that code page, so that a kit under
// C:\Users\山田 (code page 932) or Zoë (1252) is found.
std::string dataDirectory() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&dataDirectory), &module);
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring dir(path, n);
  dir.erase(dir.find_last_of(L"\\/") + 1);
  dir += L"tzdata";
  const int size = WideCharToMultiByte(CP_ACP, 0, dir.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_ACP, 0, dir.c_str(), -1, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

// Loads the database once. The date library's text reader writes each line it does not know
// to std::cerr (the newer files' indented "#STDOFF" comments); they are not the user's concern.
const date::tzdb& database() {
  static const date::tzdb& db = [] {
    date::set_install(dataDirectory());
    std::stringstream discarded;
    std::streambuf* const err = std::cerr.rdbuf(discarded.rdbuf());
    try {
      const date::tzdb& loaded = date::get_tzdb();
      std::cerr.rdbuf(err);
      return std::cref(loaded);
    } catch (...) {
      std::cerr.rdbuf(err);
      throw;
    }
  }();
  return db;
}

// The text reader fills a zone's transitions on its first use, under a std::call_once. GCC's
// win32 thread model (Debian's mingw-w64 compilers) has only the single-threaded call_once: a
// second thread reaching it while the first is filling throws (EDEADLK), and the two race on
// the transitions. So each zone is filled here, under one lock, before a clock of it is handed
// out; call_once then finds it done, and the lock orders the filling before every reader.
void fillTransitions(const date::time_zone& zone) {
  static SRWLOCK lock = SRWLOCK_INIT;
  AcquireSRWLockExclusive(&lock);
  try {
    zone.get_info(std::chrono::sys_seconds{});
  } catch (...) {
    ReleaseSRWLockExclusive(&lock);
    throw;
  }
  ReleaseSRWLockExclusive(&lock);
}
#else
std::string dataDirectory() { return "/usr/share/zoneinfo"; }

const date::tzdb& database() { return date::get_tzdb(); }
#endif

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Up to three names of the database close to `name`: the same name in another case, the same
// last part (London: Europe/London), or a few letters apart.
std::vector<std::string> nearestNames(const date::tzdb& db, const std::string& name) {
  std::vector<std::string> all;
  for (const date::time_zone& z : db.zones) all.push_back(z.name());
#if !USE_OS_TZDB
  for (const date::time_zone_link& l : db.links) all.push_back(l.name());
#endif
  const std::string wanted = lower(name);
  const std::string wantedCity = wanted.substr(wanted.find_last_of('/') + 1);
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const std::string& candidate : all) {
    const std::string c = lower(candidate);
    const std::string city = c.substr(c.find_last_of('/') + 1);
    std::size_t score = editDistance(wanted, c);
    if (c == wanted) score = 0;
    else if (city == wantedCity) score = 1;
    if (score <= 3) scored.emplace_back(score, candidate);
  }
  std::sort(scored.begin(), scored.end());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < scored.size() && i < 3; ++i) names.push_back(scored[i].second);
  return names;
}

Offset offsetOf(const date::sys_info& info) {
  return {static_cast<int>(info.offset.count()), info.abbrev, info.save.count() != 0};
}

Offset offsetOf(const PosixTz& rule, std::chrono::sys_seconds instant) {
  const bool daylight = daylightAt(rule, instant);
  const PosixLocalTime& local = daylight ? *rule.daylight : rule.standard;
  return {local.utcOffset, local.abbreviation, daylight};
}

bool sameReading(const Offset& a, const Offset& b) {
  return a.seconds == b.seconds && a.abbreviation == b.abbreviation;
}

// +513030-0000731 (ISO 6709, degrees and minutes, seconds optional) to degrees.
bool iso6709(const std::string& text, double& latitude, double& longitude) {
  const std::size_t split = text.find_first_of("+-", 1);
  if (split == std::string::npos) return false;
  const auto part = [](const std::string& s, int degreeDigits, double& out) {
    const std::size_t digits = s.size() - 1;
    if ((s[0] != '+' && s[0] != '-') || (digits != std::size_t(degreeDigits) + 2 &&
                                         digits != std::size_t(degreeDigits) + 4)) {
      return false;
    }
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    const double d = std::stod(s.substr(1, degreeDigits));
    const double m = std::stod(s.substr(1 + degreeDigits, 2));
    const double sec = digits > std::size_t(degreeDigits) + 2 ? std::stod(s.substr(3 + degreeDigits, 2)) : 0;
    out = (s[0] == '-' ? -1 : 1) * (d + m / 60 + sec / 3600);
    return true;
  };
  return part(text.substr(0, split), 2, latitude) && part(text.substr(split), 3, longitude);
}

}  // namespace

bool parseUnsigned(const std::string& text, long max, long& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= max;
}

bool parseUtcOffset(const std::string& text, int& minutes) {
  if (text == "Z" || text == "z" || text == "0") {
    minutes = 0;
    return true;
  }
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
  const int sign = text[0] == '-' ? -1 : 1;
  const std::string body = text.substr(1);
  const std::size_t colon = body.find(':');
  std::string hh = body, mm = "0";
  if (colon != std::string::npos) {
    hh = body.substr(0, colon);
    mm = body.substr(colon + 1);
    if (mm.size() != 2) return false;
  } else if (body.size() == 4) {
    hh = body.substr(0, 2);
    mm = body.substr(2);
  }
  long h, m;
  if (hh.empty() || hh.size() > 2 || !parseUnsigned(hh, 14, h) || !parseUnsigned(mm, 59, m)) {
    return false;
  }
  if (h * 60 + m > 14 * 60) return false;
  minutes = sign * static_cast<int>(h * 60 + m);
  return true;
}

std::string offsetText(int seconds) {
  const int a = std::abs(seconds);
  char buf[24];
  if (a % 60 == 0) {
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", seconds < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%c%02d:%02d:%02d", seconds < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60, a % 60);
  }
  return buf;
}

ClockReading readingOf(const Clock& clock, std::chrono::sys_seconds instant) {
  const Offset offset = clock.at(instant);
  const DateAndSecond local = dateAndSecond(oleSecondsOf(instant) + offset.seconds);
  return {local.date, local.second, offset};
}

std::chrono::sys_seconds shownMinute(std::chrono::sys_seconds t, const Clock& clock) {
  const long date = readingOf(clock, t).date;
  const std::chrono::sys_seconds nearest = std::chrono::round<std::chrono::minutes>(t);
  if (readingOf(clock, nearest).date == date) return nearest;
  const std::chrono::sys_seconds within = std::chrono::floor<std::chrono::minutes>(t);
  return readingOf(clock, within).date == date ? within : t;
}

Clock Clock::fixedOffset(int minutes) {
  Clock c;
  c.fixedSeconds_ = minutes * 60;
  c.name_ = "UTC" + offsetText(c.fixedSeconds_);
  return c;
}

bool Clock::ofZone(const std::string& name, Clock& out, std::string& error) {
  if (name == "local") return computerZone(out, error);
  return ofDatabaseZone(name, out, error);
}

bool Clock::ofDatabaseZone(const std::string& name, Clock& out, std::string& error) {
  const date::tzdb* db;
  try {
    db = &database();
  } catch (const std::exception&) {
    error = "cannot read the time zone database in " + dataDirectory();
    return false;
  }
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(name);
  } catch (const std::exception&) {
  }
  if (zone == nullptr) {
    error = "unknown time zone '" + name + "'";
    // The database's longest name has 32 letters: a longer text is near none of them, and the
    // distances would cost time in its length times the database's size.
    constexpr std::size_t LongestNearName = 64;
    const std::vector<std::string> nearest =
        name.size() <= LongestNearName ? nearestNames(*db, name) : std::vector<std::string>{};
    for (std::size_t i = 0; i < nearest.size(); ++i) {
      error += (i == 0 ? " (nearest: " : ", ") + nearest[i];
    }
    error += nearest.empty() ? "; expected a name such as Europe/London" : ")";
    return false;
  }
#ifdef _WIN32
  fillTransitions(*zone);
#endif
  out = Clock();
  out.zone_ = zone;
  out.name_ = name;
#if USE_OS_TZDB
  // The compiled file lists its transitions up to some year (2037 in Debian's) and leaves the
  // later ones to its footer's rule. A file counting leap seconds has its times on another
  // scale than the rule's: it keeps the date library's answer, as does one without a rule.
  TzifFooter footer;
  PosixTz rule;
  if (readTzifFooter(dataDirectory() + "/" + zone->name(), footer) && !footer.leapSeconds &&
      parsePosixTz(footer.rule, rule)) {
    out.rule_ = std::make_shared<const PosixTz>(rule);
    out.ruleFrom_ = footer.lastTransition
                        ? std::chrono::sys_seconds{std::chrono::seconds{*footer.lastTransition}}
                        : std::chrono::sys_seconds::min();
  }
#endif
  return true;
}

bool Clock::ofRule(const std::string& text, Clock& out) {
  PosixTz rule;
  if (!parsePosixTz(text, rule)) return false;
  out = Clock();
  out.rule_ = std::make_shared<const PosixTz>(rule);
  out.ruleFrom_ = std::chrono::sys_seconds::min();
  out.name_ = text;
  return true;
}

Clock Clock::universal() {
  Clock c;
  ofRule(UniversalRule, c);
  c.name_ = "UTC";
  return c;
}

bool Clock::computerZone(Clock& out, std::string& error) {
  const char* const tz = std::getenv("TZ");
  if (tz != nullptr && *tz != '\0') {
    const std::string value = tz;
    std::string notAZone;
    if (ofDatabaseZone(zoneNameInTz(value), out, notAZone)) return true;
    if (ofRule(value[0] == ':' ? value.substr(1) : value, out)) return true;
    out = universal();
    error = "TZ=" + value + " is neither a time zone nor a rule such as JST-9 (" + notAZone +
            "); taken as UTC, as the C library takes it";
    return false;
  }
#ifdef _WIN32
  // Windows names its zones its own way; CLDR's table (tzdata\windowsZones.xml, which the date
  // library reads with the database) gives the database's name for each, its entry for the
  // world as a whole the zone's own. The name is kept as the table has it (Atlantic/Reykjavik,
  // though the database makes it a link to Africa/Abidjan).
  const std::string windows = windowsZoneName();
  std::string name;
  try {
    for (const auto& m : database().mappings) {
      if (m.other == windows && m.territory == WorldTerritory) name = m.type;
    }
  } catch (const std::exception&) {
    out = universal();
    error = "cannot read the time zone database in " + dataDirectory() + "; taking UTC";
    return false;
  }
  if (name.empty()) {
    error = "the system's time zone '" + windows + "' is not in " + dataDirectory() +
            "\\windowsZones.xml";
  } else if (ofDatabaseZone(name, out, error)) {
    return true;
  }
  out = universal();
  error += "; taking UTC";
  return false;
#else
  const std::vector<std::string> names = systemZoneNames(LocalTimeLink, TimeZoneFile);
  for (const std::string& name : names) {
    if (ofDatabaseZone(name, out, error)) return true;
  }
  out = universal();
  if (names.empty()) return true;  // no zone set: the system's clock is on UTC
  error = std::string("the system's time zone (") + LocalTimeLink + ", " + TimeZoneFile +
          "): " + error + "; taking UTC";
  return false;
#endif
}

std::string Clock::canonicalName() const {
  if (zone_ == nullptr) return name_;
#if USE_OS_TZDB
  // The system's zoneinfo holds a link as a file of its own; its compiled source names the
  // zone it stands for ("L America/New_York US/Eastern").
  std::ifstream in(dataDirectory() + "/tzdata.zi");
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line[0] != 'L' || line[1] != ' ') continue;
    std::istringstream fields(line.substr(2));
    std::string target, link;
    if (fields >> target >> link && link == name_) return target;
  }
#endif
  return zone_->name();
}

Offset Clock::at(std::chrono::sys_seconds instant) const {
  if (rule_ != nullptr && instant >= ruleFrom_) return offsetOf(*rule_, instant);
  if (zone_ == nullptr) return {fixedSeconds_, name_, false};
  return offsetOf(zone_->get_info(instant));
}

std::vector<std::pair<std::chrono::sys_seconds, Offset>> Clock::changes(
    std::chrono::sys_seconds from, std::chrono::sys_seconds to) const {
  using std::chrono::sys_seconds;
  std::vector<std::pair<sys_seconds, Offset>> out;
  if (!isZone()) return out;
  Offset current = at(from);
  for (sys_seconds t = from;;) {
    // The next instant where the reading may change: the end of the date library's interval,
    // up to the rule's first instant, then the rule's own changes.
    sys_seconds next;
    if (rule_ != nullptr && t >= ruleFrom_) {
      const std::optional<sys_seconds> change = nextChange(*rule_, t);
      if (!change) break;
      next = *change;
    } else {
      next = zone_->get_info(t).end;
      if (rule_ != nullptr && next > ruleFrom_) next = ruleFrom_;
    }
    if (next >= to || next <= t) break;
    const Offset o = at(next);
    if (!sameReading(o, current)) out.emplace_back(next, o);
    current = o;
    t = next;
  }
  return out;
}

bool principalPlace(const Clock& clock, Site& site, std::string& error) {
  // The name asked for first: a zone that the database's main data folds into another
  // (Europe/Oslo into Europe/Berlin) keeps its own place in zone.tab.
  for (const std::string& name : {clock.name(), clock.canonicalName()}) {
    for (const char* table : {"zone1970.tab", "zone.tab"}) {
      std::ifstream in(dataDirectory() + "/" + table);
      std::string line;
      while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string codes, coordinates, zone;
        std::getline(fields, codes, '\t');
        std::getline(fields, coordinates, '\t');
        std::getline(fields, zone, '\t');
        if (zone != name || !iso6709(coordinates, site.latitude, site.longitude)) continue;
        site.isDefault = false;
        site.placeOfZone = clock.name();
        return true;
      }
    }
  }
  error = "the time zone database gives no place for " + clock.name() +
          "; give --lon and --lat";
  return false;
}

}  // namespace tavrel_almanac
