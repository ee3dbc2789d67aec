// Checks Almanac and LocalDays against the almanac library's front end, the tool (TAVREL_EXE), and
// the declarations against the library's layout.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Linq;
using System.Runtime.InteropServices;
using System.Runtime.Serialization.Json;
using System.Text;
using System.Xml;
using System.Xml.Linq;
using Tavrel32Interop;

static partial class Tavrel32Test
{
    // The tool's names of the events in its JSON.
    static readonly Dictionary<TavrelEventKind, string> ToolNames =
        new Dictionary<TavrelEventKind, string>
        {
            { TavrelEventKind.Sunrise, "sunrise" }, { TavrelEventKind.Sunset, "sunset" },
            { TavrelEventKind.CivilDawn, "civil dawn" }, { TavrelEventKind.CivilDusk, "civil dusk" },
            { TavrelEventKind.NauticalDawn, "nautical dawn" },
            { TavrelEventKind.NauticalDusk, "nautical dusk" },
            { TavrelEventKind.AstronomicalDawn, "astronomical dawn" },
            { TavrelEventKind.AstronomicalDusk, "astronomical dusk" },
            { TavrelEventKind.SunTransit, "sun transit" }, { TavrelEventKind.Moonrise, "moonrise" },
            { TavrelEventKind.MoonTransit, "moon transit" }, { TavrelEventKind.Moonset, "moonset" },
            { TavrelEventKind.NewMoon, "New Moon" }, { TavrelEventKind.FirstQuarter, "First quarter" },
            { TavrelEventKind.FullMoon, "Full Moon" }, { TavrelEventKind.LastQuarter, "Last quarter" },
        };

    static readonly TavrelEventKind[] OtherTwilights =
    {
        TavrelEventKind.CivilDawn, TavrelEventKind.CivilDusk, TavrelEventKind.NauticalDawn,
        TavrelEventKind.NauticalDusk, TavrelEventKind.AstronomicalDawn, TavrelEventKind.AstronomicalDusk,
    };

    // The tool's "days" for its arguments, read through the JSON reader of System.Runtime.Serialization
    // (each object an element, each array's members "item" elements, null type="null").
    static List<XElement> ToolDays(string args)
    {
        string exe = Environment.GetEnvironmentVariable("TAVREL_EXE");
        if (string.IsNullOrEmpty(exe)) throw new InvalidOperationException("TAVREL_EXE is not set");
        var info = new ProcessStartInfo(exe, args + " --json")
        {
            UseShellExecute = false,
            RedirectStandardOutput = true,
        };
        string json;
        using (Process p = Process.Start(info))
        {
            json = p.StandardOutput.ReadToEnd();
            p.WaitForExit();
            if (p.ExitCode != 0) throw new InvalidOperationException("tavrel " + args + " failed");
        }
        using (XmlDictionaryReader reader = JsonReaderWriterFactory.CreateJsonReader(
                   Encoding.UTF8.GetBytes(json), XmlDictionaryReaderQuotas.Max))
        {
            return XElement.Load(reader).Element("days").Elements("item").ToList();
        }
    }

    static bool IsNull(XElement e) => e == null || (string)e.Attribute("type") == "null";

    static string Text(XElement e) => IsNull(e) ? null : e.Value;

    static double? Number(XElement e) =>
        IsNull(e) ? (double?)null : double.Parse(e.Value, CultureInfo.InvariantCulture);

    static string Iso(DateTime? d) => d?.ToString("yyyy-MM-dd", CultureInfo.InvariantCulture);

    static string UtcText(DateTimeOffset t) =>
        t.UtcDateTime.ToString("yyyy-MM-dd'T'HH:mm:ss'Z'", CultureInfo.InvariantCulture);

    // An offset as the tool writes it at the end of a time: +01:00, -04:56:02.
    static string OffsetText(TimeSpan o) =>
        (o < TimeSpan.Zero ? "-" : "+") + o.Duration().ToString(o.Seconds == 0 ? @"hh\:mm" : @"hh\:mm\:ss");

