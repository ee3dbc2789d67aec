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
        public LocalEvent(DateTimeOffset time, double raw, DateTime libraryDay)
        {
            Time = time;
            Raw = raw;
            LibraryDay = libraryDay;
        }

        /// <summary>At the zone's offset in force at that instant.</summary>
        public DateTimeOffset Time { get; }
        /// <summary>The library's value (hours + minutes/100 of UTC+9) for LibraryDay.</summary>
        public double Raw { get; }
        /// <summary>The library's day (UTC+9) that gave it.</summary>
        public DateTime LibraryDay { get; }
    }

    /// <summary>One date of a time zone: the sunrise and sunset the library's days give on it
    /// (null where none does). Where two of its days give the same event on the date, the one the
    /// library gives within its own day (raw 0 to 24) is Sunrise or Sunset, the other
    /// OtherSunrise or OtherSunset. LibraryDay holds the date's noon; MoonAge and Result are
    /// that day's.</summary>
    public readonly struct TavrelLocalDay
    {
        public TavrelLocalDay(DateTime date, DateTime libraryDay, double? moonAge, int result,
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
        public DateTime LibraryDay { get; }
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

        /// <summary>The Moon's age, sunrise and sunset on a day (UTC+9) at a site.</summary>
        public static TavrelDay Day(DateTime date, double longitude, double latitude)
        {
            double age = double.NaN, rise = double.NaN, set = double.NaN;
            bool ok = SyutubotuInto(date.Date.ToOADate(), longitude, latitude, ref age, ref rise,
                                    ref set) == 1;
            return DayOf(date.Date, ok, age, rise, set);
        }

        /// <summary>Day for every day from first to last at one site, in one library call.</summary>
        public static TavrelDay[] Days(DateTime first, DateTime last, double longitude,
                                       double latitude)
        {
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

        /// <summary>LocalDays for one date.</summary>
        public static TavrelLocalDay LocalDay(DateTime date, double longitude, double latitude,
                                              TimeZoneInfo zone) =>
            LocalDays(date, date, longitude, latitude, zone)[0];

        /// <summary>
        /// Every date from first to last of the zone (TimeZoneInfo.FindSystemTimeZoneById
        /// ("Europe/London") under Mono or .NET on Linux), each with the sunrise and sunset whose
        /// instants fall on it, taken from the library's days around it: exactly the library's
        /// values, converted with the zone's rules at each instant, never recomputed. The same
        /// rule as tavrel --tz.
        /// </summary>
        public static TavrelLocalDay[] LocalDays(DateTime first, DateTime last, double longitude,
                                                 double latitude, TimeZoneInfo zone)
        {
            int count = Math.Max(0, (int)(last.Date - first.Date).TotalDays + 1);
            var result = new TavrelLocalDay[count];
            if (count == 0) return result;
            DateTime from = first.Date.AddDays(-DaysAround);
            TavrelDay[] days = Days(from, last.Date.AddDays(DaysAround), longitude, latitude);
            var events = new Dictionary<(DateTime date, bool sunrise), List<LocalEvent>>();
            foreach (TavrelDay d in days)
            {
                // A sunrise on a day whose sunset search failed is still given: the library
                // encoded it before the sunset search began (a failed search leaves unencoded
                // hours instead).
                if (d.Ok || IsClockTime(d.SunriseRaw)) Add(events, d.Date, d.SunriseRaw, true, zone);
                if (d.Ok) Add(events, d.Date, d.SunsetRaw, false, zone);
            }
            for (int i = 0; i < count; i++)
            {
                DateTime date = first.Date.AddDays(i);
                DateTime main = NoonDay(date, zone);
                TavrelDay m = days[(int)(main - from).TotalDays];
                LocalEvent[] rises = OnDate(events, date, true, main);
                LocalEvent[] sets = OnDate(events, date, false, main);
                result[i] = new TavrelLocalDay(
                    date, main, m.MoonAge, m.Ok ? 1 : 0,
                    rises.Length > 0 ? rises[0] : (LocalEvent?)null,
                    sets.Length > 0 ? sets[0] : (LocalEvent?)null,
                    rises.Length > 1 ? rises[1] : (LocalEvent?)null,
                    sets.Length > 1 ? sets[1] : (LocalEvent?)null);
            }
            return result;
        }

        static bool IsClockTime(double v)
        {
            if (double.IsNaN(v)) return false;
            double hours = Math.Truncate(v);
            double minutes = Math.Round((v - hours) * 100);
            return Math.Abs(minutes) < 60 && Math.Abs(v - (hours + minutes / 100)) < 1e-12;
        }

        static void Add(Dictionary<(DateTime, bool), List<LocalEvent>> events, DateTime day,
                        double raw, bool sunrise, TimeZoneInfo zone)
        {
            DateTimeOffset time = TimeZoneInfo.ConvertTime(ClockTimeToDateTimeOffset(day, raw), zone);
            if (!events.TryGetValue((time.Date, sunrise), out List<LocalEvent> list))
            {
                events[(time.Date, sunrise)] = list = new List<LocalEvent>();
            }
            list.Add(new LocalEvent(time, raw, day));
        }

        // The library's day holding the date's noon: 12:00 less the offset at 12:00 UTC.
        static DateTime NoonDay(DateTime date, TimeZoneInfo zone)
        {
            var utcNoon = new DateTimeOffset(date.Year, date.Month, date.Day, 12, 0, 0, TimeSpan.Zero);
            return (utcNoon - zone.GetUtcOffset(utcNoon)).ToOffset(Utc9).Date;
        }

        // The date's events of one kind, the one to show first: within its own day (raw 0 to 24),
        // then from the library day nearer the date's noon, then the earlier library day.
        static LocalEvent[] OnDate(Dictionary<(DateTime, bool), List<LocalEvent>> events,
                                   DateTime date, bool sunrise, DateTime main)
        {
            if (!events.TryGetValue((date, sunrise), out List<LocalEvent> on)) return new LocalEvent[0];
            var found = new List<LocalEvent>(on);
            found.Sort((a, b) =>
            {
                int c = (a.Raw >= 0 && a.Raw < 24 ? 0 : 1).CompareTo(b.Raw >= 0 && b.Raw < 24 ? 0 : 1);
                if (c == 0) c = Math.Abs((a.LibraryDay - main).TotalDays).CompareTo(
                                    Math.Abs((b.LibraryDay - main).TotalDays));
                if (c == 0) c = a.LibraryDay.CompareTo(b.LibraryDay);
                return c;
            });
            return found.ToArray();
        }

        static TavrelDay DayOf(DateTime day, bool ok, double age, double rise, double set) =>
            new TavrelDay(day, ok, double.IsNaN(age) ? (double?)null : age,
                          ok ? ClockTimeToDateTimeOffset(day, rise) : (DateTimeOffset?)null,
                          ok ? ClockTimeToDateTimeOffset(day, set) : (DateTimeOffset?)null,
                          rise, set);
    }
}
