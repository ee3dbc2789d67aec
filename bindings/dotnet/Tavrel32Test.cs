// Checks the .NET binding against the native library and the golden file of exact bits:
//   mcs -out:Tavrel32Test.exe Tavrel32.cs Tavrel32Test.cs && mono Tavrel32Test.exe GOLDEN-FILE
using System;
using System.Globalization;
using System.IO;
using Tavrel32Interop;

static class Tavrel32Test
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

    static bool Is(LocalEvent? e, string iso, double raw, DateTime libraryDay) =>
        e.HasValue && e.Value.Time == DateTimeOffset.Parse(iso, CultureInfo.InvariantCulture) &&
        e.Value.Time.Offset == DateTimeOffset.Parse(iso, CultureInfo.InvariantCulture).Offset &&
        e.Value.Raw == raw && e.Value.LibraryDay == libraryDay;

    // The dates and clock of a time zone, by the rule of tavrel --tz.
    static void LocalDates()
    {
        TimeZoneInfo newYork = TimeZoneInfo.FindSystemTimeZoneById("America/New_York");
        TimeZoneInfo london = TimeZoneInfo.FindSystemTimeZoneById("Europe/London");
        TavrelLocalDay ny = Tavrel32.LocalDay(new DateTime(2020, 6, 21), -74.006, 40.7128, newYork);
        Check(Is(ny.Sunrise, "2020-06-21T05:25-04:00", 18.25, new DateTime(2020, 6, 21)) &&
              Is(ny.Sunset, "2020-06-21T20:31-04:00", 9.31, new DateTime(2020, 6, 22)) &&
              ny.LibraryDay == new DateTime(2020, 6, 22) && ny.MoonAge == 1.3,
              "LocalDay, New York 2020-06-21: its evening from the library's June 22");
        TavrelLocalDay[] march = Tavrel32.LocalDays(new DateTime(2021, 3, 27),
                                                    new DateTime(2021, 3, 28), -0.1276, 51.5072,
                                                    london);
        Check(march[0].Sunrise.Value.Time.ToString("HH:mm zzz") == "05:47 +00:00" &&
              march[1].Sunrise.Value.Time.ToString("HH:mm zzz") == "06:45 +01:00" &&
              march[1].Sunset.Value.Time.ToString("HH:mm zzz") == "19:28 +01:00",
              "LocalDays, London across the spring change of the clock");
        TavrelLocalDay[] y1900 = Tavrel32.LocalDays(new DateTime(1900, 2, 5),
                                                    new DateTime(1900, 3, 20), -0.1276, 51.5072,
                                                    london);
        TavrelLocalDay twice = y1900[y1900.Length - 1];
        Check(y1900[0].Sunset == null && y1900[0].Sunrise != null && y1900[0].Result == 1 &&
              Is(twice.Sunset, "1900-03-20T18:09+00:00", 3.09, new DateTime(1900, 3, 21)) &&
              Is(twice.OtherSunset, "1900-03-20T18:07+00:00", 27.07, new DateTime(1900, 3, 20)),
              "LocalDays, London 1900: Feb 5 has no sunset, Mar 20 two");
        // A year in London: each event falls on its date, and each of the library's times is on
        // exactly one date.
        TavrelLocalDay[] year = Tavrel32.LocalDays(new DateTime(2021, 1, 1),
                                                   new DateTime(2021, 12, 31), -0.1276, 51.5072,
                                                   london);
        var seen = new System.Collections.Generic.HashSet<(DateTime, double)>();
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

        TavrelDay nan = Tavrel32.Day(new DateTime(2000, 1, 1), double.NaN, 0);
        Check(!nan.Ok && nan.MoonAge == null, "NaN longitude fails before anything is stored");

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

        LocalDates();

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