    // The offset at the end of the tool's time: 2026-01-10T08:14+01:00, 1880-01-01T01:20:58-04:56:02.
    static string OffsetOfToolTime(string time) =>
        System.Text.RegularExpressions.Regex.Match(time, @"[+-]\d\d:\d\d(:\d\d)?$").Value;

    // The tool's "HH:MM": the length rounded to the minute, halves to even as std::chrono::round.
    static string DayLengthText(TimeSpan? length)
    {
        if (length == null) return null;
        long minutes = (long)Math.Round(length.Value.TotalSeconds / 60, MidpointRounding.ToEven);
        return (minutes / 60).ToString("00") + ":" + (minutes % 60).ToString("00");
    }

    static string StaysText(TavrelStays s, string above, string below) =>
        s == TavrelStays.StaysAbove ? above : s == TavrelStays.StaysBelow ? below : null;

    // A sunrise or sunset as the tool's JSON object gives it: utc, offset, source, raw, library
    // day. A library value's day past DateTime (null) is the library's 10000-01-01.
    static string Describe(DateTimeOffset time, TimeSpan offset, TavrelSource source, double? raw,
                           DateTime? libraryDay) =>
        UtcText(time) + " " + OffsetText(offset) + " " + (source == TavrelSource.Library ? "library" : "model") +
        " " + (raw.HasValue ? raw.Value.ToString("R", CultureInfo.InvariantCulture) : "null") + " " +
        (source == TavrelSource.Library ? Iso(libraryDay) ?? "10000-01-01" : Iso(libraryDay) ?? "null");

    static string DescribeTool(XElement e) =>
        IsNull(e) ? "none"
                  : Text(e.Element("utc")) + " " + OffsetOfToolTime(Text(e.Element("time"))) + " " +
                        Text(e.Element("source")) + " " +
                        (Number(e.Element("raw"))?.ToString("R", CultureInfo.InvariantCulture) ?? "null") +
                        " " + (Text(e.Element("libraryDay")) ?? "null");

    static string Describe(LocalEvent? e) =>
        e == null ? "none"
                  : Describe(e.Value.Time, e.Value.Time.Offset, e.Value.Source,
                             double.IsNaN(e.Value.Raw) ? (double?)null : e.Value.Raw,
                             e.Value.LibraryDay);

    // A date's events by instant, those at the same second by name: the library and the tool
    // list such ties each in its own order.
    static IEnumerable<string> InstantOrder(IEnumerable<string> lines) =>
        lines.OrderBy(l => l, StringComparer.Ordinal);

    // Compares a list of lines, reporting the first few that differ.
    static bool SameLines(List<string> ours, List<string> theirs, string what)
    {
        int shown = 0;
        for (int i = 0; i < Math.Max(ours.Count, theirs.Count) && shown < 5; i++)
        {
            string a = i < ours.Count ? ours[i] : "(none)", b = i < theirs.Count ? theirs[i] : "(none)";
            if (a == b) continue;
            Console.WriteLine("  " + what + ":\n    ours  " + a + "\n    tool  " + b);
            shown++;
        }
        return shown == 0;
    }

    sealed class Site
    {
        public readonly string Name, Zone, ToolClock;
        public readonly double Longitude, Latitude;
        public readonly DateTime First, Last;

        public Site(string name, string zone, string toolClock, double longitude, double latitude,
                    DateTime first, DateTime last)
        {
            Name = name;
            Zone = zone;
            ToolClock = toolClock;
            Longitude = longitude;
            Latitude = latitude;
            First = first;
            Last = last;
        }

        public string ToolArgs(string extra) =>
            First.ToString("yyyy-MM-dd", CultureInfo.InvariantCulture) + ".." +
            Last.ToString("yyyy-MM-dd", CultureInfo.InvariantCulture) + " " + ToolClock + " --lon " +
            Longitude.ToString("R", CultureInfo.InvariantCulture) + " --lat " +
            Latitude.ToString("R", CultureInfo.InvariantCulture) + " " + extra;
    }

