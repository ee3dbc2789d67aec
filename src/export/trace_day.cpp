/*
 * Runs one day by the definition's searches alone, or follows the fast path on it, for callers
 * that want the course as well as the result. Each entry point works between enterCallFpEnv and
 * leaveCallFpEnv, since the day's preparation and the searches need clear fault flags. During a
 * traced search, definitionSun reports each pass to an EventTracer, which writes straight into the
 * caller's DayTrace.
 */
#include "export/trace_day.h"

#include "export/day.h"
#include "export/fp_guard.h"
#include "sun/sun_events.h"

namespace tavrel {
namespace {

// Records how one search goes, pass by pass, into its EventTrace.
class EventTracer final : public SearchObserver {
 public:
  // Clearing here leaves 0 passes for a search that is never reached, even when the caller reuses
  // a trace.
  explicit EventTracer(EventTrace& trace) : trace_(trace) { trace_ = EventTrace{}; }

  void passed(long double t, const SunEventPass& pass, bool faulted, bool settled) override {
    ++trace_.passes;
    trace_.cH = pass.cH;
    trace_.faulted = faulted;
    // A faulted pass is counted and leaves its cH, but hours, settled and course stay those of the
    // pass before.
    if (faulted) return;
    trace_.hours = pass.h;
    trace_.settled = settled;
    // A pass with added24 and h >= t gives 8 + 16 = 24; a next one with only h >= t makes it 24 *
    // 32 + 16 = 784. The 64 bits hold the latest 12 passes whole; older ones shift out.
    trace_.course = (trace_.course << CourseBits) | (pass.dayBefore ? CourseDayBefore : 0) |
                    (pass.addedTurn ? CourseAddedTurn : 0) | (pass.took24 ? CourseTook24 : 0) |
                    (pass.added24 ? CourseAdded24 : 0) | (pass.h >= t ? CourseForward : 0);
  }

 private:
  EventTrace& trace_;
};

// computeDay with the definition alone, each search watched by its observer if given.
int definitionDayIn(double date, double longitude, double latitude, double* moonAge,
                    double* sunrise, double* sunset, SearchObserver* sunriseObserver,
                    SearchObserver* sunsetObserver) {
  if (moonAge == nullptr || sunrise == nullptr || sunset == nullptr) return 0;
  PreparedDay day;
  // Nothing is stored yet if this fails, whereas a fault in a search leaves the Moon's age stored.
  if (!prepareDay(date, longitude, latitude, day)) return 0;
  *moonAge = day.moonAge;
  return definitionSun(day, sunrise, sunset, sunriseObserver, sunsetObserver);
}

}  // namespace

int traceDay(double date, double longitude, double latitude, double* moonAge, double* sunrise,
             double* sunset, DayTrace& trace) {
  EventTracer sunriseTracer(trace.sunrise), sunsetTracer(trace.sunset);
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  const int result = definitionDayIn(date, longitude, latitude, moonAge, sunrise, sunset,
                                     &sunriseTracer, &sunsetTracer);
  leaveCallFpEnv(caller);
  return result;
}

int definitionDay(double date, double longitude, double latitude, double* moonAge,
                  double* sunrise, double* sunset) {
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  const int result =
      definitionDayIn(date, longitude, latitude, moonAge, sunrise, sunset, nullptr, nullptr);
  leaveCallFpEnv(caller);
  return result;
}

bool traceFastPath(double date, double longitude, double latitude, FastTrace& trace) {
  trace = FastTrace{};
  CallerFpEnv caller;
  enterCallFpEnv(caller);
  // The inputs the call takes: without the x87 unit where it forms them so.
  double moonAge;
  FastResult sun;
  bool reached = fastDayWithoutX87(date, longitude, latitude, moonAge, sun, &trace);
  // The refused attempt leaves no fault flags, so prepareDay can follow without clearing them.
  if (!reached) {
    PreparedDay day;
    reached = prepareDay(date, longitude, latitude, day);
    if (reached) traceFastSunEvents(FastDay{day.days, day.lambda, day.phi}, trace);
  }
  leaveCallFpEnv(caller);
  return reached;
}

}  // namespace tavrel
