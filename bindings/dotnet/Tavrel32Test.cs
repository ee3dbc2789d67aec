// Checks the .NET binding against the native library and the golden file of exact bits, and (with
// TAVREL_EXE naming the tool) the almanac against the tool: see run_tests.sh.
using System;
using System.Globalization;
using System.IO;
using Tavrel32Interop;

static partial class Tavrel32Test
{
    static int passed, failed;

    static void Check(bool ok, string what)
    {
        if (ok) { passed++; } else { failed++; Console.WriteLine("FAILED: " + what); }
    }

    static DateTimeOffset At(int y, int mo, int d, int h, int mi) =>
        new DateTimeOffset(y, mo, d, h, mi, 0, TimeSpan.FromHours(9));

    static double FromHex(string s) =>
        BitConverter.Int64BitsToDouble(long.Parse(s, NumberStyles.HexNumber));

    static bool Is(LocalEvent? e, string iso, double raw, DateTime? libraryDay) =>
        e.HasValue && e.Value.Time == DateTimeOffset.Parse(iso, CultureInfo.InvariantCulture) &&
        e.Value.Time.Offset == DateTimeOffset.Parse(iso, CultureInfo.InvariantCulture).Offset &&
        e.Value.Raw == raw && e.Value.LibraryDay == libraryDay;

    // The dates and clock of a time zone with the library's values alone, by the rule of
    // tavrel --tz ZONE --library-values.
    static void LocalDates()
    {
        TimeZoneInfo newYork = TimeZoneInfo.FindSystemTimeZoneById("America/New_York");
        TimeZoneInfo london = TimeZoneInfo.FindSystemTimeZoneById("Europe/London");
        TavrelLocalDay ny = Tavrel32.LocalDay(new DateTime(2020, 6, 21), -74.006, 40.7128, newYork,
                                              true);
        Check(Is(ny.Sunrise, "2020-06-21T05:25-04:00", 18.25, new DateTime(2020, 6, 21)) &&
              Is(ny.Sunset, "2020-06-21T20:31-04:00", 9.31, new DateTime(2020, 6, 22)) &&
              ny.LibraryDay == new DateTime(2020, 6, 22) && ny.MoonAge == 1.3,
              "LocalDay, New York 2020-06-21: its evening from the library's June 22");
        TavrelLocalDay[] march = Tavrel32.LocalDays(new DateTime(2021, 3, 27),
                                                    new DateTime(2021, 3, 28), -0.1276, 51.5072,
                                                    london, true);
        Check(march[0].Sunrise.Value.Time.ToString("HH:mm zzz") == "05:47 +00:00" &&
              march[1].Sunrise.Value.Time.ToString("HH:mm zzz") == "06:45 +01:00" &&
              march[1].Sunset.Value.Time.ToString("HH:mm zzz") == "19:28 +01:00",
              "LocalDays, London across the spring change of the clock");
        TavrelLocalDay[] y1900 = Tavrel32.LocalDays(new DateTime(1900, 2, 5),
                                                    new DateTime(1900, 3, 20), -0.1276, 51.5072,
                                                    london, true);
        TavrelLocalDay twice = y1900[y1900.Length - 1];
        Check(y1900[0].Sunset == null && y1900[0].Sunrise != null && y1900[0].Result == 1 &&
              Is(twice.Sunset, "1900-03-20T18:09+00:00", 3.09, new DateTime(1900, 3, 21)) &&
              Is(twice.OtherSunset, "1900-03-20T18:07+00:00", 27.07, new DateTime(1900, 3, 20)),
              "LocalDays, London 1900: Feb 5 has no sunset, Mar 20 two");
        // A year in London: each event falls on its date, and each of the library's times is on
        // exactly one date.
        TavrelLocalDay[] year = Tavrel32.LocalDays(new DateTime(2021, 1, 1),
                                                   new DateTime(2021, 12, 31), -0.1276, 51.5072,
                                                   london, true);
        var seen = new System.Collections.Generic.HashSet<(DateTime?, double)>();
        bool onDates = year.Length == 365;
        foreach (TavrelLocalDay d in year)
        {
            foreach (LocalEvent? e in new[] { d.Sunrise, d.Sunset, d.OtherSunrise, d.OtherSunset })
            {
                if (e == null) continue;
                onDates &= e.Value.Time.Date == d.Date &&
                           e.Value.Time.Offset == london.GetUtcOffset(e.Value.Time) &&
                           seen.Add((e.Value.LibraryDay, e.Value.Raw));
            }
        }
        bool all = true;
        foreach (TavrelDay d in Tavrel32.Days(new DateTime(2021, 1, 4), new DateTime(2021, 12, 28),
                                              -0.1276, 51.5072))
        {
            all &= seen.Contains((d.Date, d.SunriseRaw)) && seen.Contains((d.Date, d.SunsetRaw));
        }
        Check(onDates && all, "LocalDays, London 2021: every time on its own date, each once");
    }

