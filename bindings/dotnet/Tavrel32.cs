// Tavrel32 for .NET (C#; usable from VB.NET and F# once compiled): the Moon's age and the times of
// sunrise and sunset for one day at one site, as clock times of UTC+9 whatever the site; and the
// almanac of the dates of a clock, from the library Tavrel32Almanac.
//
// Copy this file into your project, or take the NuGet package, which holds it compiled as
// Tavrel32Interop.dll (named after the namespace: the native library keeps Tavrel32.dll).
// SYUTUBOTU and tavrel32_days are the library's own functions; Day and Days wrap them in DateTime
// and DateTimeOffset values. tavrel32_almanac is the almanac library's own function; Almanac
// wraps it (every sunrise, sunset, twilight, transit, moonrise, moonset and phase of each date of
// a zone, as DateTimeOffset values), and LocalDay and LocalDays give the sunrise and sunset of
// each date of a TimeZoneInfo through it. The native libraries are
// "Tavrel32" and "Tavrel32Almanac": Tavrel32.dll and Tavrel32Almanac.dll on Windows (the x86
// builds for a 32-bit process, the x64 builds for a 64-bit one; the folder tzdata beside
// Tavrel32Almanac.dll), libTavrel32.so and libTavrel32Almanac.so under Mono or .NET on Linux. A
// program that calls neither Almanac nor LocalDay(s) needs only the first.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;

namespace Tavrel32Interop
{
    /// <summary>One day at one site.</summary>
    public readonly struct TavrelDay
    {
        /// <summary>A day as Day gives it (the raw values as SYUTUBOTU stored them).</summary>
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
        /// <summary>See Sunrise.</summary>
        public DateTimeOffset? Sunset { get; }
        /// <summary>The encoded clock times as the function stored them (NaN where it did not).</summary>
        public double SunriseRaw { get; }
        /// <summary>See SunriseRaw.</summary>
        public double SunsetRaw { get; }
    }

    /// <summary>Where a sunrise or sunset of the almanac comes from.</summary>
    public enum TavrelSource
    {
        /// <summary>SYUTUBOTU's value for one of its days, exactly: Raw and LibraryDay say
        /// which.</summary>
        Library = 0,
        /// <summary>Computed, to the second, where no day of the library gives the date's event
        /// soundly: the library's own solar model (or, for the Moon, ERFA's).</summary>
        Model = 1,
    }

    /// <summary>A sunrise or sunset on the clock of a time zone, with what the library gave for
    /// it.</summary>
    public readonly struct LocalEvent
    {
        /// <summary>A library value of a sunrise or sunset.</summary>
        public LocalEvent(DateTimeOffset time, double raw, DateTime? libraryDay)
            : this(time, raw, libraryDay, TavrelSource.Library)
        {
        }

        /// <summary>A sunrise or sunset with where it comes from.</summary>
        public LocalEvent(DateTimeOffset time, double raw, DateTime? libraryDay, TavrelSource source)
        {
            Time = time;
            Raw = raw;
            LibraryDay = libraryDay;
            Source = source;
        }

        /// <summary>At the zone's offset in force at that instant (to the minute: see
        /// TavrelAlmanacEvent.Time).</summary>
        public DateTimeOffset Time { get; }
        /// <summary>The library's value (hours + minutes/100 of UTC+9) for LibraryDay; NaN for a
        /// model value.</summary>
        public double Raw { get; }
        /// <summary>The library's day (UTC+9) that gave it; null for a model value, and for the
        /// library's 10000-01-01, past what DateTime holds (on 9999-12-31 only).</summary>
        public DateTime? LibraryDay { get; }
        /// <summary>The library's value, or the model's where the library's search does not give
        /// the date's event.</summary>
        public TavrelSource Source { get; }
    }

