// For the accuracy report: reads lines "date longitude latitude" (an OLE date and degrees) and
// writes for each "result moonAge sunrise sunset sunriseHours sunsetHours": the library's
// result and outputs, and the unrounded decimal hours each search ended with before its
// encoding ("nan" for what was not stored or not reached).
#include "export/trace_day.h"

#include <cmath>
#include <cstdio>

int main() {
  double date, lon, lat;
  while (std::scanf("%lf %lf %lf", &date, &lon, &lat) == 3) {
    const double nan = std::nan("");
    double age = nan, rise = nan, set = nan;
    tavrel::DayTrace trace;
    const int result = tavrel::traceDay(date, lon, lat, &age, &rise, &set, trace);
    auto hours = [&](const tavrel::EventTrace& e) {
      return e.passes > 0 && !e.faulted ? e.hours : nan;
    };
    std::printf("%d %.17g %.17g %.17g %.17g %.17g\n", result, age, rise, set,
                hours(trace.sunrise), hours(trace.sunset));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