    // A date at a site and its values from the tool: the library's day, the moon age, and the
    // sunrise and sunset, each as its time, raw value and library day.
    sealed class Edge
    {
        public readonly DateTime Date;
        public readonly double Longitude, Latitude;
        public readonly TimeZoneInfo Zone;
        public readonly DateTime? LibraryDay;
        public readonly double MoonAge;
        public readonly (string, double, DateTime?) Sunrise, Sunset;

        public Edge(DateTime date, double longitude, double latitude, TimeZoneInfo zone,
                    DateTime? libraryDay, double moonAge, (string, double, DateTime?) sunrise,
                    (string, double, DateTime?) sunset)
        {
            Date = date;
            Longitude = longitude;
            Latitude = latitude;
            Zone = zone;
            LibraryDay = libraryDay;
            MoonAge = moonAge;
            Sunrise = sunrise;
            Sunset = sunset;
        }
    }

    static TimeZoneInfo Fixed(int hours) =>
        TimeZoneInfo.CreateCustomTimeZone("UTC" + hours, TimeSpan.FromHours(hours), "", "");

    static bool Throws<T>(Action call, Func<T, bool> right) where T : Exception
    {
        try { call(); } catch (T e) { return right(e); }
        return false;
    }

    // The first and last dates DateTime holds, each as tavrel --library-values gives it. At
    // -03:00 and west 9999-12-31's noon is on the library's 10000-01-01 (LibraryDay null); at
    // +14:00 the instant of its 12:00 UTC is on 10000-01-01 of that clock.
    static void EdgeDates()
    {
        TimeZoneInfo newYork = TimeZoneInfo.FindSystemTimeZoneById("America/New_York");
        TimeZoneInfo plus14 = TimeZoneInfo.FindSystemTimeZoneById("Etc/GMT-14");
        var cases = new[]
        {
            new Edge(new DateTime(1, 1, 1), -177.5, -20.0, Fixed(-12), new DateTime(1, 1, 2), -9.2,
                     ("0001-01-01T05:16-12:00", 2.16, new DateTime(1, 1, 2)),
                     ("0001-01-01T18:36-12:00", 15.36, new DateTime(1, 1, 2))),
            new Edge(new DateTime(1, 1, 2), -157.4, 1.87, plus14, new DateTime(1, 1, 2), -9.2,
                     ("0001-01-02T06:35+14:00", 1.35, new DateTime(1, 1, 2)),
                     ("0001-01-02T18:36+14:00", 13.36, new DateTime(1, 1, 2))),
            new Edge(new DateTime(9999, 12, 31), -74.006, 40.7128, newYork, null, 0.1,
                     ("9999-12-31T07:39-05:00", 21.39, new DateTime(9999, 12, 31)),
                     ("9999-12-31T17:11-05:00", 7.11, null)),
            new Edge(new DateTime(9999, 12, 31), -74.006, 40.7128, Fixed(-12), null, 0.1,
                     ("9999-12-31T00:39-12:00", 21.39, new DateTime(9999, 12, 31)),
                     ("9999-12-31T10:11-12:00", 7.11, null)),
            new Edge(new DateTime(9999, 12, 31), -157.4, 1.87, plus14, new DateTime(9999, 12, 31),
                     28.5, ("9999-12-31T06:58+14:00", 1.58, new DateTime(9999, 12, 31)),
                     ("9999-12-31T18:59+14:00", 13.59, new DateTime(9999, 12, 31))),
        };
        foreach (Edge c in cases)
        {
            string what = "LocalDay " + c.Date.ToString("yyyy-MM-dd") + " " + c.Zone.Id;
            TavrelLocalDay d;
            try
            {
                d = Tavrel32.LocalDay(c.Date, c.Longitude, c.Latitude, c.Zone, true);
            }
            catch (Exception e)
            {
                Check(false, what + ": " + e.Message);
                continue;
            }
            Check(d.Date == c.Date && d.LibraryDay == c.LibraryDay && d.MoonAge == c.MoonAge &&
                  d.Result == 1 && Is(d.Sunrise, c.Sunrise.Item1, c.Sunrise.Item2, c.Sunrise.Item3) &&
                  Is(d.Sunset, c.Sunset.Item1, c.Sunset.Item2, c.Sunset.Item3) &&
                  d.OtherSunrise == null && d.OtherSunset == null, what + ": the tool's values");
        }
        TavrelLocalDay[] first = Tavrel32.LocalDays(DateTime.MinValue, new DateTime(1, 1, 10),
                                                    -177.5, -20.0, Fixed(-12), true);
        Check(first.Length == 10 && first[9].Sunset != null, "LocalDays from DateTime.MinValue");
        // DateTimeOffset holds no instant before 0001-01-01 00:00 UTC or after 9999-12-31 23:59
        // UTC: the morning of 0001-01-01 at +14:00 (16:34 UTC the day before), the evening of
        // 9999-12-31 at -12:00 (06:56 UTC the day after).
        Check(Throws<ArgumentOutOfRangeException>(
                  () => Tavrel32.LocalDay(new DateTime(1, 1, 1), -157.4, 1.87, plus14),
                  e => e.ParamName == "first" && e.Message.Contains("sunrise on 0001-01-01")),
              "LocalDay 0001-01-01 at +14:00: its sunrise is before what DateTimeOffset holds");
        Check(Throws<ArgumentOutOfRangeException>(
                  () => Tavrel32.LocalDay(new DateTime(9999, 12, 31), -177.5, -20.0, Fixed(-12)),
                  e => e.ParamName == "last" && e.Message.Contains("sunset on 9999-12-31")),
              "LocalDay 9999-12-31 at -12:00: its sunset is after what DateTimeOffset holds");
    }