    /// <summary>One date of a time zone with its sunrise and sunset, as tavrel --tz ZONE gives
    /// them: the library's value where one of its days gives the date's event soundly (within a
    /// minute, on that date), else the library's solar model's, to the second (Source says
    /// which); null where the date has none. A date with two of a kind (a date the clock shows
    /// twice) has the second as OtherSunrise or OtherSunset. With the library's values alone
    /// (tavrel --library-values), a date has the values of the library's days whose instants fall
    /// on it: where two do, the one the library gives within its own day (raw 0 to 24) is Sunrise
    /// or Sunset, the other OtherSunrise or OtherSunset. LibraryDay holds the date's noon;
    /// MoonAge and Result are that day's. LibraryDay is null where it is the library's
    /// 10000-01-01, past what DateTime holds (on 9999-12-31 at -03:00 and west); MoonAge and
    /// Result are still its.</summary>
    public readonly struct TavrelLocalDay
    {
        /// <summary>A date as LocalDays gives it.</summary>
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

        /// <summary>The date of the zone's clock.</summary>
        public DateTime Date { get; }
        /// <summary>The library's day (UTC+9) holding the date's noon; null for its 10000-01-01.</summary>
        public DateTime? LibraryDay { get; }
        /// <summary>That day's moon age (days since the new Moon at 12:00 UTC+9).</summary>
        public double? MoonAge { get; }
        /// <summary>SYUTUBOTU's result for that day: 1, or 0 (polar day or night).</summary>
        public int Result { get; }
        /// <summary>The date's sunrise a one-line view shows, or null.</summary>
        public LocalEvent? Sunrise { get; }
        /// <summary>The date's sunset a one-line view shows, or null.</summary>
        public LocalEvent? Sunset { get; }
        /// <summary>A second sunrise on the date, or null.</summary>
        public LocalEvent? OtherSunrise { get; }
        /// <summary>A second sunset on the date, or null.</summary>
        public LocalEvent? OtherSunset { get; }
    }

    /// <summary>What an almanac event is (the values of include/tavrel32_almanac.h).</summary>
    public enum TavrelEventKind
    {
        /// <summary>The Sun rises.</summary>
        Sunrise = 1,
        /// <summary>The Sun sets.</summary>
        Sunset = 2,
        /// <summary>The Sun's centre 6 degrees below the horizon, rising.</summary>
        CivilDawn = 3,
        /// <summary>6 degrees, setting.</summary>
        CivilDusk = 4,
        /// <summary>12 degrees.</summary>
        NauticalDawn = 5,
        /// <summary>12 degrees, setting.</summary>
        NauticalDusk = 6,
        /// <summary>18 degrees.</summary>
        AstronomicalDawn = 7,
        /// <summary>18 degrees, setting.</summary>
        AstronomicalDusk = 8,
        /// <summary>Noon: the Sun's upper meridian passage.</summary>
        SunTransit = 9,
        /// <summary>The Moon rises.</summary>
        Moonrise = 10,
        /// <summary>The Moon's upper meridian passage.</summary>
        MoonTransit = 11,
        /// <summary>The Moon sets.</summary>
        Moonset = 12,
        /// <summary>The Moon's four phases, each at its instant.</summary>
        NewMoon = 13,
        /// <summary>See NewMoon.</summary>
        FirstQuarter = 14,
        /// <summary>See NewMoon.</summary>
        FullMoon = 15,
        /// <summary>See NewMoon.</summary>
        LastQuarter = 16,
    }

    /// <summary>The Sun over a date.</summary>
    public enum TavrelSunState
    {
        /// <summary>It rises or sets on the date (or the date is skipped).</summary>
        RisesOrSets = 0,
        /// <summary>Up the whole date.</summary>
        PolarDay = 1,
        /// <summary>Down the whole date.</summary>
        PolarNight = 2,
        /// <summary>With the library's values alone: its search found a sunrise, then
        /// failed.</summary>
        NoSunset = 3,
        /// <summary>With the library's values alone: it failed without saying which way.</summary>
        Failed = 4,
    }

    /// <summary>A twilight or the Moon over a date.</summary>
    public enum TavrelStays
    {
        /// <summary>It crosses that altitude on the date, or was not asked for.</summary>
        Crosses = 0,
        /// <summary>A twilight: never darker all date (tavrel's "all night"); the Moon: up all
        /// date.</summary>
        StaysAbove = 1,
        /// <summary>A twilight: never that bright (tavrel's "never"); the Moon: down all
        /// date.</summary>
        StaysBelow = 2,
    }

    /// <summary>The options of tavrel32_almanac.</summary>
    [Flags]
    public enum TavrelAlmanacOptions
    {
        /// <summary>Sunrise and sunset alone.</summary>
        None = 0,
        /// <summary>Dawn and dusk of each twilight, the Sun's transit.</summary>
        Twilights = 1,
        /// <summary>Moonrise, the Moon's transit, moonset.</summary>
        Moon = 2,
        /// <summary>New Moon, first quarter, full Moon, last quarter.</summary>
        Phases = 4,
        /// <summary>Sunrise and sunset: the library's values alone, each on the date its instant
        /// falls on (a date can then have two or none).</summary>
        LibraryValues = 8,
    }

