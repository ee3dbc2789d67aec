// Every instant at which a smooth quantity of time (an altitude less the altitude of an event)
// crosses zero within a stretch of time: bracketed on a grid of samples, then refined to the
// second. A turning point between samples that crosses zero and comes back (the Sun or the Moon
// grazing the horizon for a few minutes) is found too: wherever three samples in a row turn, the
// turning point is located by golden-section search and, if it lies across zero, the two
// crossings either side of it are refined (unless three samples show it stays far from zero).
// So nothing is lost as long as the quantity turns at most once between any two samples around
// it (see docs/accuracy.md for what that allows).
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace tavrel_almanac {

// A stretch of time, [from, to).
struct Span {
  std::chrono::sys_seconds from, to;
};

struct Crossing {
  std::chrono::sys_seconds at;
  bool rising;  // from below zero to zero or above
};

using Sample = std::pair<std::chrono::sys_seconds, double>;

namespace detail {

inline bool below(double v) { return v < 0; }

// The instant in (a, b] where f turns from below 0 to at-or-above 0 (or the reverse), to the
// nearer second, given that f(a) and f(b) lie on either side: regula falsi with the Illinois
// step (an end kept twice has its value halved), which needs about four evaluations of a smooth
// quantity where bisection needs twelve, keeping the bracket all along.
template <typename F>
std::chrono::sys_seconds refine(std::chrono::sys_seconds a, double fa, std::chrono::sys_seconds b,
                                double fb, F& f) {
  using std::chrono::seconds;
  const bool aBelow = below(fa);
  double va = fa, vb = fb;  // the values at a and b; fa and fb are the secant's weights
  int kept = 0;  // +1: a kept the last time, -1: b
  while (b - a > seconds{1}) {
    const double span = static_cast<double>((b - a).count());
    double x = fa / (fa - fb) * span;  // the secant's zero, seconds after a
    x = std::fmin(std::fmax(x, 0.5), span - 0.5);
    const std::chrono::sys_seconds mid = a + seconds{std::llround(x)};
    if (mid <= a || mid >= b) break;
    const double fm = f(mid);
    if (below(fm) == aBelow) {
      a = mid;
      fa = va = fm;
      if (kept == -1) fb /= 2;
      kept = -1;
    } else {
      b = mid;
      fb = vb = fm;
      if (kept == 1) fa /= 2;
      kept = 1;
    }
  }
  if (b - a > seconds{1}) {  // the secant's rounding stalled: bisect the rest
    while (b - a > seconds{1}) {
      const std::chrono::sys_seconds mid = a + (b - a) / 2;
      const double fm = f(mid);
      (below(fm) == aBelow ? a : b) = mid;
      (below(fm) == aBelow ? va : vb) = fm;
    }
  }
  // the second nearer the straight line's zero
  return std::fabs(va) < std::fabs(vb) ? a : b;
}

// The turning point of f in [a, b] (its maximum if `maximum`, else its minimum), to a second.
template <typename F>
Sample turningPoint(std::chrono::sys_seconds a, std::chrono::sys_seconds b, bool maximum, F& f) {
  using std::chrono::seconds;
  const auto value = [&](std::chrono::sys_seconds t) { return maximum ? f(t) : -f(t); };
  constexpr double InvGolden = 0.6180339887498949;
  const auto inner = [&](std::chrono::sys_seconds x, std::chrono::sys_seconds y) {
    return x + seconds{static_cast<long long>(std::llround((y - x).count() * InvGolden))};
  };
  std::chrono::sys_seconds c = b - (inner(a, b) - a), d = inner(a, b);
  double fc = value(c), fd = value(d);
  while (b - a > seconds{3}) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - (inner(a, b) - a);
      fc = value(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = inner(a, b);
      fd = value(d);
    }
    if (c >= d) break;
  }
  const std::chrono::sys_seconds best = fc > fd ? c : d;
  return {best, f(best)};
}

}  // namespace detail

// The crossings of f within the spans, in time order, from samples of f taken `step` apart
// from one step before each span to one step after it (so that a turning point next to an end
// is seen from both sides). f: double(sys_seconds).
template <typename F>
std::vector<Crossing> crossingsOf(const std::vector<Span>& spans, std::chrono::seconds step, F f) {
  std::vector<Crossing> found;
  for (const Span& span : spans) {
    std::vector<Sample> s;
    for (std::chrono::sys_seconds t = span.from - step;; t += step) {
      if (t > span.to + step) t = span.to + step;
      s.emplace_back(t, f(t));
      if (t == span.to + step) break;
    }
    std::vector<Crossing> here;
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (detail::below(s[i - 1].second) != detail::below(s[i].second)) {
        here.push_back({detail::refine(s[i - 1].first, s[i - 1].second, s[i].first, s[i].second,
                                       f),
                        !detail::below(s[i].second)});
      }
    }
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      const double a = s[i - 1].second, m = s[i].second, b = s[i + 1].second;
      const bool maximum = m > a && m >= b, minimum = m < a && m <= b;
      if (!(maximum || minimum) || detail::below(a) != detail::below(m) ||
          detail::below(b) != detail::below(m)) {
        continue;
      }
      // A parabola through the three samples turns within (|m - a| + |m - b|) / 2 of m; twice
      // that leaves room for the quantity's departure from a parabola. Farther from zero, the
      // turn cannot reach it.
      if (std::fabs(m) > std::fabs(m - a) + std::fabs(m - b)) continue;
      const Sample turn = detail::turningPoint(s[i - 1].first, s[i + 1].first, maximum, f);
      if (detail::below(turn.second) == detail::below(m)) continue;
      here.push_back({detail::refine(s[i - 1].first, a, turn.first, turn.second, f),
                      !detail::below(turn.second)});
      here.push_back({detail::refine(turn.first, turn.second, s[i + 1].first, b, f),
                      !detail::below(b)});
    }
    for (const Crossing& c : here) {
      if (c.at >= span.from && c.at < span.to) found.push_back(c);
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Crossing& x, const Crossing& y) { return x.at < y.at; });
  return found;
}

// The instants within the spans where an angle (an hour angle, radians in (-π, π]) passes 0
// increasing: the meridian passages. Its wrap from π to -π is not one.
template <typename F>
std::vector<std::chrono::sys_seconds> passagesOf(const std::vector<Span>& spans,
                                                 std::chrono::seconds step, F hourAngle) {
  std::vector<Crossing> all = crossingsOf(spans, step, [&](std::chrono::sys_seconds t) {
    return std::sin(hourAngle(t));  // turns up through 0 at the upper passage only
  });
  std::vector<std::chrono::sys_seconds> found;
  for (const Crossing& c : all) {
    if (c.rising && std::cos(hourAngle(c.at)) > 0) found.push_back(c.at);
  }
  return found;
}

}  // namespace tavrel_almanac