    // Each friendly call refuses a coordinate out of range or NaN, naming it, as tavrel does;
    // the raw SYUTUBOTU keeps the library's rule (the default site's coordinate instead).
    static void SiteRanges()
    {
        var date = new DateTime(2020, 6, 21);
        TimeZoneInfo utc = TimeZoneInfo.Utc;
        var calls = new (string, Action<double, double>)[]
        {
            ("Day", (lon, lat) => Tavrel32.Day(date, lon, lat)),
            ("Days", (lon, lat) => Tavrel32.Days(date, date, lon, lat)),
            ("LocalDay", (lon, lat) => Tavrel32.LocalDay(date, lon, lat, utc)),
            ("LocalDays", (lon, lat) => Tavrel32.LocalDays(date, date, lon, lat, utc)),
            ("Almanac", (lon, lat) => Tavrel32.Almanac(date, date, lon, lat, "UTC")),
        };
        var bad = new[]
        {
            (181.0, 35.0, "longitude"), (-180.0001, 35.0, "longitude"),
            (double.PositiveInfinity, 35.0, "longitude"), (double.NaN, 35.0, "longitude"),
            (139.0, 91.0, "latitude"), (139.0, -90.0001, "latitude"),
            (139.0, double.NegativeInfinity, "latitude"), (139.0, double.NaN, "latitude"),
        };
        foreach (var call in calls)
        {
            bool refused = true, bounds = true;
            foreach (var b in bad)
            {
                refused &= Throws<ArgumentOutOfRangeException>(
                    () => call.Item2(b.Item1, b.Item2),
                    e => e.ParamName == b.Item3 &&
                         e.Message.Contains(b.Item3 == "longitude" ? "-180 to 180" : "-90 to 90"));
            }
            foreach (var edge in new[] { (180.0, 90.0), (-180.0, -90.0) })
            {
                bounds &= !Throws<Exception>(() => call.Item2(edge.Item1, edge.Item2), e => true);
            }
            Check(refused, call.Item1 + " refuses each coordinate out of range, naming it");
            Check(bounds, call.Item1 + " takes the bounds themselves");
        }
        double age, rise, set, age0, rise0, set0;
        int r = Tavrel32.SYUTUBOTU(date.ToOADate(), 181, 35, out age, out rise, out set);
        int r0 = Tavrel32.SYUTUBOTU(date.ToOADate(), 0, 35, out age0, out rise0, out set0);
        Check(r == 1 && r0 == 1 && rise == rise0 && set == set0,
              "raw SYUTUBOTU: longitude 181 is the default site's, as the library has it");
        TavrelDay pole = Tavrel32.Day(date, 180, 90);
        Check(!pole.Ok && pole.MoonAge == 0.3, "Day at the pole: the pole, not the default site");
    }

