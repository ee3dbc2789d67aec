// Tavrel32 for .NET (C#; usable from VB.NET and F# once compiled): the Moon's age and the times of
// sunrise and sunset for one day at one site, as clock times of UTC+9 whatever the site.
//
// Copy this file into your project. SYUTUBOTU and tavrel32_days are the library's own functions;
// Day and Days wrap them in DateTime and DateTimeOffset values; LocalDay and LocalDays give the
// dates and clock of a TimeZoneInfo. The native library is "Tavrel32": Tavrel32.dll on
// Windows (the x86 build for a 32-bit process, the x64 build for a 64-bit one), libTavrel32.so
// under Mono or .NET on Linux.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;

namespace Tavrel32Interop
{
    /// <summary>One day at one site.</summary>
    public readonly struct TavrelDay
    {
        public TavrelDay(DateTime date, bool ok, double? moonAge, DateTimeOffset? sunrise,
                         DateTimeOffset? sunset, double sunriseRaw, double sunsetRaw)
        {
            Date = date;
            Ok = ok;
            MoonAge = moonAge;
            Sunrise = sunrise;
            Sunset = sunset;
            SunriseRaw = sunriseRaw;
            SunsetRaw = sunsetRaw;
        }

        /// <summary>The day asked for (its calendar day in UTC+9).</summary>
        public DateTime Date { get; }
        /// <summary>The function returned 1. False on a polar day or night, or bad input.</summary>
        public bool Ok { get; }
        /// <summary>Days since the new Moon at 12:00 UTC+9; also set on polar days.</summary>
        public double? MoonAge { get; }
        /// <summary>At +09:00. A clock time above 24:00 or below 00:00 falls on the next or the
        /// previous day (London 1900-02-12: sunset 26.04 is 1900-02-13 02:04+09:00).</summary>
        public DateTimeOffset? Sunrise { get; }
        public DateTimeOffset? Sunset { get; }
        /// <summary>The encoded clock times as the function stored them (NaN where it did not).</summary>
        public double SunriseRaw { get; }
        public double SunsetRaw { get; }
    }

    /// <summary>A sunrise or sunset on the clock of a time zone, with what the library gave for
    /// it.</summary>
    public readonly struct LocalEvent
    {
        public LocalEvent(DateTimeOffset time, double raw, DateTime? libraryDay)
        {
            Time = time;
            Raw = raw;
            LibraryDay = libraryDay;
        }

        /// <summary>At the zone's offset in force at that instant.</summary>
        public DateTimeOffset Time { get; }
        /// <summary>The library's value (hours + minutes/100 of UTC+9) for LibraryDay.</summary>
        public double Raw { get; }
        /// <summary>The library's day (UTC+9) that gave it; null for its 10000-01-01, past what
        /// DateTime holds (on 9999-12-31 only).</summary>
        public DateTime? LibraryDay { get; }
    }

    /// <summary>One date of a time zone: the sunrise and sunset the library's days give on it
    /// (null where none does). Where two of its days give the same event on the date, the one the
    /// library gives within its own day (raw 0 to 24) is Sunrise or Sunset, the other
    /// OtherSunrise or OtherSunset. LibraryDay holds the date's noon; MoonAge and Result are
    /// that day's. LibraryDay is null where it is the library's 10000-01-01, past what DateTime
    /// holds (on 9999-12-31 at -03:00 and west); MoonAge and Result are still its.</summary>
    public readonly struct TavrelLocalDay
    {
        public TavrelLocalDay(DateTime date, DateTime? libraryDay, double? moonAge, int result,
                              LocalEvent? sunrise, LocalEvent? sunset, LocalEvent? otherSunrise,
                              LocalEvent? otherSunset)
        {
            Date = date;
            LibraryDay = libraryDay;
            MoonAge = moonAge;
            Result = result;
            Sunrise = sunrise;
            Sunset = sunset;
            OtherSunrise = otherSunrise;
            OtherSunset = otherSunset;
        }

        public DateTime Date { get; }
        public DateTime? LibraryDay { get; }
        public double? MoonAge { get; }
        public int Result { get; }
        public LocalEvent? Sunrise { get; }
        public LocalEvent? Sunset { get; }
        public LocalEvent? OtherSunrise { get; }
        public LocalEvent? OtherSunset { get; }
    }

    public static class Tavrel32
    {
        const string Library = "Tavrel32";
        static readonly TimeSpan Utc9 = TimeSpan.FromHours(9);

        /// <summary>
        /// The library's function. date: an OLE Automation date (DateTime.ToOADate()); only its
        /// calendar day counts. longitude, latitude: degrees, east and north positive; 0 or out of
        /// range takes the default site's value. moonAge: days, one decimal. sunrise, sunset: UTC+9
        /// clock times as hours + minutes/100 (6:05 is 6.05). Returns 1, or 0 when the Sun neither
        /// rises nor sets that day or an argument is not a number or out of range.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int SYUTUBOTU(double date, double longitude, double latitude,
                                           out double moonAge, out double sunrise, out double sunset);