    static readonly Site[] AlmanacSites =
    {
        // the model's sunsets in winter, where the library's search finds the day before's
        new Site("Berlin 2026", "Europe/Berlin", "--tz Europe/Berlin", 13.405, 52.52,
                 new DateTime(2026, 1, 1), new DateTime(2026, 12, 31)),
        // polar days and nights, twilights all night and never, the Moon up or down all date
        new Site("Tromso 2020", "Europe/Oslo", "--tz Europe/Oslo", 18.9553, 69.6492,
                 new DateTime(2020, 1, 1), new DateTime(2020, 12, 31)),
        // the library's own days: every sunrise and sunset its value
        new Site("Tokyo 2020", "Asia/Tokyo", "--tz Asia/Tokyo", 139.6917, 35.6895,
                 new DateTime(2020, 1, 1), new DateTime(2020, 12, 31)),
        // 2011-12-30 skipped: the clock went from -10:00 to +14:00
        new Site("Apia 2011-12", "Pacific/Apia", "--tz Pacific/Apia", -171.76, -13.83,
                 new DateTime(2011, 12, 25), new DateTime(2012, 1, 5)),
        // the clock's changes of 2021-03-14 and 2021-11-07: events at -05:00 and at -04:00
        new Site("New York 2021", "America/New_York", "--tz America/New_York", -74.006, 40.7128,
                 new DateTime(2021, 1, 1), new DateTime(2021, 12, 31)),
        new Site("McMurdo 2001-05", "Antarctica/McMurdo", "--tz Antarctica/McMurdo", 166.6863,
                 -77.8419, new DateTime(2001, 5, 1), new DateTime(2001, 5, 31)),
        // a fixed offset as the zone
        new Site("Delhi at +05:30 2020", "+05:30", "--utc-offset +05:30", 77.209, 28.6139,
                 new DateTime(2020, 1, 1), new DateTime(2020, 3, 31)),
    };