    // Which folder an AnyCPU program's wrapper loads the native libraries from: the one of the
    // process's bitness, unless Tavrel32.dll is beside the program (an x86 or x64 build), in
    // folders laid out as the package's .targets lays them out.
    static void NativeFolders()
    {
        string root = Path.Combine(Path.GetTempPath(), "tavrel32-native-" + Guid.NewGuid().ToString("N"));
        var cases = new (string name, string[] files, bool is64, string folder)[]
        {
            ("AnyCPU, 64-bit", new[] { @"x86/Tavrel32.dll", @"x64/Tavrel32.dll" }, true, "x64"),
            ("AnyCPU, 32-bit", new[] { @"x86/Tavrel32.dll", @"x64/Tavrel32.dll" }, false, "x86"),
            ("x64 only, 32-bit", new[] { @"x64/Tavrel32.dll" }, false, null),
            ("beside the program", new[] { "Tavrel32.dll", @"x86/Tavrel32.dll", @"x64/Tavrel32.dll" }, true, null),
            ("the almanac alone", new[] { @"x64/Tavrel32Almanac.dll" }, true, null),
            ("no library", new string[0], true, null),
        };
        try
        {
            foreach (var c in cases)
            {
                string program = Path.Combine(root, c.name.Replace(' ', '-').Replace(",", ""));
                foreach (string f in c.files)
                {
                    string path = Path.Combine(program, f);
                    Directory.CreateDirectory(Path.GetDirectoryName(path));
                    File.WriteAllBytes(path, new byte[0]);
                }
                Directory.CreateDirectory(program);
                string want = c.folder == null ? null : Path.Combine(program, c.folder);
                string got = Tavrel32.NativeFolder(program, c.is64);
                Check(got == want, "NativeFolder, " + c.name + ": " + (got ?? "none"));
            }
        }
        finally
        {
            if (Directory.Exists(root)) Directory.Delete(root, true);
        }
    }

