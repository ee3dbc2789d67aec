// A program built against the Tavrel32 NuGet package's assembly: one day at Tokyo, then the days
// around it in one call; then the same date's almanac on Tokyo's clock, from the package's own
// Tavrel32Almanac library, which gives the library's sunrise and sunset for it; and the
// assembly's name and versions, which must be Tavrel32Interop and the package's (the argument).
using System;
using System.Diagnostics;
using System.Reflection;
using Tavrel32Interop;

static class NugetConsumer
{
    static int Main(string[] args)
    {
        Assembly wrapper = typeof(Tavrel32).Assembly;
        var version = new Version(args[0]);
        string informational =
            wrapper.GetCustomAttribute<AssemblyInformationalVersionAttribute>()?.InformationalVersion;
        string file = FileVersionInfo.GetVersionInfo(wrapper.Location).FileVersion;
        Console.WriteLine($"{wrapper.GetName().Name} {wrapper.GetName().Version} {file} {informational}");
        bool named = wrapper.GetName().Name == "Tavrel32Interop" &&
                     wrapper.GetName().Version == new Version(version.Major, version.Minor,
                                                              version.Build, 0) &&
                     file == args[0] && informational == args[0];

        TavrelDay d = Tavrel32.Day(new DateTime(2020, 6, 21), 139.6917, 35.6895);
        TavrelDay[] days = Tavrel32.Days(new DateTime(2020, 6, 20), new DateTime(2020, 6, 22),
                                         139.6917, 35.6895);
        Console.WriteLine($"{d.MoonAge} {d.SunriseRaw} {d.SunsetRaw} {d.Sunrise:yyyy-MM-ddTHH:mmzzz}");
        bool right = d.Ok && d.MoonAge == 0.3 && d.SunriseRaw == 4.26 && d.SunsetRaw == 19.0 &&
                     days.Length == 3 && days[1].SunriseRaw == d.SunriseRaw &&
                     days[1].Sunset == d.Sunset;

        var date = new DateTime(2020, 6, 21);
        TavrelAlmanacDay[] almanac = Tavrel32.Almanac(date, date, 139.6917, 35.6895, "Asia/Tokyo");
        TavrelAlmanacEvent? rise = almanac.Length == 1 ? almanac[0].First(TavrelEventKind.Sunrise)
                                                       : null;
        TavrelAlmanacEvent? set = almanac.Length == 1 ? almanac[0].First(TavrelEventKind.Sunset)
                                                      : null;
        Console.WriteLine($"almanac: sunrise {rise?.Time:yyyy-MM-ddTHH:mm:sszzz} {rise?.Source} " +
                          $"{rise?.Raw}, sunset {set?.Time:HH:mm:ss} {set?.Source} {set?.Raw}");
        right &= rise.HasValue && set.HasValue && rise.Value.Source == TavrelSource.Library &&
                 rise.Value.Raw == 4.26 && rise.Value.Time == d.Sunrise &&
                 set.Value.Source == TavrelSource.Library && set.Value.Raw == 19.0 &&
                 set.Value.Time == d.Sunset;
        return right && named ? 0 : 1;
    }
}