    /// <summary>tavrel32_almanac_date, field for field: 64 bytes under 4- and 8-byte
    /// packing.</summary>
    [StructLayout(LayoutKind.Sequential, Pack = 4)]
    public struct Tavrel32AlmanacDate
    {
        /// <summary>The library's, for its day holding the date's noon; 0 if HasMoonAge is
        /// 0.</summary>
        public double MoonAge;
        /// <summary>Seconds from the first sunrise to the sunset after it; 86400 on a polar day,
        /// 0 on a polar night, -1 otherwise.</summary>
        public double DayLength;
        /// <summary>OLE day number of the date.</summary>
        public int Date;
        /// <summary>The library's UTC+9 day holding the date's noon (OLE day number).</summary>
        public int LibraryDay;
        /// <summary>SYUTUBOTU's result for that day.</summary>
        public int Result;
        /// <summary>1 where MoonAge is set.</summary>
        public int HasMoonAge;
        /// <summary>A TavrelSunState.</summary>
        public int Sun;
        /// <summary>twilight[0], [1] and [2]: each a TavrelStays.</summary>
        public int CivilTwilight;
        /// <summary>See CivilTwilight.</summary>
        public int NauticalTwilight;
        /// <summary>See CivilTwilight.</summary>
        public int AstronomicalTwilight;
        /// <summary>A TavrelStays.</summary>
        public int Moon;
        /// <summary>1: the clock never showed this date; no events.</summary>
        public int Skipped;
        /// <summary>The date's events are events[FirstEvent] to [FirstEvent + EventCount -
        /// 1].</summary>
        public int FirstEvent;
        /// <summary>See FirstEvent.</summary>
        public int EventCount;
    }

    /// <summary>tavrel32_almanac_event, field for field: 48 bytes under 4- and 8-byte
    /// packing.</summary>
    [StructLayout(LayoutKind.Sequential, Pack = 4)]
    public struct Tavrel32AlmanacEvent
    {
        /// <summary>The instant, seconds since 1970-01-01 00:00 UTC, whole.</summary>
        public double Utc;
        /// <summary>The same instant as the clock reads it, as days and a fraction since
        /// 1899-12-30 (an OLE Automation date from that day on).</summary>
        public double Local;
        /// <summary>A library value: SYUTUBOTU's, hours + minutes/100 of UTC+9; else 0.</summary>
        public double Raw;
        /// <summary>A TavrelEventKind.</summary>
        public int Kind;
        /// <summary>The clock's offset at the instant, seconds east of UTC.</summary>
        public int Offset;
        /// <summary>A TavrelSource.</summary>
        public int Source;
        /// <summary>For a library value, its UTC+9 day (OLE day number); else 0.</summary>
        public int LibraryDay;
        /// <summary>The date it is listed on (OLE day number).</summary>
        public int Date;
        /// <summary>1 for the event of its kind a one-line view of the date shows (the first;
        /// with the library's values alone, the library's value within its own UTC+9
        /// day), else 0.</summary>
        public int Shown;
    }

    /// <summary>One event of a date of the almanac.</summary>
    public readonly struct TavrelAlmanacEvent
    {
        /// <summary>An event that is not the one its date shows of its kind.</summary>
        public TavrelAlmanacEvent(TavrelEventKind kind, DateTimeOffset time, TimeSpan offset,
                                  TavrelSource source, double? raw, DateTime? libraryDay)
            : this(kind, time, offset, source, raw, libraryDay, false)
        {
        }

        /// <summary>An event of the almanac.</summary>
        public TavrelAlmanacEvent(TavrelEventKind kind, DateTimeOffset time, TimeSpan offset,
                                  TavrelSource source, double? raw, DateTime? libraryDay,
                                  bool shown)
        {
            Kind = kind;
            Time = time;
            Offset = offset;
            Source = source;
            Raw = raw;
            LibraryDay = libraryDay;
            Shown = shown;
        }

        /// <summary>What the event is.</summary>
        public TavrelEventKind Kind { get; }
        /// <summary>The instant, to the second, at the clock's offset then. A DateTimeOffset
        /// holds whole minutes from -14:00 to +14:00: the seconds of a local mean time (before a
        /// zone's standard time, such as London's -00:01:15) are rounded off, and the few local
        /// mean times beyond ±14:00 (Manila before 1845, Alaska before 1867) are given at UTC.
        /// Offset is exact.</summary>
        public DateTimeOffset Time { get; }
        /// <summary>The clock's offset from UTC at the instant, to the second.</summary>
        public TimeSpan Offset { get; }
        /// <summary>For a sunrise or sunset, the library's value or the model's; every other
        /// event is the model's.</summary>
        public TavrelSource Source { get; }
        /// <summary>A library value: SYUTUBOTU's clock time of UTC+9 (hours + minutes/100) for
        /// LibraryDay; null for a model value.</summary>
        public double? Raw { get; }
        /// <summary>A library value's UTC+9 day; null for a model value, and for the library's
        /// 10000-01-01, past what DateTime holds.</summary>
        public DateTime? LibraryDay { get; }
        /// <summary>The event of its kind a one-line view of the date shows (LocalDay's Sunrise
        /// or Sunset): the first; with the library's values alone, the library's value within its
        /// own UTC+9 day. One a kind on a date that has any.</summary>
        public bool Shown { get; }
    }

