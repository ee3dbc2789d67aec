// One day's results from the library, and the table, CSV and JSON that show them.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/text_out.h"

#include "export/day.h"


namespace tavrel_cli {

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

struct DayRow {
  long oleDay;
  int result;        // the library's: 1, or 0 when there is no sunrise or sunset
  bool haveMoonAge;  // the library stored a moon age
  double moonAge;
  double sunrise;  // ClockTime, hours + minutes/100, meaningful when result is 1
  double sunset;
  tavrel::DayTrace trace;  // how the library's two searches ended
};

DayRow computeRow(long oleDay, const Site& site);

// Prints every day of the request; returns false if writing failed.
bool printReport(TextWriter& out, const Request& request);

}  // namespace tavrel_cli
