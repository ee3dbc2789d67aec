// A day computed by the definition alone with the course of both searches, and how the fast path
// went on a day: for the almanac (which reads a failed day's searches), the accuracy tool, the
// tests and the benchmarks. Not part of what the library exports.
#pragma once

#include "fast/fast_sun.h"

#include <cstdint>

namespace tavrel {

// How one search ended, for callers that need more than its pass count.
struct EventTrace {
  int passes;      // passes started; 0 when the search was not reached
  bool settled;    // the last pass moved the time by less than 0.002 h
  bool faulted;    // an arithmetic fault ended the search (no rise or set)
  long double cH;  // the last pass's hour-angle cosine: below -1 the Sun stays up all day
                   // (polar day), above 1 it stays down (polar night)
  double hours;    // the time in decimal hours the search ended with, before encoding
  std::uint64_t course;  // the way each pass's decisions went, CourseBits a pass, the latest
                         // lowest: it changes where any of them does
};

// The bits of one pass in EventTrace::course.
constexpr int CourseBits = 5;
constexpr std::uint64_t CourseDayBefore = 1;  // the trial time lay past 24 h
constexpr std::uint64_t CourseAddedTurn = 2;  // the sidereal difference was negative: a turn
constexpr std::uint64_t CourseTook24 = 4;     // the time lay past 24 h and was brought back
constexpr std::uint64_t CourseAdded24 = 8;    // the time lay below 0 and was brought up by 24
constexpr std::uint64_t CourseForward = 16;   // the new time was not earlier than the trial time

// How the definition's two searches of one call ended; a search not reached has 0 passes.
struct DayTrace {
  EventTrace sunrise;
  EventTrace sunset;
};

// SYUTUBOTU's day on the definition alone, in its own floating-point environment, with the
// trace of both searches.
int traceDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
             double* sunset, DayTrace& trace);

// The same without the trace: the definition as the fast path's fallback runs it.
int definitionDay(double date, double longitude, double latitude, double* moonAge,
                  double* sunrise, double* sunset);

// How the fast path goes on this day in a call of SYUTUBOTU (accepted, or refused and why, pass
// by pass), in its own floating-point environment; false (and `trace` cleared) where the day
// fails before its Sun. The call's outputs are runDay's (day_run.h): this stores none.
bool traceFastPath(double date, double longitude, double latitude, FastTrace& trace);

}  // namespace tavrel
