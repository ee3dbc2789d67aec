#include "almanac/date_spans.h"

#include "almanac/calendar.h"

#include <algorithm>

namespace tavrel_almanac {

using std::chrono::hours;
using std::chrono::seconds;
using std::chrono::sys_seconds;

namespace {

// Offsets reach from about -15:57 (local mean time at Manila) to +15:13 (Jolo): the instants
// the clock can read as a date lie within this much either side of the date in UTC.
constexpr hours Reach{16};

}  // namespace

std::vector<Span> spansOf(long oleDay, const Clock& clock) {
  const sys_seconds dayStart{sysDaysOf(oleDay)}, dayEnd{sysDaysOf(oleDay + 1)};
  const sys_seconds from = dayStart - Reach, to = dayEnd + Reach;
  // Stretches of one offset: [from, first change), [change, next change), ..., [last, to).
  std::vector<std::pair<sys_seconds, int>> starts{{from, clock.at(from).seconds}};
  for (const auto& change : clock.changes(from, to)) {
    starts.emplace_back(change.first, change.second.seconds);
  }
  std::vector<Span> spans;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const sys_seconds a = starts[i].first;
    const sys_seconds b = i + 1 < starts.size() ? starts[i + 1].first : to;
    const seconds offset{starts[i].second};
    // Under this offset the clock reads the date from dayStart - offset to dayEnd - offset.
    const sys_seconds lo = std::max(a, dayStart - offset), hi = std::min(b, dayEnd - offset);
    if (lo >= hi) continue;
    if (!spans.empty() && spans.back().to == lo) {
      spans.back().to = hi;
    } else {
      spans.push_back({lo, hi});
    }
  }
  return spans;
}

sys_seconds middleOf(const std::vector<Span>& spans) {
  return spans.front().from + (spans.front().to - spans.front().from) / 2;
}

}  // namespace tavrel_almanac