    /// <summary>One date of a clock in the almanac: its events in the order they happen, and what
    /// stays the same all date.</summary>
    public readonly struct TavrelAlmanacDay
    {
        readonly TavrelAlmanacEvent[] events;

        /// <summary>A date as Almanac gives it.</summary>
        public TavrelAlmanacDay(DateTime date, DateTime? libraryDay, double? moonAge, int result,
                                TavrelSunState sun, TavrelStays civilTwilight,
                                TavrelStays nauticalTwilight, TavrelStays astronomicalTwilight,
                                TavrelStays moon, bool skipped, TimeSpan? dayLength,
                                TavrelAlmanacEvent[] events)
        {
            Date = date;
            LibraryDay = libraryDay;
            MoonAge = moonAge;
            Result = result;
            Sun = sun;
            CivilTwilight = civilTwilight;
            NauticalTwilight = nauticalTwilight;
            AstronomicalTwilight = astronomicalTwilight;
            Moon = moon;
            Skipped = skipped;
            DayLength = dayLength;
            this.events = (TavrelAlmanacEvent[])events.Clone();
        }

        /// <summary>The date of the clock.</summary>
        public DateTime Date { get; }
        /// <summary>The library's day (UTC+9) holding the date's noon; null where it is the
        /// library's 10000-01-01 (on 9999-12-31 at -03:00 and west).</summary>
        public DateTime? LibraryDay { get; }
        /// <summary>That day's moon age (days since the new Moon at 12:00 UTC+9).</summary>
        public double? MoonAge { get; }
        /// <summary>SYUTUBOTU's result for that day: 1, or 0 (polar day or night).</summary>
        public int Result { get; }
        /// <summary>The Sun over the date.</summary>
        public TavrelSunState Sun { get; }
        /// <summary>Each twilight over the date; Crosses where twilights were not asked
        /// for.</summary>
        public TavrelStays CivilTwilight { get; }
        /// <summary>See CivilTwilight.</summary>
        public TavrelStays NauticalTwilight { get; }
        /// <summary>See CivilTwilight.</summary>
        public TavrelStays AstronomicalTwilight { get; }
        /// <summary>The Moon over the date; Crosses where the Moon was not asked for.</summary>
        public TavrelStays Moon { get; }
        /// <summary>The clock never showed this date (it jumped over it): no events.</summary>
        public bool Skipped { get; }
        /// <summary>From the first sunrise to the sunset after it (on this or the next date); a
        /// whole day on a polar day, zero on a polar night; null otherwise.</summary>
        public TimeSpan? DayLength { get; }
        /// <summary>Every event of the date, in the order they happen.</summary>
        public IReadOnlyList<TavrelAlmanacEvent> Events =>
            Array.AsReadOnly(events ?? new TavrelAlmanacEvent[0]);

        /// <summary>The date's first event of a kind, or null.</summary>
        public TavrelAlmanacEvent? First(TavrelEventKind kind)
        {
            foreach (TavrelAlmanacEvent e in events ?? new TavrelAlmanacEvent[0])
            {
                if (e.Kind == kind) return e;
            }
            return null;
        }
    }

    /// <summary>The library's functions and the calls in .NET's own types.</summary>
    public static class Tavrel32
    {
        const string Library = "Tavrel32";
        static readonly TimeSpan Utc9 = TimeSpan.FromHours(9);

        // Before the first call (a static constructor runs before any member is used): an AnyCPU
        // program on Windows has each bitness's native libraries in x86\ and x64\ beside it (the
        // NuGet package's build/Tavrel32.targets puts them there); those of this process's
        // bitness are loaded from there by full path, and the DllImports below, which name the
        // libraries alone, then find them loaded. Elsewhere nothing is done: the system's search
        // finds them (beside an x86 or x64 program, or libTavrel32.so under Mono on Linux).
        static Tavrel32()
        {
            if (Environment.OSVersion.Platform != PlatformID.Win32NT) return;
            string folder = NativeFolder(AppDomain.CurrentDomain.BaseDirectory,
                                         Environment.Is64BitProcess);
            if (folder == null) return;
            foreach (string name in new[] { Library, AlmanacLibrary })
            {
                string path = Path.Combine(folder, name + ".dll");
                // Tavrel32Almanac.dll finds its tzdata folder beside itself, wherever it is loaded
                // from; the altered search path looks for what a DLL imports in its own folder.
                if (File.Exists(path)) LoadLibraryExW(path, IntPtr.Zero, LoadWithAlteredSearchPath);
            }
        }

