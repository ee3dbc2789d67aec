#include "almanac/day_rows.h"

#include "almanac/calendar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel_almanac {

double libraryLongitude(double longitude) {
  return longitude == 0 ? std::numeric_limits<double>::denorm_min() : longitude;
}

double libraryLatitude(double latitude) { return latitude == 0 ? SmallestLatitude : latitude; }

namespace {

// A row from what the library's call gave for the day; only a day it failed on is run again
// with the searches traced, to tell which way the Sun stayed and what was stored before the
// failure.
DayRow rowOf(long oleDay, double lon, double lat, int result, double moonAge, double sunrise,
             double sunset) {
  const double unset = std::numeric_limits<double>::quiet_NaN();
  DayRow row{oleDay, result, false, moonAge, sunrise, sunset, {}, false, false, Polar::None};
  if (row.result == 0) {
    row.moonAge = row.sunrise = row.sunset = unset;
    row.result = tavrel::traceDay(static_cast<double>(oleDay), lon, lat, &row.moonAge,
                                  &row.sunrise, &row.sunset, row.trace);
  }
  row.haveMoonAge = !std::isnan(row.moonAge);
  const tavrel::EventTrace& rise = row.trace.sunrise;
  const tavrel::EventTrace& set = row.trace.sunset;
  row.haveSunrise = row.result == 1 || (rise.passes > 0 && !rise.faulted && set.faulted);
  row.haveSunset = row.result == 1;
  // The failed search's last hour-angle cosine: below -1 the Sun stays up, above 1 down.
  const tavrel::EventTrace& failed = rise.faulted ? rise : set;
  if (row.result == 0 && failed.faulted) {
    if (failed.cH < -1) row.polar = Polar::Day;
    if (failed.cH > 1) row.polar = Polar::Night;
  }
  return row;
}

// Days per batch call: large enough that the call's overhead vanishes, small enough to stream.
constexpr long RowBlock = 4096;

}  // namespace

DayRows::DayRows(long first, long last, const Site& site)
    : next_(first), last_(last), site_(site) {}

bool DayRows::next(DayRow& row) {
  if (at_ == block_.size()) fill();
  if (at_ == block_.size()) return false;
  row = block_[at_++];
  return true;
}

void DayRows::fill() {
  block_.clear();
  at_ = 0;
  if (next_ > last_) return;
  const long n = std::min(RowBlock, last_ - next_ + 1);
  const double unset = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> dates(n), ages(n, unset), rises(n, unset), sets(n, unset);
  std::vector<int> results(n, 0);
  for (long i = 0; i < n; ++i) dates[i] = static_cast<double>(next_ + i);
  const double lon = libraryLongitude(site_.longitude), lat = libraryLatitude(site_.latitude);
  tavrel::runDays(static_cast<int>(n), dates.data(), &lon, &lat, 1, ages.data(), rises.data(),
                  sets.data(), results.data());
  block_.reserve(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    block_.push_back(rowOf(next_ + i, lon, lat, results[i], ages[i], rises[i], sets[i]));
  }
  next_ += n;
}

}  // namespace tavrel_almanac
