// The library's days at one site: what SYUTUBOTU gives for each, and for a day it fails on, how
// its searches ended.
#pragma once

#include "almanac/library_time.h"
#include "almanac/site.h"

#include "export/day_run.h"
#include "export/trace_day.h"

#include <chrono>
#include <vector>

namespace tavrel_almanac {

// The coordinates passed to the library for a site. The library reads a coordinate of 0 as
// "use the default site", so a 0 typed by a person is replaced by the nearest value it takes
// as a real coordinate: for the longitude the smallest double (its radians underflow to 0, so
// the call uses the Greenwich meridian itself), for the latitude the smallest double whose
// radians do not underflow (the hour angle then comes out as on the equator, where exactly 0
// would divide by zero). Neither moves a time by a measurable fraction of a minute.
double libraryLongitude(double longitude);
double libraryLatitude(double latitude);

// Smallest latitude in degrees whose radians are not 0 as a double.
constexpr double SmallestLatitude = 1.43e-322;

// Why a day has no sunrise or sunset: the Sun stays above the horizon (polar day) or below it
// (polar night), as the library's own search found when it failed.
enum class Polar { None, Day, Night };

struct DayRow {
  long oleDay;
  int result;        // the library's: 1, or 0 when there is no sunrise or sunset
  bool haveMoonAge;  // the library stored a moon age
  double moonAge;
  double sunrise;  // ClockTime, hours + minutes/100, meaningful when result is 1
  double sunset;
  tavrel::DayTrace trace;  // on a failed day, how the library's two searches ended
  bool haveSunrise;        // a final sunrise: the call succeeded, or only its sunset failed
  bool haveSunset;
  Polar polar;             // for a day the library failed on, which way the Sun stayed
};

// The rows of the days `first` to `last` at `site`, in order, computed a block of days at a time
// through the library's batch of days (tavrel32_days): each row holds what SYUTUBOTU gives for
// its day, and a failed day's searches traced.
class DayRows {
 public:
  DayRows(long first, long last, const Site& site);
  bool next(DayRow& row);

 private:
  void fill();
  long next_;
  long last_;
  Site site_;
  std::vector<DayRow> block_;
  std::size_t at_ = 0;
};

}  // namespace tavrel_almanac
