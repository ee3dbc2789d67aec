// The stretches of time a clock shows as one of its dates. Usually one of 24 hours; 23 or 25
// at a change of daylight saving; none for a date the clock skipped (Pacific/Kiritimati went
// from UTC-10 to UTC+14 over 1994-12-31); two, or one of 48 hours, for a date the clock showed
// twice (America/Sitka, 1867-10-18 and 19, when Alaska moved to the other side of the date line).
#pragma once

#include "almanac/crossings.h"
#include "almanac/zone.h"

#include <vector>

namespace tavrel_almanac {

// The instants the clock reads as the date `oleDay`, in order; empty if it never does.
std::vector<Span> spansOf(long oleDay, const Clock& clock);

// The instant of the middle of the date's spans (of the first, if the date has two): a moment
// that is on the date for deciding what stays true all date.
std::chrono::sys_seconds middleOf(const std::vector<Span>& spans);

}  // namespace tavrel_almanac
