// A program built against the Tavrel32 NuGet package's assembly: one day at Tokyo, then the days
// around it in one call.
using System;
using Tavrel32Interop;

static class NugetConsumer
{
    static int Main()
    {
        TavrelDay d = Tavrel32.Day(new DateTime(2020, 6, 21), 139.6917, 35.6895);
        TavrelDay[] days = Tavrel32.Days(new DateTime(2020, 6, 20), new DateTime(2020, 6, 22),
                                         139.6917, 35.6895);
        Console.WriteLine($"{d.MoonAge} {d.SunriseRaw} {d.SunsetRaw} {d.Sunrise:yyyy-MM-ddTHH:mmzzz}");
        bool right = d.Ok && d.MoonAge == 0.3 && d.SunriseRaw == 4.26 && d.SunsetRaw == 19.0 &&
                     days.Length == 3 && days[1].SunriseRaw == d.SunriseRaw &&
                     days[1].Sunset == d.Sunset;
        return right ? 0 : 1;
    }
}