        /// <summary>The folder beside an AnyCPU program holding the native libraries of a
        /// process's bitness (programFolder\x64 for a 64-bit one, else programFolder\x86), or
        /// null where Tavrel32.dll is beside the program itself (an x86 or x64 build) or that
        /// folder has none.</summary>
        public static string NativeFolder(string programFolder, bool is64BitProcess)
        {
            if (string.IsNullOrEmpty(programFolder)) return null;
            if (File.Exists(Path.Combine(programFolder, Library + ".dll"))) return null;
            string folder = Path.Combine(programFolder, is64BitProcess ? "x64" : "x86");
            return File.Exists(Path.Combine(folder, Library + ".dll")) ? folder : null;
        }

        const uint LoadWithAlteredSearchPath = 0x8;  // LOAD_WITH_ALTERED_SEARCH_PATH

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        static extern IntPtr LoadLibraryExW(string path, IntPtr file, uint flags);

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

        // Local dates count days as the library does, in OLE days: the library computes past
        // 9999-12-31, DateTime does not.
        static readonly long OleEpochTicks = new DateTime(1899, 12, 30).Ticks;
        static readonly long UnixEpochTicks = new DateTime(1970, 1, 1).Ticks;
        static readonly long FirstDay = (DateTime.MinValue.Ticks - OleEpochTicks) / TimeSpan.TicksPerDay;
        static readonly long LastDay = (DateTime.MaxValue.Date.Ticks - OleEpochTicks) / TimeSpan.TicksPerDay;

        const string AlmanacLibrary = "Tavrel32Almanac";

        /// <summary>The longest range of one tavrel32_almanac call (TAVREL32_ALMANAC_MAX_DATES,
        /// about a century).</summary>
        public const int AlmanacMaxDates = 36600;
        /// <summary>Events per date that always fit (TAVREL32_ALMANAC_EVENTS_PER_DATE).</summary>
        public const int AlmanacEventsPerDate = 64;

        // Statuses of tavrel32_almanac (TAVREL32_ALMANAC_*), by value.
        const int AlmanacOk = 0;
        const int AlmanacBadZone = 1;
        static readonly string[] AlmanacStatusNames =
        {
            "OK", "BAD_ZONE", "BAD_DATE", "RANGE_TOO_LONG", "BAD_COORDINATE", "BAD_ARGUMENT",
            "TOO_MANY_EVENTS", "NO_ZONE_DATABASE", "INTERNAL_ERROR",
        };

        /// <summary>Dates Almanac and LocalDays ask the library for in one call: ten years, so
        /// that the events' array (AlmanacEventsPerDate for each date, 48 bytes each) stays near
        /// 9 MB however long the range.</summary>
        public const int AlmanacDatesPerCall = 3660;

        // A DateTimeOffset's offset: whole minutes up to 14 hours either way.
        const int MaxOffsetMinutes = 14 * 60;