    // Almanac, date for date, against the tool run once for each twilight: the date, its library
    // day, moon age, result and states, the day length, every event with its instant and offset,
    // and each sunrise's and sunset's source and library value.
    static void AlmanacIsTheTools()
    {
        var twilights = new[]
        {
            (name: "civil", dawn: TavrelEventKind.CivilDawn, dusk: TavrelEventKind.CivilDusk),
            (name: "nautical", dawn: TavrelEventKind.NauticalDawn, dusk: TavrelEventKind.NauticalDusk),
            (name: "astronomical", dawn: TavrelEventKind.AstronomicalDawn,
             dusk: TavrelEventKind.AstronomicalDusk),
        };
        foreach (Site s in AlmanacSites)
        {
            TavrelAlmanacDay[] days;
            try
            {
                days = Tavrel32.Almanac(s.First, s.Last, s.Longitude, s.Latitude, s.Zone);
            }
            catch (Exception e)
            {
                Check(false, "Almanac, " + s.Name + ": " + e.Message);
                continue;
            }
            foreach (var depth in twilights)
            {
                string twilight = depth.name;
                TavrelEventKind dawn = depth.dawn, dusk = depth.dusk;
                List<XElement> tool = ToolDays(s.ToolArgs("--twilight " + twilight + " --moon --phases"));
                var ours = new List<string>();
                var theirs = new List<string>();
                bool inOrder = true;
                foreach (TavrelAlmanacDay d in days)
                {
                    TavrelStays state = twilight == "civil" ? d.CivilTwilight
                                        : twilight == "nautical" ? d.NauticalTwilight
                                                                 : d.AstronomicalTwilight;
                    string date = Iso(d.Date);
                    ours.Add(date + " " + Iso(d.LibraryDay) + " skipped " + d.Skipped + " age " +
                             (d.MoonAge?.ToString("R", CultureInfo.InvariantCulture) ?? "null") +
                             " result " + d.Result + " polar " +
                             (d.Sun == TavrelSunState.PolarDay ? "day"
                              : d.Sun == TavrelSunState.PolarNight ? "night" : "null") +
                             " twilight " + (d.Skipped ? "-" : StaysText(state, "all night", "never")) +
                             " moon " + StaysText(d.Moon, "up", "down") + " length " +
                             DayLengthText(d.DayLength));
                    var events = new List<string>();
                    foreach (TavrelAlmanacEvent e in d.Events)
                    {
                        if (OtherTwilights.Contains(e.Kind) && e.Kind != dawn && e.Kind != dusk) continue;
                        events.Add(date + "   " + UtcText(e.Time) + " " + ToolNames[e.Kind] + " " +
                                   OffsetText(e.Offset) + " " + OffsetText(e.Time.Offset));
                    }
                    ours.AddRange(InstantOrder(events));
                    inOrder &= d.Events.Zip(d.Events.Skip(1), (a, b) => a.Time <= b.Time).All(x => x);
                    foreach (TavrelEventKind kind in new[] { TavrelEventKind.Sunrise, TavrelEventKind.Sunset })
                    {
                        foreach (TavrelAlmanacEvent e in d.Events.Where(e => e.Kind == kind))
                        {
                            ours.Add(date + "   " + ToolNames[kind] + " " +
                                     Describe(e.Time, e.Offset, e.Source, e.Raw, e.LibraryDay));
                        }
                    }
                    TavrelAlmanacEvent? first = d.First(dawn);
                    ours.Add(date + "   first " + (first.HasValue ? UtcText(first.Value.Time) : "none"));
                }
                foreach (XElement t in tool)
                {
                    string date = Text(t.Element("date"));
                    string twilightWord = Text(t.Element("dawn"));
                    theirs.Add(date + " " + Text(t.Element("libraryDay")) + " skipped " +
                               (Text(t.Element("skipped")) == "true" ? "True" : "False") + " age " +
                               (Number(t.Element("moonAge"))?.ToString("R", CultureInfo.InvariantCulture) ?? "null") +
                               " result " + Text(t.Element("result")) + " polar " +
                               (Text(t.Element("polar")) ?? "null") + " twilight " +
                               (twilightWord == "all night" || twilightWord == "never" || twilightWord == "-"
                                    ? twilightWord : null) +
                               " moon " + Text(t.Element("moon")) + " length " +
                               Text(t.Element("dayLength")));
                    theirs.AddRange(InstantOrder(t.Element("events").Elements("item").Select(
                        e => date + "   " + Text(e.Element("utc")) + " " + Text(e.Element("event")) + " " +
                             OffsetOfToolTime(Text(e.Element("time"))) + " " +
                             OffsetOfToolTime(Text(e.Element("time"))))));
                    foreach (string kind in new[] { "sunrises", "sunsets" })
                    {
                        foreach (XElement e in t.Element(kind).Elements("item"))
                        {
                            theirs.Add(date + "   " + kind.TrimEnd('s') + " " + DescribeTool(e));
                        }
                    }
                    XElement firstDawn = t.Element("events").Elements("item")
                        .FirstOrDefault(e => Text(e.Element("event")) == twilight + " dawn");
                    theirs.Add(date + "   first " + (firstDawn == null ? "none" : Text(firstDawn.Element("utc"))));
                }
                Check(inOrder, "Almanac, " + s.Name + ": each date's events in the order they happen");
                Check(SameLines(ours, theirs, s.Name + ", " + twilight),
                      "Almanac, " + s.Name + ": every date and event as tavrel --twilight " + twilight +
                      " --moon --phases gives it");
            }
        }
    }

