/* Tavrel32: the Moon's age and the times of sunrise and sunset for one day at one place.
 *
 * int SYUTUBOTU(date, longitude, latitude, moonAge, sunrise, sunset)
 *
 * Given
 *   date       OLE Automation date: days since 1899-12-30 00:00, read as one continuous count
 *              (-1.25 is 1899-12-28 18:00). Only the calendar day is used, after rounding to the
 *              nearest millisecond. Valid days: 0001-01-01 (-693593) to 65535-12-31 (23242572).
 *   longitude  degrees, east positive, -180 to 180.
 *   latitude   degrees, north positive, -90 to 90.
 *              A coordinate of 0 (or -0), one beyond its bounds, or an infinity is replaced by
 *              the default site's (TAVREL32_DEFAULT_LONGITUDE, TAVREL32_DEFAULT_LATITUDE), each
 *              coordinate on its own. A coordinate so small that its radians underflow is not:
 *              such a longitude is the Greenwich meridian, such a latitude fails.
 * Returned (each a caller-owned double)
 *   moonAge    age of the Moon at 12:00 UTC+9 in days: the double nearest k/10, 0.0 to 29.4
 *              (negative, down to -29.3, for dates before 1899-12-03).
 *   sunrise    clock times of UTC+9 whatever the site, encoded as hours + minutes/100
 *   sunset     (6:05 is 6.05): the double nearest H + m/100. A western site or a day on which
 *              the Sun only grazes the horizon can give times below 0 or above 24.
 * Result
 *   1 on success. 0 when the Sun does not rise or set that day (polar day or night, or a
 *   latitude of 90 or -90), a coordinate is NaN, the date is NaN, infinite or outside the valid
 *   days, an output pointer is null, or any other arithmetic fault occurs.
 * On failure the outputs written before the fault keep their values: moonAge is stored whenever
 * the site and date are valid (so also on polar days); sunrise holds its final value when the
 * sunset search fails; a search that fails leaves the last completed pass in decimal hours in its
 * output; an output not reached keeps the caller's value.
 *
 * The call keeps no state, allocates nothing, is safe to run on several threads at once, and
 * neither depends on nor changes the caller's floating-point environment.
 *
 * int tavrel32_days(count, dates, longitudes, latitudes, siteCount,
 *                   moonAges, sunrises, sunsets, results)
 *
 * SYUTUBOTU for many days in one call, for hosts that hold arrays: day i is exactly
 * SYUTUBOTU(dates[i], longitude, latitude, &moonAges[i], &sunrises[i], &sunsets[i]) at the
 * day's site, with what that call stores and leaves in those three slots, and its result in
 * results[i]. Faster per day than one call each: the days share one floating-point guard and go
 * through the fast arithmetic up to eight at a time.
 *
 * Given
 *   count       the number of days, 1 or more.
 *   dates       count OLE Automation dates, as for SYUTUBOTU.
 *   longitudes  the sites, as for SYUTUBOTU: one longitude and one latitude for all days
 *   latitudes   (siteCount 1), or one of each per day (siteCount equal to count).
 *   siteCount   1 or count.
 * Returned (caller-owned arrays of count elements)
 *   moonAges, sunrises, sunsets   as SYUTUBOTU stores them, day by day; a slot a day does not
 *                                 reach keeps the caller's value.
 *   results     SYUTUBOTU's result for each day; may be NULL.
 * Result
 *   The number of days whose result is 1. 0, with nothing stored, when count is below 1,
 *   siteCount is neither 1 nor count, or an array other than results is NULL.
 * Each day's inputs are read before its outputs are stored, so an output array may be the very
 * array of dates (or, with a site per day, of longitudes or latitudes); other overlaps give
 * unspecified values. Like SYUTUBOTU the call keeps no state, allocates nothing, is safe on
 * several threads at once and leaves the caller's floating-point environment as it found it.
 */
#ifndef TAVREL32_H
#define TAVREL32_H

#if defined(_WIN32) && !defined(_WIN64)
#define TAVREL32_CALL __stdcall
#else
#define TAVREL32_CALL
#endif

/* The Windows DLL exports through its definition file; elsewhere only this symbol is visible. */
#if !defined(_WIN32) && defined(__GNUC__)
#define TAVREL32_API __attribute__((visibility("default")))
#else
#define TAVREL32_API
#endif

/* The default site, degrees: 139 deg 33' 25.8" east, 35 deg 59' 50.9" north. */
#define TAVREL32_DEFAULT_LONGITUDE 139.55716666666666667
#define TAVREL32_DEFAULT_LATITUDE 35.997472222222222222

#ifdef __cplusplus
extern "C" {
#endif

TAVREL32_API int TAVREL32_CALL SYUTUBOTU(double date, double longitude, double latitude,
                                         double* moonAge, double* sunrise, double* sunset);

TAVREL32_API int TAVREL32_CALL tavrel32_days(int count, const double* dates,
                                             const double* longitudes, const double* latitudes,
                                             int siteCount, double* moonAges, double* sunrises,
                                             double* sunsets, int* results);

#ifdef __cplusplus
}
#endif

#endif /* TAVREL32_H */