        /// <summary>
        /// The almanac library's function (include/tavrel32_almanac.h): for the dates first to
        /// last (OLE day numbers, inclusive; at most AlmanacMaxDates) of the clock zone (a zone of
        /// the time zone database, an offset such as "+05:30", or null, "" or "local" for the
        /// computer's own) at a site (degrees, east and north positive), each date's row in
        /// dates[i] and its events in events[row.FirstEvent ..], in the order they happen.
        /// options: TavrelAlmanacOptions. Returns 0, or a status that AlmanacStatusText names
        /// (and then stores nothing).
        /// </summary>
        [DllImport(AlmanacLibrary, CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int tavrel32_almanac([MarshalAs(UnmanagedType.LPStr)] string zone,
                                                  double longitude, double latitude, int first,
                                                  int last, int options,
                                                  [In, Out] Tavrel32AlmanacDate[] dates,
                                                  int dateCapacity,
                                                  [In, Out] Tavrel32AlmanacEvent[] events,
                                                  int eventCapacity, out int eventCount);

        /// <summary>The library's static English sentence for a status (AlmanacStatusText
        /// copies it).</summary>
        [DllImport(AlmanacLibrary, CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern IntPtr tavrel32_almanac_status_text(int status);

        /// <summary>The sizes of the two structures as the library was built (64 and 48);
        /// returns its interface's version.</summary>
        [DllImport(AlmanacLibrary, CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int tavrel32_almanac_layout(out int dateSize, out int eventSize);

        /// <summary>The library's sentence naming a status of tavrel32_almanac.</summary>
        public static string AlmanacStatusText(int status) =>
            Marshal.PtrToStringAnsi(tavrel32_almanac_status_text(status));

        /// <summary>
        /// The almanac of every date from first to last of a clock at a site: the sunrises and
        /// sunsets (the library's values where one of its days gives the date's event soundly,
        /// else its solar model's), with twilight the dawn and dusk of the civil, nautical and
        /// astronomical twilights and the Sun's transit, with moon moonrise, the Moon's transit
        /// and moonset, with phases the Moon's four phases; every crossing of the date, each at
        /// the clock's offset of its instant. What tavrel RANGE --tz ZONE --twilight KIND --moon
        /// --phases gives. zone: a zone of the time zone database ("Europe/Berlin"), a fixed
        /// offset ("+05:30", "UTC", "Z"; -14:00 to +14:00), or null or "local" for the
        /// computer's own. Longitude -180 to 180, latitude -90 to 90, as for Day. An empty range
        /// (last before first) gives no dates; a long one is asked for in blocks. A zone the
        /// library does not know throws ArgumentException naming its status; an event outside
        /// what DateTimeOffset holds (before 0001-01-01 00:00 UTC or after 9999-12-31 23:59:59
        /// UTC) throws ArgumentOutOfRangeException, as for LocalDays; a missing time zone
        /// database, InvalidOperationException.
        /// </summary>
        public static TavrelAlmanacDay[] Almanac(DateTime first, DateTime last, double longitude,
                                                 double latitude, string zone, bool twilight = true,
                                                 bool moon = true, bool phases = true)
        {
            CheckSite(longitude, latitude);
            TavrelAlmanacOptions options = (twilight ? TavrelAlmanacOptions.Twilights : 0) |
                                           (moon ? TavrelAlmanacOptions.Moon : 0) |
                                           (phases ? TavrelAlmanacOptions.Phases : 0);
            int status = TryAlmanac(OleDay(first), OleDay(last), longitude, latitude, zone,
                                    options, out TavrelAlmanacDay[] days);
            if (status != AlmanacOk) throw StatusException(status, zone ?? "local");
            return days;
        }

        /// <summary>LocalDays for one date.</summary>
        public static TavrelLocalDay LocalDay(DateTime date, double longitude, double latitude,
                                              TimeZoneInfo zone) =>
            LocalDays(date, date, longitude, latitude, zone, false)[0];

        /// <summary>LocalDays for one date, with the library's values alone or not.</summary>
        public static TavrelLocalDay LocalDay(DateTime date, double longitude, double latitude,
                                              TimeZoneInfo zone, bool libraryValues) =>
            LocalDays(date, date, longitude, latitude, zone, libraryValues)[0];

        /// <summary>LocalDays as tavrel --tz ZONE gives them.</summary>
        public static TavrelLocalDay[] LocalDays(DateTime first, DateTime last, double longitude,
                                                 double latitude, TimeZoneInfo zone) =>
            LocalDays(first, last, longitude, latitude, zone, false);

        /// <summary>
        /// Every date from first to last of the zone (TimeZoneInfo.FindSystemTimeZoneById
        /// ("Europe/London") under Mono or .NET on Linux), each with the sunrise and sunset that
        /// fall on it, from Almanac: the library's value where one of its days gives the date's
        /// event soundly, else its solar model's (tavrel --tz ZONE); with libraryValues, exactly
        /// the library's values whose instants fall on the date (tavrel --tz ZONE
        /// --library-values). The zone is the library's by its Id (a name of the time zone
        /// database, or an offset such as "UTC-12"), else, for a zone without adjustment rules,
        /// by its fixed offset; any other (a Windows zone name such as "GMT Standard Time", or a
        /// custom zone with rules) throws ArgumentException. The site is that of Day. Dates
        /// from 0001-01-01 to 9999-12-31 work, but DateTimeOffset holds no instant before
        /// 0001-01-01 00:00 UTC or after 9999-12-31 23:59 UTC: an event on a date asked for
        /// outside that (a morning of 0001-01-01 east of UTC, an evening of 9999-12-31 west of
        /// it) throws ArgumentOutOfRangeException.
        /// </summary>
        public static TavrelLocalDay[] LocalDays(DateTime first, DateTime last, double longitude,
                                                 double latitude, TimeZoneInfo zone,
                                                 bool libraryValues)
        {
            CheckSite(longitude, latitude);
            if (zone == null) throw new ArgumentNullException(nameof(zone));
            TavrelAlmanacOptions options =
                libraryValues ? TavrelAlmanacOptions.LibraryValues : TavrelAlmanacOptions.None;
            long firstDay = OleDay(first), lastDay = OleDay(last);
            int status = TryAlmanac(firstDay, lastDay, longitude, latitude, zone.Id, options,
                                    out TavrelAlmanacDay[] days);
            if (status == AlmanacBadZone && FixedOffset(zone, out string offset))
            {
                status = TryAlmanac(firstDay, lastDay, longitude, latitude, offset, options,
                                    out days);
            }
            if (status != AlmanacOk) throw StatusException(status, zone.Id);
            var result = new TavrelLocalDay[days.Length];
            for (int i = 0; i < days.Length; i++) result[i] = LocalDayOf(days[i]);
            return result;
        }

        static long OleDay(DateTime date) => (date.Date.Ticks - OleEpochTicks) / TimeSpan.TicksPerDay;

        // The date of an OLE day, null past what DateTime holds.
        static DateTime? DateOf(long day) =>
            day >= FirstDay && day <= LastDay
                ? new DateTime(OleEpochTicks + day * TimeSpan.TicksPerDay) : (DateTime?)null;

        // The sizes of the structures as declared here against the library's, once: a library of
        // another layout would otherwise fill the arrays wrongly without a word.
        static volatile bool almanacLayoutChecked;

        static void CheckAlmanacLayout()
        {
            if (almanacLayoutChecked) return;
            tavrel32_almanac_layout(out int dateSize, out int eventSize);
            int ourDate = Marshal.SizeOf(typeof(Tavrel32AlmanacDate));
            int ourEvent = Marshal.SizeOf(typeof(Tavrel32AlmanacEvent));
            if (dateSize != ourDate || eventSize != ourEvent)
            {
                throw new InvalidOperationException(
                    "Tavrel32Almanac's structures are " + dateSize + " and " + eventSize +
                    " bytes, these declarations' " + ourDate + " and " + ourEvent +
                    ": the library is of another version than this file");
            }
            almanacLayoutChecked = true;
        }

        // The almanac of the OLE days firstDay to lastDay, in calls of AlmanacDatesPerCall dates; the
        // first status other than OK, with no days.
        static int TryAlmanac(long firstDay, long lastDay, double longitude, double latitude,
                              string zone, TavrelAlmanacOptions options,
                              out TavrelAlmanacDay[] days)
        {
            CheckAlmanacLayout();
            int count = (int)Math.Max(0, lastDay - firstDay + 1);
            days = new TavrelAlmanacDay[count];
            for (int done = 0; done < count; done += AlmanacDatesPerCall)
            {
                int n = Math.Min(AlmanacDatesPerCall, count - done);
                var dates = new Tavrel32AlmanacDate[n];
                var events = new Tavrel32AlmanacEvent[n * AlmanacEventsPerDate];
                int from = (int)(firstDay + done);
                int status = tavrel32_almanac(zone, longitude, latitude, from, from + n - 1,
                                              (int)options, dates, n, events, events.Length,
                                              out int stored);
                if (status != AlmanacOk)
                {
                    days = new TavrelAlmanacDay[0];
                    return status;
                }
                for (int i = 0; i < n; i++) days[done + i] = DayOf(dates[i], events);
            }
            return AlmanacOk;
        }

        // A bad zone is the caller's argument; the rest (no time zone database, out of memory)
        // is the computer's.
        static Exception StatusException(int status, string zone)
        {
            string name = status >= 0 && status < AlmanacStatusNames.Length
                              ? "TAVREL32_ALMANAC_" + AlmanacStatusNames[status] : "status " + status;
            string text = AlmanacStatusText(status) + " (" + name + ")";
            if (status == AlmanacBadZone) return new ArgumentException(text + ": '" + zone + "'", "zone");
            return new InvalidOperationException(text);
        }

        // A zone without adjustment rules as the library's fixed offset, "+05:45".
        static bool FixedOffset(TimeZoneInfo zone, out string offset)
        {
            TimeSpan o = zone.BaseUtcOffset;
            offset = (o < TimeSpan.Zero ? "-" : "+") + o.Duration().ToString(@"hh\:mm");
            return zone.GetAdjustmentRules().Length == 0 && o.Seconds == 0 &&
                   Math.Abs(o.TotalMinutes) <= MaxOffsetMinutes;
        }

        static TavrelAlmanacDay DayOf(in Tavrel32AlmanacDate d, Tavrel32AlmanacEvent[] events)
        {
            var on = new TavrelAlmanacEvent[d.EventCount];
            for (int k = 0; k < on.Length; k++) on[k] = EventOf(events[d.FirstEvent + k], d.Date);
            return new TavrelAlmanacDay(
                DateOf(d.Date).Value, DateOf(d.LibraryDay),
                d.HasMoonAge == 1 ? d.MoonAge : (double?)null, d.Result, (TavrelSunState)d.Sun,
                (TavrelStays)d.CivilTwilight, (TavrelStays)d.NauticalTwilight,
                (TavrelStays)d.AstronomicalTwilight, (TavrelStays)d.Moon, d.Skipped == 1,
                d.DayLength < 0 ? (TimeSpan?)null : TimeSpan.FromSeconds(d.DayLength), on);
        }

        static readonly string[] EventNames =
        {
            "", "sunrise", "sunset", "civil dawn", "civil dusk", "nautical dawn", "nautical dusk",
            "astronomical dawn", "astronomical dusk", "sun transit", "moonrise", "moon transit",
            "moonset", "new Moon", "first quarter", "full Moon", "last quarter",
        };

        // An event of the OLE day date as a DateTimeOffset at the clock's offset, rounded to the
        // minute (see TavrelAlmanacEvent.Time).
        static TavrelAlmanacEvent EventOf(in Tavrel32AlmanacEvent e, long date)
        {
            long utcTicks = UnixEpochTicks + (long)e.Utc * TimeSpan.TicksPerSecond;
            long minutes = (long)Math.Round(e.Offset / 60.0, MidpointRounding.AwayFromZero);
            if (Math.Abs(minutes) > MaxOffsetMinutes) minutes = 0;
            long clockTicks = utcTicks + minutes * TimeSpan.TicksPerMinute;
            bool before = utcTicks < 0 || clockTicks < 0;
            if (before || utcTicks > DateTime.MaxValue.Ticks || clockTicks > DateTime.MaxValue.Ticks)
            {
                string name = e.Kind > 0 && e.Kind < EventNames.Length ? EventNames[e.Kind] : "event";
                throw new ArgumentOutOfRangeException(
                    before ? "first" : "last",
                    "the " + name + " on " +
                    DateOf(date).Value.ToString("yyyy-MM-dd", CultureInfo.InvariantCulture) +
                    " falls " + (before ? "before 0001-01-01 00:00 UTC" : "after 9999-12-31 23:59 UTC") +
                    ", which DateTimeOffset cannot hold");
            }
            bool library = e.Source == (int)TavrelSource.Library;
            return new TavrelAlmanacEvent(
                (TavrelEventKind)e.Kind,
                new DateTimeOffset(clockTicks, TimeSpan.FromMinutes(minutes)),
                TimeSpan.FromSeconds(e.Offset), (TavrelSource)e.Source,
                library ? e.Raw : (double?)null, library ? DateOf(e.LibraryDay) : null,
                e.Shown == 1);
        }

        // A date's sunrise and sunset as the library marks them shown (by tavrel's rule, with the
        // library's values alone or not), each other one of the kind after it.
        static TavrelLocalDay LocalDayOf(in TavrelAlmanacDay d)
        {
            var rises = new List<TavrelAlmanacEvent>();
            var sets = new List<TavrelAlmanacEvent>();
            foreach (TavrelAlmanacEvent e in d.Events)
            {
                if (e.Kind == TavrelEventKind.Sunrise) rises.Insert(e.Shown ? 0 : rises.Count, e);
                if (e.Kind == TavrelEventKind.Sunset) sets.Insert(e.Shown ? 0 : sets.Count, e);
            }
            return new TavrelLocalDay(d.Date, d.LibraryDay, d.MoonAge, d.Result,
                                      LocalEventAt(rises, 0), LocalEventAt(sets, 0),
                                      LocalEventAt(rises, 1), LocalEventAt(sets, 1));
        }

        static LocalEvent? LocalEventAt(List<TavrelAlmanacEvent> events, int i)
        {
            if (i >= events.Count) return null;
            TavrelAlmanacEvent e = events[i];
            return new LocalEvent(e.Time, e.Raw ?? double.NaN, e.LibraryDay, e.Source);
        }

        static TavrelDay DayOf(DateTime day, bool ok, double age, double rise, double set) =>
            new TavrelDay(day, ok, double.IsNaN(age) ? (double?)null : age,
                          ok ? ClockTimeToDateTimeOffset(day, rise) : (DateTimeOffset?)null,
                          ok ? ClockTimeToDateTimeOffset(day, set) : (DateTimeOffset?)null,
                          rise, set);
    }
}