    // LocalDays against the tool's sunrise, sunset, otherSunrise and otherSunset, by its default
    // rule and with --library-values.
    static void LocalDaysAreTheTools()
    {
        TimeZoneInfo berlin = TimeZoneInfo.FindSystemTimeZoneById("Europe/Berlin");
        TimeZoneInfo london = TimeZoneInfo.FindSystemTimeZoneById("Europe/London");
        TimeZoneInfo oslo = TimeZoneInfo.FindSystemTimeZoneById("Europe/Oslo");
        TimeZoneInfo newYork = TimeZoneInfo.FindSystemTimeZoneById("America/New_York");
        TimeZoneInfo plus14 = TimeZoneInfo.FindSystemTimeZoneById("Etc/GMT-14");
        // A zone the library knows only by its offset.
        TimeZoneInfo nepal = TimeZoneInfo.CreateCustomTimeZone("Nepal fixed", new TimeSpan(5, 45, 0), "", "");
        var cases = new (string name, TimeZoneInfo zone, string clock, double lon, double lat,
                         DateTime first, DateTime last)[]
        {
            ("Berlin 2026 winter", berlin, "--tz Europe/Berlin", 13.405, 52.52,
             new DateTime(2026, 1, 1), new DateTime(2026, 3, 31)),
            ("London 1900", london, "--tz Europe/London", -0.1276, 51.5072,
             new DateTime(1900, 2, 1), new DateTime(1900, 3, 31)),
            ("Tromso 2020", oslo, "--tz Europe/Oslo", 18.9553, 69.6492,
             new DateTime(2020, 1, 1), new DateTime(2020, 12, 31)),
            ("New York 2020-06", newYork, "--tz America/New_York", -74.006, 40.7128,
             new DateTime(2020, 6, 1), new DateTime(2020, 6, 30)),
            ("Kathmandu at +05:45 2020", nepal, "--utc-offset +05:45", 85.324, 27.7172,
             new DateTime(2020, 1, 1), new DateTime(2020, 12, 31)),
            ("0001-01-01 at -12:00", Fixed(-12), "--utc-offset -12:00", -177.5, -20.0,
             new DateTime(1, 1, 1), new DateTime(1, 1, 10)),
            ("9999-12-31 in New York", newYork, "--tz America/New_York", -74.006, 40.7128,
             new DateTime(9999, 12, 20), new DateTime(9999, 12, 31)),
            ("9999-12-31 at +14:00", plus14, "--tz Etc/GMT-14", -157.4, 1.87,
             new DateTime(9999, 12, 20), new DateTime(9999, 12, 31)),
        };
        foreach (bool libraryValues in new[] { false, true })
        {
            foreach (var c in cases)
            {
                string name = c.name, clock = c.clock;
                var site = new Site(name, c.zone.Id, clock, c.lon, c.lat, c.first, c.last);
                List<XElement> tool = ToolDays(site.ToolArgs(libraryValues ? "--library-values" : ""));
                var ours = new List<string>();
                var theirs = new List<string>();
                TavrelLocalDay[] days;
                try
                {
                    days = Tavrel32.LocalDays(c.first, c.last, c.lon, c.lat, c.zone, libraryValues);
                }
                catch (Exception e)
                {
                    Check(false, "LocalDays, " + name + ": " + e.Message);
                    continue;
                }
                foreach (TavrelLocalDay d in days)
                {
                    ours.Add(Iso(d.Date) + " " + (Iso(d.LibraryDay) ?? "10000-01-01") + " " +
                             (d.MoonAge?.ToString("R", CultureInfo.InvariantCulture) ?? "null") + " " +
                             d.Result + " | " + Describe(d.Sunrise) + " | " + Describe(d.Sunset) +
                             " | " + Describe(d.OtherSunrise) + " | " + Describe(d.OtherSunset));
                }
                foreach (XElement t in tool)
                {
                    theirs.Add(Text(t.Element("date")) + " " + Text(t.Element("libraryDay")) + " " +
                               (Number(t.Element("moonAge"))?.ToString("R", CultureInfo.InvariantCulture) ?? "null") +
                               " " + Text(t.Element("result")) + " | " + DescribeTool(t.Element("sunrise")) +
                               " | " + DescribeTool(t.Element("sunset")) + " | " +
                               DescribeTool(t.Element("otherSunrise")) + " | " +
                               DescribeTool(t.Element("otherSunset")));
                }
                Check(SameLines(ours, theirs, name), "LocalDays, " + name + ": as tavrel " + clock +
                      (libraryValues ? " --library-values" : "") + " gives them");
            }
        }
    }

