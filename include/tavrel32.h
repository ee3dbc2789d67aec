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

#ifdef __cplusplus
}
#endif

#endif /* TAVREL32_H */