        // The same entry point with slots the caller fills first, to tell what was stored.
        [DllImport(Library, EntryPoint = "SYUTUBOTU", CallingConvention = CallingConvention.StdCall,
                   ExactSpelling = true)]
        static extern int SyutubotuInto(double date, double longitude, double latitude,
                                        ref double moonAge, ref double sunrise, ref double sunset);

        /// <summary>
        /// The library's function for many days: day i is SYUTUBOTU(dates[i], longitudes[i or 0],
        /// latitudes[i or 0], ...) into moonAges[i], sunrises[i], sunsets[i], with its result in
        /// results[i]. siteCount: 1 (one site for all days) or count. Slots a day does not reach
        /// keep their values. Returns how many days gave 1, or 0 for unusable arguments.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int tavrel32_days(int count, double[] dates, double[] longitudes,
                                               double[] latitudes, int siteCount,
                                               [In, Out] double[] moonAges,
                                               [In, Out] double[] sunrises,
                                               [In, Out] double[] sunsets,
                                               [In, Out] int[] results);

        /// <summary>The +09:00 date and time of a clock time (hours + minutes/100) of a day.</summary>
        public static DateTimeOffset ClockTimeToDateTimeOffset(DateTime day, double clockTime)
        {
            // hours and minutes carry the same sign: -5.28 is 5 h 28 min before midnight
            int hours = (int)Math.Truncate(clockTime);
            int minutes = (int)Math.Round((clockTime - hours) * 100);
            return new DateTimeOffset(day.Date, Utc9).AddMinutes(hours * 60 + minutes);
        }

        // The bounds of a site's coordinates, degrees either way of 0: the library's and the tool's.
        const double LongitudeBound = 180;
        const double LatitudeBound = 90;

        // The friendly calls refuse a coordinate the library would silently replace by the
        // default site's (out of range, infinite) or fail on (NaN), as tavrel does; the raw
        // SYUTUBOTU keeps the library's rule.
        static void CheckSite(double longitude, double latitude)
        {
            if (!(longitude >= -LongitudeBound && longitude <= LongitudeBound))
                throw new ArgumentOutOfRangeException(nameof(longitude), longitude,
                    "expected degrees from -180 to 180 (east positive)");
            if (!(latitude >= -LatitudeBound && latitude <= LatitudeBound))
                throw new ArgumentOutOfRangeException(nameof(latitude), latitude,
                    "expected degrees from -90 to 90 (north positive)");
        }

        /// <summary>The Moon's age, sunrise and sunset on a day (UTC+9) at a site: longitude
        /// -180 to 180 (east positive), latitude -90 to 90 (north positive); one outside (or NaN)
        /// throws ArgumentOutOfRangeException, where SYUTUBOTU would take the default
        /// site's.</summary>
        public static TavrelDay Day(DateTime date, double longitude, double latitude)
        {
            CheckSite(longitude, latitude);
            double age = double.NaN, rise = double.NaN, set = double.NaN;
            bool ok = SyutubotuInto(date.Date.ToOADate(), longitude, latitude, ref age, ref rise,
                                    ref set) == 1;
            return DayOf(date.Date, ok, age, rise, set);
        }

        /// <summary>Day for every day from first to last at one site, in one library call.</summary>
        public static TavrelDay[] Days(DateTime first, DateTime last, double longitude,
                                       double latitude)
        {
            CheckSite(longitude, latitude);
            int count = Math.Max(0, (int)(last.Date - first.Date).TotalDays + 1);
            var result = new TavrelDay[count];
            if (count == 0) return result;
            var dates = new double[count];
            var ages = new double[count];
            var rises = new double[count];
            var sets = new double[count];
            var results = new int[count];
            for (int i = 0; i < count; i++)
            {
                dates[i] = first.Date.AddDays(i).ToOADate();
                ages[i] = rises[i] = sets[i] = double.NaN;
            }
            tavrel32_days(count, dates, new[] { longitude }, new[] { latitude }, 1, ages, rises,
                          sets, results);
            for (int i = 0; i < count; i++)
            {
                result[i] = DayOf(first.Date.AddDays(i), results[i] == 1, ages[i], rises[i], sets[i]);
            }
            return result;
        }

        // The library's days on either side of a local date that can give it an event: offsets
        // run from -12:00 to +14:00 and raw times from below 0 to above 24.
        const int DaysAround = 3;

        // Local dates count days and instants as the library does, in OLE days and in seconds
        // from 1899-12-30 00:00 UTC: the library computes past 9999-12-31, DateTime does not.
        const long SecondsPerDay = 86400;
        const long Utc9Seconds = 9 * 3600;
        const long NoonSeconds = 12 * 3600;
        static readonly long OleEpochTicks = new DateTime(1899, 12, 30).Ticks;
        static readonly long FirstDay = (DateTime.MinValue.Ticks - OleEpochTicks) / TimeSpan.TicksPerDay;
        static readonly long LastDay = (DateTime.MaxValue.Date.Ticks - OleEpochTicks) / TimeSpan.TicksPerDay;

        /// <summary>LocalDays for one date.</summary>
        public static TavrelLocalDay LocalDay(DateTime date, double longitude, double latitude,
                                              TimeZoneInfo zone) =>
            LocalDays(date, date, longitude, latitude, zone)[0];

        /// <summary>
        /// Every date from first to last of the zone (TimeZoneInfo.FindSystemTimeZoneById
        /// ("Europe/London") under Mono or .NET on Linux), each with the sunrise and sunset whose
        /// instants fall on it, taken from the library's days around it: exactly the library's
        /// values, converted with the zone's rules at each instant, never recomputed. The same
        /// rule as tavrel --tz ZONE --library-values. The site is that of Day. Dates from
        /// 0001-01-01 to 9999-12-31 work, but DateTimeOffset holds no instant before
        /// 0001-01-01 00:00 UTC or after 9999-12-31 23:59 UTC: an event on a date asked for
        /// outside that (a morning of 0001-01-01 east of UTC, an evening of 9999-12-31 west of
        /// it) throws ArgumentOutOfRangeException.
        /// </summary>
        public static TavrelLocalDay[] LocalDays(DateTime first, DateTime last, double longitude,
                                                 double latitude, TimeZoneInfo zone)
        {
            CheckSite(longitude, latitude);
            long firstDay = OleDay(first), lastDay = OleDay(last);
            int count = (int)Math.Max(0, lastDay - firstDay + 1);
            var result = new TavrelLocalDay[count];
            if (count == 0) return result;
            // The library's days around the dates, before 0001-01-01 too: it fails on those and
            // stores nothing.
            long from = firstDay - DaysAround;
            int days = count + 2 * DaysAround;
            var dates = new double[days];
            var ages = new double[days];
            var rises = new double[days];
            var sets = new double[days];
            var results = new int[days];
            for (int k = 0; k < days; k++)
            {
                dates[k] = from + k;
                ages[k] = rises[k] = sets[k] = double.NaN;
            }
            tavrel32_days(days, dates, new[] { longitude }, new[] { latitude }, 1, ages, rises,
                          sets, results);
            var events = new Dictionary<(long date, bool sunrise), List<(LocalEvent e, long day)>>();
            for (int k = 0; k < days; k++)
            {
                // A sunrise on a day whose sunset search failed is still given: the library
                // encoded it before the sunset search began (a failed search leaves unencoded
                // hours instead).
                bool ok = results[k] == 1;
                if (ok || IsClockTime(rises[k]))
                    Add(events, from + k, rises[k], true, zone, firstDay, lastDay);
                if (ok) Add(events, from + k, sets[k], false, zone, firstDay, lastDay);
            }
            for (int i = 0; i < count; i++)
            {
                long date = firstDay + i;
                long main = NoonDay(date, zone);
                int m = (int)(main - from);
                LocalEvent[] risesOn = OnDate(events, date, true, main);
                LocalEvent[] setsOn = OnDate(events, date, false, main);
                result[i] = new TavrelLocalDay(
                    DateOf(date).Value, DateOf(main),
                    double.IsNaN(ages[m]) ? (double?)null : ages[m], results[m] == 1 ? 1 : 0,
                    risesOn.Length > 0 ? risesOn[0] : (LocalEvent?)null,
                    setsOn.Length > 0 ? setsOn[0] : (LocalEvent?)null,
                    risesOn.Length > 1 ? risesOn[1] : (LocalEvent?)null,
                    setsOn.Length > 1 ? setsOn[1] : (LocalEvent?)null);
            }
            return result;
        }

        static long OleDay(DateTime date) => (date.Date.Ticks - OleEpochTicks) / TimeSpan.TicksPerDay;

        // The date of an OLE day, null past what DateTime holds.
        static DateTime? DateOf(long day) =>
            day >= FirstDay && day <= LastDay
                ? new DateTime(OleEpochTicks + day * TimeSpan.TicksPerDay) : (DateTime?)null;

        static long FloorDiv(long a, long b) => a / b - (a % b < 0 ? 1 : 0);

        // Seconds from the OLE epoch of the library's clock time raw on its day.
        static long Instant(long day, double raw)
        {
            // hours and minutes carry the same sign: -5.28 is 5 h 28 min before midnight
            int hours = (int)Math.Truncate(raw);
            int minutes = hours * 60 + (int)Math.Round((raw - hours) * 100);
            return day * SecondsPerDay - Utc9Seconds + minutes * 60L;
        }

        static bool InDateTime(long t) =>
            t >= FirstDay * SecondsPerDay && t < (LastDay + 1) * SecondsPerDay;

        static DateTime UtcOf(long t) =>
            new DateTime(OleEpochTicks + t * TimeSpan.TicksPerSecond, DateTimeKind.Utc);

        // The zone's offset at instant t, or where DateTime cannot hold t the offset a day or two
        // inward: no zone of the time zone database changes its clock in the first or the last
        // ten days of years 1 and 9999.
        static long OffsetSeconds(long t, TimeZoneInfo zone)
        {
            long near = Math.Min(Math.Max(t, (FirstDay + 1) * SecondsPerDay),
                                 (LastDay - 1) * SecondsPerDay);
            return (long)zone.GetUtcOffset(UtcOf(near)).TotalSeconds;
        }

        // An event of the library's day on the local date its instant falls on, if that is one
        // of the dates asked for.
        static void Add(Dictionary<(long, bool), List<(LocalEvent, long)>> events, long day,
                        double raw, bool sunrise, TimeZoneInfo zone, long firstDay, long lastDay)
        {
            long t = Instant(day, raw);
            long date = FloorDiv(t + OffsetSeconds(t, zone), SecondsPerDay);
            if (date < firstDay || date > lastDay) return;  // DateTime may not hold its clock time
            if (!InDateTime(t))
            {
                bool before = t < FirstDay * SecondsPerDay;
                throw new ArgumentOutOfRangeException(
                    before ? "first" : "last",
                    "the " + (sunrise ? "sunrise" : "sunset") + " on " +
                    DateOf(date).Value.ToString("yyyy-MM-dd", CultureInfo.InvariantCulture) +
                    " falls " + (before ? "before 0001-01-01 00:00 UTC" : "after 9999-12-31 23:59 UTC") +
                    ", which DateTimeOffset cannot hold");
            }
            DateTimeOffset time = TimeZoneInfo.ConvertTime(new DateTimeOffset(UtcOf(t)), zone);
            if (!events.TryGetValue((date, sunrise), out List<(LocalEvent, long)> list))
            {
                events[(date, sunrise)] = list = new List<(LocalEvent, long)>();
            }
            list.Add((new LocalEvent(time, raw, DateOf(day)), day));
        }

        // The library's day holding the date's noon: 12:00 less the offset at 12:00 UTC, read on
        // the UTC+9 clock.
        static long NoonDay(long date, TimeZoneInfo zone)
        {
            long utcNoon = date * SecondsPerDay + NoonSeconds;
            return FloorDiv(utcNoon - OffsetSeconds(utcNoon, zone) + Utc9Seconds, SecondsPerDay);
        }

        // The date's events of one kind, the one to show first: within its own day (raw 0 to 24),
        // then from the library day nearer the date's noon, then the earlier library day.
        static LocalEvent[] OnDate(Dictionary<(long, bool), List<(LocalEvent, long)>> events,
                                   long date, bool sunrise, long main)
        {
            if (!events.TryGetValue((date, sunrise), out List<(LocalEvent, long)> on))
                return new LocalEvent[0];
            var found = new List<(LocalEvent e, long day)>(on);
            found.Sort((a, b) =>
            {
                int c = (a.e.Raw >= 0 && a.e.Raw < 24 ? 0 : 1).CompareTo(
                    b.e.Raw >= 0 && b.e.Raw < 24 ? 0 : 1);
                if (c == 0) c = Math.Abs(a.day - main).CompareTo(Math.Abs(b.day - main));
                if (c == 0) c = a.day.CompareTo(b.day);
                return c;
            });
            var shown = new LocalEvent[found.Count];
            for (int k = 0; k < shown.Length; k++) shown[k] = found[k].e;
            return shown;
        }

        static bool IsClockTime(double v)
        {
            if (double.IsNaN(v)) return false;
            double hours = Math.Truncate(v);
            double minutes = Math.Round((v - hours) * 100);
            return Math.Abs(minutes) < 60 && Math.Abs(v - (hours + minutes / 100)) < 1e-12;
        }

        static TavrelDay DayOf(DateTime day, bool ok, double age, double rise, double set) =>
            new TavrelDay(day, ok, double.IsNaN(age) ? (double?)null : age,
                          ok ? ClockTimeToDateTimeOffset(day, rise) : (DateTimeOffset?)null,
                          ok ? ClockTimeToDateTimeOffset(day, set) : (DateTimeOffset?)null,
                          rise, set);
    }
}