    // The declarations against the header's layout and the library's sizes.
    static void AlmanacLayout()
    {
        int version = Tavrel32.tavrel32_almanac_layout(out int dateSize, out int eventSize);
        Check(version == 1 && dateSize == 64 && eventSize == 48 &&
              Marshal.SizeOf(typeof(Tavrel32AlmanacDate)) == dateSize &&
              Marshal.SizeOf(typeof(Tavrel32AlmanacEvent)) == eventSize,
              "the structures are the library's 64 and 48 bytes");
        var offsets = new (Type type, string field, int offset)[]
        {
            (typeof(Tavrel32AlmanacDate), "DayLength", 8), (typeof(Tavrel32AlmanacDate), "Date", 16),
            (typeof(Tavrel32AlmanacDate), "Sun", 32), (typeof(Tavrel32AlmanacDate), "CivilTwilight", 36),
            (typeof(Tavrel32AlmanacDate), "AstronomicalTwilight", 44),
            (typeof(Tavrel32AlmanacDate), "Moon", 48), (typeof(Tavrel32AlmanacDate), "EventCount", 60),
            (typeof(Tavrel32AlmanacEvent), "Raw", 16), (typeof(Tavrel32AlmanacEvent), "Kind", 24),
            (typeof(Tavrel32AlmanacEvent), "Offset", 28), (typeof(Tavrel32AlmanacEvent), "LibraryDay", 36),
        };
        bool all = true;
        foreach (var f in offsets)
        {
            bool same = (int)Marshal.OffsetOf(f.type, f.field) == f.offset;
            if (!same) Console.WriteLine("  " + f.type.Name + "." + f.field + " at " + Marshal.OffsetOf(f.type, f.field));
            all &= same;
        }
        Check(all, "every field at the header's offset");
    }

    // What Almanac refuses, and how it takes its zone and its range.
    static void AlmanacCalls()
    {
        var date = new DateTime(2020, 6, 21);
        Check(Throws<ArgumentException>(
                  () => Tavrel32.Almanac(date, date, 0, 51, "Europe/Lodnon"),
                  e => e.ParamName == "zone" && e.Message.Contains("TAVREL32_ALMANAC_BAD_ZONE") &&
                       e.Message.Contains("neither a zone of the time zone database nor an offset") &&
                       e.Message.Contains("Europe/Lodnon")),
              "Almanac: an unknown zone throws ArgumentException naming the status and the zone");
        Check(Throws<ArgumentException>(() => Tavrel32.Almanac(date, date, 0, 51, "+15:00"),
                                        e => e.ParamName == "zone"),
              "Almanac: an offset past +14:00 is a bad zone");
        TimeZoneInfo ruled = TimeZoneInfo.CreateCustomTimeZone(
            "Somewhere with rules", TimeSpan.FromHours(1), "", "", "",
            new[]
            {
                TimeZoneInfo.AdjustmentRule.CreateAdjustmentRule(
                    DateTime.MinValue.Date, DateTime.MaxValue.Date, TimeSpan.FromHours(1),
                    TimeZoneInfo.TransitionTime.CreateFloatingDateRule(new DateTime(1, 1, 1, 2, 0, 0), 3, 5, DayOfWeek.Sunday),
                    TimeZoneInfo.TransitionTime.CreateFloatingDateRule(new DateTime(1, 1, 1, 3, 0, 0), 10, 5, DayOfWeek.Sunday)),
            });
        Check(Throws<ArgumentException>(() => Tavrel32.LocalDay(date, 0, 51, ruled),
                                        e => e.ParamName == "zone" && e.Message.Contains("Somewhere with rules")),
              "LocalDay: a zone the library knows neither by name nor as a fixed offset throws");
        Check(Throws<ArgumentOutOfRangeException>(
                  () => Tavrel32.Almanac(new DateTime(1, 1, 1), new DateTime(1, 1, 1), -157.4, 1.87, "+14:00"),
                  e => e.ParamName == "first" && e.Message.Contains("on 0001-01-01 falls before")),
              "Almanac 0001-01-01 at +14:00: an event before what DateTimeOffset holds throws");
        Check(Tavrel32.Almanac(date, date.AddDays(-1), 0, 51, "UTC").Length == 0, "Almanac of an empty range");

        // The computer's zone: null is the library's "local", the zone Mono's TimeZoneInfo.Local
        // also reads.
        TavrelAlmanacDay local = Tavrel32.Almanac(date, date, 13.405, 52.52, null)[0];
        TavrelAlmanacDay named = Tavrel32.Almanac(date, date, 13.405, 52.52, TimeZoneInfo.Local.Id)[0];
        Check(local.Events.Count == named.Events.Count &&
              local.Events.Zip(named.Events, (a, b) => a.Time == b.Time && a.Offset == b.Offset).All(x => x),
              "Almanac with a null zone is the computer's (" + TimeZoneInfo.Local.Id + ")");

        // A range longer than one call: the dates either side of the join as they come alone.
        var first = new DateTime(1990, 1, 1);
        TavrelAlmanacDay[] range = Tavrel32.Almanac(first, first.AddDays(Tavrel32.AlmanacDatesPerCall + 1),
                                                    18.9553, 69.6492, "Europe/Oslo", false, true, false);
        TavrelAlmanacDay[] join = Tavrel32.Almanac(first.AddDays(Tavrel32.AlmanacDatesPerCall - 1),
                                                   first.AddDays(Tavrel32.AlmanacDatesPerCall + 1),
                                                   18.9553, 69.6492, "Europe/Oslo", false, true, false);
        bool same = range.Length == Tavrel32.AlmanacDatesPerCall + 2;
        for (int i = 0; same && i < range.Length; i++) same = range[i].Date == first.AddDays(i);
        for (int k = 0; same && k < join.Length; k++)
        {
            TavrelAlmanacDay a = range[Tavrel32.AlmanacDatesPerCall - 1 + k], b = join[k];
            same = a.Date == b.Date && a.Moon == b.Moon && a.DayLength == b.DayLength &&
                   a.Events.Count == b.Events.Count &&
                   a.Events.Zip(b.Events, (x, y) => x.Kind == y.Kind && x.Time == y.Time && x.Source == y.Source)
                           .All(x => x);
        }
        Check(same, "Almanac over more dates than one call: every date once, the join as alone");
    }