    static int Main(string[] args)
    {
        double age, rise, set;
        int r = Tavrel32.SYUTUBOTU(new DateTime(2020, 6, 21).ToOADate(), 139.6917, 35.6895,
                                   out age, out rise, out set);
        Check(r == 1 && age == 0.3 && rise == 4.26 && set == 19.00, "raw call, Tokyo 2020-06-21");

        TavrelDay tokyo = Tavrel32.Day(new DateTime(2020, 12, 21), 139.6917, 35.6895);
        Check(tokyo.Ok && tokyo.MoonAge == 6.1 && tokyo.Sunrise == At(2020, 12, 21, 6, 47) &&
              tokyo.Sunset == At(2020, 12, 21, 16, 32), "Day, Tokyo 2020-12-21");
        Check(tokyo.Sunrise.Value.Offset == TimeSpan.FromHours(9), "times at +09:00");

        TavrelDay london = Tavrel32.Day(new DateTime(1900, 2, 12), -0.1276, 51.5072);
        Check(london.Ok && london.SunsetRaw == 26.04 && london.Sunset == At(1900, 2, 13, 2, 4),
              "London 1900-02-12: sunset 26.04 is 02:04 on the next day");

        TavrelDay polar = Tavrel32.Day(new DateTime(2020, 6, 21), 0, 70);
        Check(!polar.Ok && polar.MoonAge == 0.3 && polar.Sunrise == null && polar.Sunset == null,
              "polar day: no times, the moon age kept");

        r = Tavrel32.SYUTUBOTU(new DateTime(2000, 1, 1).ToOADate(), double.NaN, 0, out age,
                               out rise, out set);
        Check(r == 0, "raw call: a NaN longitude fails (Day refuses it: SiteRanges)");

        // Two years at Tromsø (polar days and nights) in one call, day for day as Day gives them.
        TavrelDay[] year = Tavrel32.Days(new DateTime(2020, 1, 1), new DateTime(2021, 12, 31),
                                         18.95, 69.65);
        bool sameDays = year.Length == 731;
        for (int i = 0; sameDays && i < year.Length; i++)
        {
            TavrelDay one = Tavrel32.Day(new DateTime(2020, 1, 1).AddDays(i), 18.95, 69.65);
            sameDays = one.Ok == year[i].Ok && one.Date == year[i].Date &&
                       Equals(one.MoonAge, year[i].MoonAge) && one.Sunrise == year[i].Sunrise &&
                       one.Sunset == year[i].Sunset &&
                       BitConverter.DoubleToInt64Bits(one.SunriseRaw) ==
                           BitConverter.DoubleToInt64Bits(year[i].SunriseRaw) &&
                       BitConverter.DoubleToInt64Bits(one.SunsetRaw) ==
                           BitConverter.DoubleToInt64Bits(year[i].SunsetRaw);
        }
        Check(sameDays, "Days over two years at Tromso is Day day for day");
        Check(Tavrel32.Days(new DateTime(2020, 1, 2), new DateTime(2020, 1, 1), 0, 0).Length == 0,
              "Days of an empty range");

        NativeFolders();
        LocalDates();
        EdgeDates();
        SiteRanges();
        if (Environment.GetEnvironmentVariable("TAVREL_EXE") != null)
        {
            AlmanacTests();
        }
        else
        {
            Console.WriteLine("Almanac and LocalDays not tested: TAVREL_EXE names no tool");
        }

        int entries = 0, differences = 0;
        foreach (string line in File.ReadLines(args[0]))
        {
            if (line.StartsWith("#")) continue;
            string[] t = line.Split(' ');
            r = Tavrel32.SYUTUBOTU(FromHex(t[1]), FromHex(t[2]), FromHex(t[3]), out age, out rise,
                                   out set);
            double[] got = { age, rise, set };
            bool same = r == int.Parse(t[4]);
            for (int k = 0; k < 3; k++)
            {
                if (t[5 + k] != "*" && r == 1)
                    same &= BitConverter.DoubleToInt64Bits(got[k]) == long.Parse(t[5 + k], NumberStyles.HexNumber);
            }
            if (!same && ++differences <= 10) Console.WriteLine("  differs: " + line);
            entries++;
        }
        Check(entries > 2000 && differences == 0,
              "every golden entry that succeeds gives its bits (" + entries + " entries, " +
              differences + " differences)");

        Console.WriteLine("{0} passed, {1} failed", passed, failed);
        return failed == 0 ? 0 : 1;
    }
}
