// Tavrel32 for .NET (C#; usable from VB.NET and F# once compiled): the Moon's age and the times of
// sunrise and sunset for one day at one site, as clock times of UTC+9 whatever the site.
//
// Copy this file into your project. SYUTUBOTU and tavrel32_days are the library's own functions;
// Day and Days wrap them in DateTime and DateTimeOffset values. The native library is "Tavrel32": Tavrel32.dll on
// Windows (the x86 build for a 32-bit process, the x64 build for a 64-bit one), libTavrel32.so
// under Mono or .NET on Linux.
using System;
using System.Runtime.InteropServices;

namespace Tavrel32Interop
{
    /// <summary>One day at one site.</summary>
    public readonly struct TavrelDay
    {
        public TavrelDay(DateTime date, bool ok, double? moonAge, DateTimeOffset? sunrise,
                         DateTimeOffset? sunset, double rawSunrise, double rawSunset)
        {
            Date = date;
            Ok = ok;
            MoonAge = moonAge;
            Sunrise = sunrise;
            Sunset = sunset;
            RawSunrise = rawSunrise;
            RawSunset = rawSunset;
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
        public double RawSunrise { get; }
        public double RawSunset { get; }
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

        static TavrelDay DayOf(DateTime day, bool ok, double age, double rise, double set) =>
            new TavrelDay(day, ok, double.IsNaN(age) ? (double?)null : age,
                          ok ? ClockTimeToDateTimeOffset(day, rise) : (DateTimeOffset?)null,
                          ok ? ClockTimeToDateTimeOffset(day, set) : (DateTimeOffset?)null,
                          rise, set);
    }
}