    // Local mean time, before a zone's standard time: Offset to the second as the tool has it;
    // Time at that offset to the minute, or at UTC where that is beyond what DateTimeOffset holds.
    static void LocalMeanTimes()
    {
        var cases = new (string zone, DateTime date, string offset, TimeSpan timeOffset)[]
        {
            ("Europe/London", new DateTime(1840, 1, 1), "-00:01:15", TimeSpan.FromMinutes(-1)),
            ("America/New_York", new DateTime(1880, 1, 1), "-04:56:02", new TimeSpan(-4, -56, 0)),
            ("Asia/Manila", new DateTime(1840, 1, 1), "-15:56:08", TimeSpan.Zero),
            ("America/Sitka", new DateTime(1860, 1, 1), "+14:58:47", TimeSpan.Zero),
        };
        foreach (var c in cases)
        {
            XElement tool = ToolDays(Iso(c.date) + " --tz " + c.zone + " --lon 0 --lat 10")[0].Element("sunrise");
            TavrelAlmanacEvent rise = Tavrel32.Almanac(c.date, c.date, 0, 10, c.zone, false, false, false)[0]
                .First(TavrelEventKind.Sunrise).Value;
            Check(OffsetOfToolTime(Text(tool.Element("time"))) == c.offset && OffsetText(rise.Offset) == c.offset &&
                  rise.Time.Offset == c.timeOffset && UtcText(rise.Time) == Text(tool.Element("utc")),
                  "Almanac, " + c.zone + " " + Iso(c.date) + ": local mean time " + c.offset + ", Time at " +
                  OffsetText(c.timeOffset));
        }
    }

    static void AlmanacTests()
    {
        LocalMeanTimes();
        AlmanacLayout();
        AlmanacCalls();
        AlmanacIsTheTools();
        LocalDaysAreTheTools();
    }
}
