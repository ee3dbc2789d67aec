// The tool's formatting helpers: dates, clock times, ISO 8601, raw values, the site, CSV and
// JSON escapes. A leaf: every writer takes them, none of them takes a writer.
#pragma once

#include "tavrel/rows.h"

#include <chrono>
#include <string>

namespace tavrel_cli {

// A time the library gave for one of its days, on the request's clock: seconds after that
// clock's midnight and the shift of the date from the library's day (+1: the next day).
struct LocalTime {
  long seconds;
  long dayShift;
  Offset offset;
};
LocalTime localTime(long libraryDay, double clockTime, const Clock& clock);

// "HH:MM" of seconds after midnight; "HH:MM:SS" when the seconds are not whole minutes (an
// offset of local mean time).
std::string clockText(long secondOfDay);

// A day length of seconds (see LocalDate) to the minute, "HH:MM"; "" for none (-1).
std::string dayLengthText(long seconds);

// "HH:MM", with " +1d" or " -1d" when the time falls on another date.
std::string localTimeText(const LocalTime& t);

// 2020-06-21T20:31-04:00
std::string isoText(const ClockReading& r);
std::string isoText(const Event& e);

// Shortest decimal that reads back as the same double; no exponent for ordinary magnitudes.
std::string rawNumber(double v);

// An almanac time on the clock: "HH:MM" (see shownMinute), with the zone's abbreviation when
// `abbreviate`.
std::string almanacClockText(std::chrono::sys_seconds t, const Clock& clock, bool abbreviate);

// 2020-06-21T20:31-04:00, to the minute (see shownMinute).
std::string almanacIsoText(std::chrono::sys_seconds t, const Clock& clock);

// 2020-06-22T00:31:27Z
std::string utcText(std::chrono::sys_seconds t);

// A CSV field: quoted (quotes doubled) when it holds a comma, a quote or a line end, as a clock
// given as a TZ rule does ("CET-1CEST,M3.5.0,M10.5.0/3").
std::string csvField(const std::string& s);

// The moon age as the table shows it, one decimal.
std::string moonText(double moonAge);

// "+09:00".
std::string utcOffsetText(int minutes);

// 139°33'25.8"E 35°59'50.9"N (139.557167, 35.997472)
std::string siteText(const Site& site);

std::string dateText(long oleDay);

const char* weekdayName(long oleDay);

// The words the formats share: "day" or "night" (else ""), "library" or "model", and a state's
// word of three.
const char* polarWord(Polar p);
const char* sourceName(Source s);
const char* stateWord(Stays s, const char* above, const char* below, const char* crosses);

// What every text format shows of one of the library's days, each time on the clock (see
// localTimeText); empty where the library gave nothing. The day length is sunset less sunrise
// (a sunset past the clock's midnight counting on the next day), or 24:00 and 00:00 for a day
// it failed on with the Sun up or down all day.
struct LibraryDayText {
  std::string date, moon, sunrise, sunset, dayLength;
  const char* weekday;
};
LibraryDayText libraryDayText(const LibraryDay& day, const Clock& clock);

// Whether the clock changes its offset between the dates `first` and `last`: the times then
// carry their zone's abbreviation.
bool offsetChangesWithin(const Clock& clock, long first, long last);

}  // namespace tavrel_cli
