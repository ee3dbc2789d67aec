{ Checks TavrelAlmanac against the almanac library's front end, the tool, date for date and event
  for event, reading its JSON with Free Pascal's fpjson:

    Tavrel32AlmanacToolTest TAVREL JSON-FOLDER     runs the tool (Linux), keeping each JSON it
                                                   wrote in JSON-FOLDER
    Tavrel32AlmanacToolTest --read JSON-FOLDER     reads those files instead (the Windows programs
                                                   under wine, against the Linux tool's JSON)

  Prints "N passed, M failed". }
program Tavrel32AlmanacToolTest;

{$IFDEF FPC}{$mode delphi}{$ENDIF}

uses
  SysUtils, Classes, Math, {$IFNDEF MSWINDOWS}Process, {$ENDIF}fpjson, jsonparser, Tavrel32Almanac;

type
  TSite = record
    Name: string;
    Zone: AnsiString;
    Clock: string;  { the tool's arguments for the same clock }
    Longitude, Latitude: Double;
    First, Last: string;
  end;

const
  Sites: array[0..6] of TSite = (
    { the model's sunsets in winter, where the library's search finds the day before's }
    (Name: 'Berlin 2026'; Zone: 'Europe/Berlin'; Clock: '--tz Europe/Berlin'; Longitude: 13.405;
     Latitude: 52.52; First: '2026-01-01'; Last: '2026-12-31'),
    { polar days and nights, twilights all night and never, the Moon up or down all date }
    (Name: 'Tromso 2020'; Zone: 'Europe/Oslo'; Clock: '--tz Europe/Oslo'; Longitude: 18.9553;
     Latitude: 69.6492; First: '2020-01-01'; Last: '2020-12-31'),
    (Name: 'Tokyo 2020'; Zone: 'Asia/Tokyo'; Clock: '--tz Asia/Tokyo'; Longitude: 139.6917;
     Latitude: 35.6895; First: '2020-01-01'; Last: '2020-12-31'),
    { 2011-12-30 skipped: the clock went from -10:00 to +14:00 }
    (Name: 'Apia 2011-12'; Zone: 'Pacific/Apia'; Clock: '--tz Pacific/Apia'; Longitude: -171.76;
     Latitude: -13.83; First: '2011-12-25'; Last: '2012-01-05'),
    (Name: 'McMurdo 2001-05'; Zone: 'Antarctica/McMurdo'; Clock: '--tz Antarctica/McMurdo';
     Longitude: 166.6863; Latitude: -77.8419; First: '2001-05-01'; Last: '2001-05-31'),
    (Name: 'Delhi at +05:30 2020'; Zone: '+05:30'; Clock: '--utc-offset +05:30'; Longitude: 77.209;
     Latitude: 28.6139; First: '2020-01-01'; Last: '2020-03-31'),
    { daylight saving time from 2021-03-14 to 2021-11-07: the offsets of either side, the dates
      of 23 and 25 hours, and the library's UTC+9 day a date apart from the clock's }
    (Name: 'New York 2021'; Zone: 'America/New_York'; Clock: '--tz America/New_York';
     Longitude: -74.006; Latitude: 40.7128; First: '2021-01-01'; Last: '2021-12-31'));

  { The sites also checked with the library's values alone (--library-values): a date with two
    sunrises or none near the polar circle, and the library's day a date apart in the west. }
  LibraryValueSites: array[0..1] of Integer = (1, 6);

  TwilightNames: array[TTavrelTwilight] of string = ('civil', 'nautical', 'astronomical');
  TwilightAlone: array[TTavrelTwilight] of TTavrelAlmanacOption = (aoCivil, aoNautical, aoAstronomical);

  { The tool's names of the events. }
  EventNames: array[TTavrelEventKind] of string = ('sunrise', 'sunset', 'civil dawn',
    'civil dusk', 'nautical dawn', 'nautical dusk', 'astronomical dawn', 'astronomical dusk',
    'sun transit', 'moonrise', 'moon transit', 'moonset', 'New Moon', 'First quarter',
    'Full Moon', 'Last quarter');

var
  Passed, Failed: Integer;
  Tool: string;       { the tool to run, or '' to read the JSON it wrote before }
  JsonFolder: string;

procedure Check(Ok: Boolean; const What: string);
begin
  if Ok then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    WriteLn('FAILED: ', What);
  end;
end;

function IsoDate(const S: string): TDateTime;
begin
  Result := EncodeDate(StrToInt(Copy(S, 1, 4)), StrToInt(Copy(S, 6, 2)), StrToInt(Copy(S, 9, 2)));
end;

{ The file that holds the tool's JSON for a request: its name is the request's, in letters and
  digits. }
function JsonPath(const Key: string): string;
var
  I: Integer;
  Name: string;
begin
  Name := Key;
  for I := 1 to Length(Name) do
    if not CharInSet(Name[I], ['A'..'Z', 'a'..'z', '0'..'9']) then
      Name[I] := '-';
  Result := IncludeTrailingPathDelimiter(JsonFolder) + Name + '.json';
end;

{ The tool's JSON for its arguments: run and kept under Key, or read from there. }
function ToolJson(const Args, Key: string): string;
var
  Lines: TStringList;
{$IFNDEF MSWINDOWS}
  Parts: TStringList;
{$ENDIF}
begin
  Lines := TStringList.Create;
  try
    if Tool = '' then
    begin
      Lines.LoadFromFile(JsonPath(Key));
      Exit(Lines.Text);
    end;
{$IFDEF MSWINDOWS}
    raise Exception.Create('the tool runs on Linux only: pass --read JSON-FOLDER');
{$ELSE}
    Parts := TStringList.Create;
    try
      Parts.Delimiter := ' ';
      Parts.StrictDelimiter := True;
      Parts.DelimitedText := Args + ' --json';
      if not RunCommand(Tool, Parts.ToStringArray, Result, [poNoConsole]) then
        raise Exception.Create('tavrel ' + Args + ' failed');
    finally
      Parts.Free;
    end;
    Lines.Text := Result;
    Lines.SaveToFile(JsonPath(Key));
{$ENDIF}
  finally
    Lines.Free;
  end;
end;

{ The tool's "days" for its arguments; the caller frees the document. }
function ToolDays(const Args, Key: string; out Document: TJSONData): TJSONArray;
begin
  Document := GetJSON(ToolJson(Args, Key));
  Result := TJSONObject(Document).Arrays['days'];
end;

function Number(D: Double): string;
begin
  Result := FloatToStr(D);
end;

function MoonAgeText(const D: TTavrelAlmanacDay): string;
begin
  if D.HasMoonAge then
    Result := Number(D.MoonAge)
  else
    Result := 'null';
end;

function Text(O: TJSONObject; const Key: string): string;
var
  V: TJSONData;
begin
  V := O.Find(Key);
  if (V = nil) or (V.JSONType = jtNull) then
    Result := 'null'
  else if V.JSONType = jtNumber then
    Result := Number(V.AsFloat)
  else if V.JSONType = jtBoolean then
    Result := LowerCase(BoolToStr(V.AsBoolean, True))
  else
    Result := V.AsString;
end;

function UtcText(const E: TTavrelAlmanacEvent): string;
begin
  Result := FormatDateTime('yyyy"-"mm"-"dd"T"hh":"nn":"ss"Z"', E.Utc);
end;

function OffsetText(Seconds: Integer): string;
var
  A: Integer;
begin
  A := Abs(Seconds);
  Result := Format('%.2d:%.2d', [A div 3600, A div 60 mod 60]);
  if A mod 60 <> 0 then
    Result := Result + Format(':%.2d', [A mod 60]);
  if Seconds < 0 then
    Result := '-' + Result
  else
    Result := '+' + Result;
end;

{ The offset at the end of the tool's time: 2026-01-10T08:14+01:00. }
function OffsetOfToolTime(const Time: string): string;
var
  I: Integer;
begin
  I := Length(Time);
  while (I > 11) and not CharInSet(Time[I], ['+', '-']) do
    Dec(I);
  Result := Copy(Time, I, MaxInt);
end;

{ The tool's "HH:MM": the length rounded to the minute, halves to even as std::chrono::round. }
function DayLengthText(Seconds: Integer): string;
var
  Minutes: Int64;
begin
  if Seconds < 0 then
    Exit('null');
  Minutes := Round(Seconds / 60);
  Result := Format('%.2d:%.2d', [Minutes div 60, Minutes mod 60]);
end;

function StaysText(S: TTavrelStays; const Above, Below: string): string;
begin
  case S of
    stStaysAbove: Result := Above;
    stStaysBelow: Result := Below;
  else
    Result := 'null';
  end;
end;

function PolarText(S: TTavrelSunState): string;
begin
  case S of
    ssPolarDay: Result := 'day';
    ssPolarNight: Result := 'night';
  else
    Result := 'null';
  end;
end;

function Describe(const E: TTavrelAlmanacEvent): string;
begin
  if E.Source = tsLibrary then
    Result := Format('%s library %s %s', [UtcText(E), Number(E.Raw), FormatDateTime('yyyy-mm-dd', E.LibraryDay)])
  else
    Result := UtcText(E) + ' model null null';
end;

function DescribeTool(O: TJSONObject): string;
begin
  Result := Format('%s %s %s %s', [Text(O, 'utc'), Text(O, 'source'), Text(O, 'raw'), Text(O, 'libraryDay')]);
end;

{ Compares two lists of lines, reporting the first few that differ. }
function SameLines(Ours, Theirs: TStringList; const What: string): Boolean;
var
  I, Shown: Integer;
  A, B: string;
begin
  Shown := 0;
  I := 0;
  while (I < Max(Ours.Count, Theirs.Count)) and (Shown < 5) do
  begin
    if I < Ours.Count then A := Ours[I] else A := '(none)';
    if I < Theirs.Count then B := Theirs[I] else B := '(none)';
    if A <> B then
    begin
      WriteLn('  ', What, ':', LineEnding, '    ours  ', A, LineEnding, '    tool  ', B);
      Inc(Shown);
    end;
    Inc(I);
  end;
  Result := Shown = 0;
end;

{ A date's events by instant, those at the same second by name: the library and the tool list
  such ties each in its own order. }
procedure AddInInstantOrder(Lines, Events: TStringList);
begin
  Events.Sort;
  Lines.AddStrings(Events);
  Events.Clear;
end;

{ The one event of a kind that a one-line view of the date shows, as the tool's "sunrise" and
  "sunset" give it: its instant, or null; two marked shown would both be listed. }
function ShownText(const D: TTavrelAlmanacDay; Kind: TTavrelEventKind): string;
var
  K: Integer;
begin
  Result := '';
  for K := 0 to Length(D.Events) - 1 do
    if (D.Events[K].Kind = Kind) and D.Events[K].Shown then
      Result := Result + ' ' + UtcText(D.Events[K]);
  if Result = '' then
    Result := ' null';
end;

function ShownToolText(ToolDay: TJSONObject; const Key: string): string;
var
  V: TJSONData;
begin
  V := ToolDay.Find(Key);
  if (V = nil) or (V.JSONType <> jtObject) then
    Result := ' null'
  else
    Result := ' ' + Text(TJSONObject(V), 'utc');
end;

{ A date's sunrises and sunsets, each with its source and library value, and the one of each
  shown. }
procedure AddSunLines(Lines: TStringList; const D: TTavrelAlmanacDay; const Date: string);
var
  K: Integer;
begin
  for K := 0 to Length(D.Events) - 1 do
    if D.Events[K].Kind = ekSunrise then
      Lines.Add(Date + '   sunrise ' + Describe(D.Events[K]));
  for K := 0 to Length(D.Events) - 1 do
    if D.Events[K].Kind = ekSunset then
      Lines.Add(Date + '   sunset ' + Describe(D.Events[K]));
  Lines.Add(Date + '   shown' + ShownText(D, ekSunrise) + ShownText(D, ekSunset));
end;

procedure AddToolSunLines(Lines: TStringList; ToolDay: TJSONObject; const Date: string);
var
  K: Integer;
begin
  for K := 0 to ToolDay.Arrays['sunrises'].Count - 1 do
    Lines.Add(Date + '   sunrise ' + DescribeTool(ToolDay.Arrays['sunrises'].Objects[K]));
  for K := 0 to ToolDay.Arrays['sunsets'].Count - 1 do
    Lines.Add(Date + '   sunset ' + DescribeTool(ToolDay.Arrays['sunsets'].Objects[K]));
  Lines.Add(Date + '   shown' + ShownToolText(ToolDay, 'sunrise') + ShownToolText(ToolDay, 'sunset'));
end;

function DateLine(const D: TTavrelAlmanacDay; const Twilight, Moon: string): string;
begin
  Result := Format('%s %s skipped %s age %s result %d polar %s twilight %s moon %s length %s',
    [FormatDateTime('yyyy-mm-dd', D.Date), FormatDateTime('yyyy-mm-dd', D.LibraryDay),
     LowerCase(BoolToStr(D.Skipped, True)), MoonAgeText(D), D.Result, PolarText(D.Sun), Twilight,
     Moon, DayLengthText(D.DayLength)]);
end;

function ToolDateLine(ToolDay: TJSONObject; const Twilight, Moon: string): string;
begin
  Result := Format('%s %s skipped %s age %s result %s polar %s twilight %s moon %s length %s',
    [Text(ToolDay, 'date'), Text(ToolDay, 'libraryDay'), Text(ToolDay, 'skipped'),
     Text(ToolDay, 'moonAge'), Text(ToolDay, 'result'), Text(ToolDay, 'polar'), Twilight, Moon,
     Text(ToolDay, 'dayLength')]);
end;

{ Our lines for the twilight T: each date with its library day, moon age, result and states, the
  day length, every event with its instant and offset (with OtherTwilights False, a dawn or dusk
  of another twilight is left out, for an almanac of all three), each sunrise's and sunset's
  source and library value, the ones shown, and the first dawn as FindTavrelEvent gives it. }
procedure OurLines(const Days: TTavrelAlmanacDays; T: TTavrelTwilight; OtherTwilights: Boolean;
  Lines: TStringList; out InOrder: Boolean);
var
  D: TTavrelAlmanacDay;
  E, First: TTavrelAlmanacEvent;
  Dawn, Dusk: TTavrelEventKind;
  Events: TStringList;
  I, K: Integer;
  Date, Word: string;
begin
  Dawn := TTavrelEventKind(Ord(ekCivilDawn) + 2 * Ord(T));
  Dusk := TTavrelEventKind(Ord(ekCivilDusk) + 2 * Ord(T));
  InOrder := True;
  Events := TStringList.Create;
  try
    for I := 0 to Length(Days) - 1 do
    begin
      D := Days[I];
      Date := FormatDateTime('yyyy-mm-dd', D.Date);
      if D.Skipped then
        Word := '-'
      else
        Word := StaysText(D.Twilight[T], 'all night', 'never');
      Lines.Add(DateLine(D, Word, StaysText(D.Moon, 'up', 'down')));
      for K := 0 to Length(D.Events) - 1 do
      begin
        E := D.Events[K];
        if (K > 0) and (E.UnixTime < D.Events[K - 1].UnixTime) then
          InOrder := False;
        if not OtherTwilights and (E.Kind in [ekCivilDawn..ekAstronomicalDusk]) and
           (E.Kind <> Dawn) and (E.Kind <> Dusk) then
          Continue;
        Events.Add(Format('%s   %s %s %s', [Date, UtcText(E), EventNames[E.Kind], OffsetText(E.OffsetSeconds)]));
      end;
      AddInInstantOrder(Lines, Events);
      AddSunLines(Lines, D, Date);
      if FindTavrelEvent(D, Dawn, First) then
        Lines.Add(Date + '   first ' + UtcText(First))
      else
        Lines.Add(Date + '   first none');
    end;
  finally
    Events.Free;
  end;
end;

{ The same lines from the tool's days for the twilight T. }
procedure ToolLines(Items: TJSONArray; T: TTavrelTwilight; Lines: TStringList);
var
  ToolDay, Item: TJSONObject;
  Events: TStringList;
  I, K: Integer;
  Date, Word, FirstDawn: string;
begin
  Events := TStringList.Create;
  try
    for I := 0 to Items.Count - 1 do
    begin
      ToolDay := Items.Objects[I];
      Date := Text(ToolDay, 'date');
      Word := Text(ToolDay, 'dawn');
      if (Word <> 'all night') and (Word <> 'never') and (Word <> '-') then
        Word := 'null';
      Lines.Add(ToolDateLine(ToolDay, Word, Text(ToolDay, 'moon')));
      FirstDawn := 'none';
      for K := 0 to ToolDay.Arrays['events'].Count - 1 do
      begin
        Item := ToolDay.Arrays['events'].Objects[K];
        Events.Add(Format('%s   %s %s %s', [Date, Text(Item, 'utc'), Text(Item, 'event'),
                                             OffsetOfToolTime(Text(Item, 'time'))]));
        if (FirstDawn = 'none') and (Text(Item, 'event') = TwilightNames[T] + ' dawn') then
          FirstDawn := Text(Item, 'utc');
      end;
      AddInInstantOrder(Lines, Events);
      AddToolSunLines(Lines, ToolDay, Date);
      Lines.Add(Date + '   first ' + FirstDawn);
    end;
  finally
    Events.Free;
  end;
end;

{ TavrelAlmanac against the tool run once for each twilight: the almanac of all three twilights
  (each compared on its own dawns and dusks) and the almanac of that twilight alone, which must
  hold its dawns and dusks and no other's. }
procedure CheckSite(const S: TSite);
var
  All, Alone: TTavrelAlmanacDays;
  T: TTavrelTwilight;
  Ours, Theirs: TStringList;
  Document: TJSONData;
  InOrder: Boolean;
  Args: string;
begin
  All := TavrelAlmanac(IsoDate(S.First), IsoDate(S.Last), S.Longitude, S.Latitude, S.Zone);
  for T := Low(TTavrelTwilight) to High(TTavrelTwilight) do
  begin
    Alone := TavrelAlmanac(IsoDate(S.First), IsoDate(S.Last), S.Longitude, S.Latitude, S.Zone,
                           [TwilightAlone[T], aoMoon, aoPhases]);
    Ours := TStringList.Create;
    Theirs := TStringList.Create;
    Document := nil;
    try
      Args := Format('%s..%s %s --lon %s --lat %s --twilight %s --moon --phases',
        [S.First, S.Last, S.Clock, Number(S.Longitude), Number(S.Latitude), TwilightNames[T]]);
      ToolLines(ToolDays(Args, S.Name + ' ' + TwilightNames[T], Document), T, Theirs);
      OurLines(All, T, False, Ours, InOrder);
      Check(InOrder, 'TavrelAlmanac, ' + S.Name + ': each date''s events in the order they happen');
      Check(SameLines(Ours, Theirs, S.Name + ', ' + TwilightNames[T]),
            'TavrelAlmanac, ' + S.Name + ': every date and event as tavrel --twilight ' +
            TwilightNames[T] + ' --moon --phases gives it');
      Ours.Clear;
      OurLines(Alone, T, True, Ours, InOrder);
      Check(SameLines(Ours, Theirs, S.Name + ', ' + TwilightNames[T] + ' alone'),
            'TavrelAlmanac with ' + TwilightNames[T] + ' twilight alone, ' + S.Name +
            ': every date and event as tavrel --twilight ' + TwilightNames[T] + ' --moon --phases gives it');
    finally
      Document.Free;
      Theirs.Free;
      Ours.Free;
    end;
  end;
end;

{ TavrelAlmanac with the library's values alone against tavrel --library-values: each date's
  states, every sunrise and sunset with its source, raw value and library day (a date can have
  two or none), and the one of each a one-line view shows. }
procedure CheckLibraryValues(const S: TSite);
var
  Days: TTavrelAlmanacDays;
  Ours, Theirs: TStringList;
  Document: TJSONData;
  Items: TJSONArray;
  ToolDay: TJSONObject;
  I: Integer;
  Date: string;
begin
  Days := TavrelAlmanac(IsoDate(S.First), IsoDate(S.Last), S.Longitude, S.Latitude, S.Zone,
                        [aoLibraryValues]);
  Ours := TStringList.Create;
  Theirs := TStringList.Create;
  Document := nil;
  try
    for I := 0 to Length(Days) - 1 do
    begin
      Date := FormatDateTime('yyyy-mm-dd', Days[I].Date);
      Ours.Add(DateLine(Days[I], 'null', 'null'));
      AddSunLines(Ours, Days[I], Date);
    end;
    Items := ToolDays(Format('%s..%s %s --lon %s --lat %s --library-values',
      [S.First, S.Last, S.Clock, Number(S.Longitude), Number(S.Latitude)]), S.Name + ' library values', Document);
    for I := 0 to Items.Count - 1 do
    begin
      ToolDay := Items.Objects[I];
      Date := Text(ToolDay, 'date');
      Theirs.Add(ToolDateLine(ToolDay, 'null', 'null'));
      AddToolSunLines(Theirs, ToolDay, Date);
    end;
    Check(SameLines(Ours, Theirs, S.Name + ', the library''s values alone'),
          'TavrelAlmanac with aoLibraryValues, ' + S.Name + ': every date, sunrise and sunset as ' +
          'tavrel --library-values gives it');
  finally
    Document.Free;
    Theirs.Free;
    Ours.Free;
  end;
end;

{ TavrelLibraryDays against tavrel --library-days, day for day: the moon age, the library's
  sunrise and sunset (null where it gave none), the result and which way the Sun stayed where the
  day failed. }
procedure CheckLibraryDays;
type
  TLibraryRange = record
    Name: string;
    Longitude, Latitude: Double;
    First, Last: string;
  end;
const
  Ranges: array[0..2] of TLibraryRange = (
    (Name: 'Tromso 2020'; Longitude: 18.9553; Latitude: 69.6492; First: '2020-01-01'; Last: '2020-12-31'),
    (Name: 'McMurdo 2001'; Longitude: 166.6863; Latitude: -77.8419; First: '2001-01-01'; Last: '2001-12-31'),
    { 0 is Greenwich and the equator here, as in the tool, not the default site }
    (Name: 'Greenwich on the equator 2020'; Longitude: 0; Latitude: 0; First: '2020-01-01'; Last: '2020-12-31'));
var
  Days: TTavrelLibraryDays;
  Ours, Theirs: TStringList;
  Document: TJSONData;
  Items: TJSONArray;
  K, I: Integer;

  function Raw(Has: Boolean; Value: Double): string;
  begin
    if Has then
      Result := Number(Value)
    else
      Result := 'null';
  end;

begin
  for K := 0 to High(Ranges) do
  begin
    Ours := TStringList.Create;
    Theirs := TStringList.Create;
    Document := nil;
    try
      with Ranges[K] do
      begin
        Days := TavrelLibraryDays(IsoDate(First), IsoDate(Last), Longitude, Latitude);
        for I := 0 to Length(Days) - 1 do
          Ours.Add(Format('%s age %s rise %s set %s result %d polar %s',
            [FormatDateTime('yyyy-mm-dd', Days[I].Day), Raw(Days[I].HasMoonAge, Days[I].MoonAge),
             Raw(Days[I].HasSunrise, Days[I].SunriseRaw), Raw(Days[I].HasSunset, Days[I].SunsetRaw),
             Days[I].Result, PolarText(Days[I].Polar)]));
        Items := ToolDays(Format('%s..%s --lon %s --lat %s --library-days',
          [First, Last, Number(Longitude), Number(Latitude)]), Name + ' library days', Document);
        for I := 0 to Items.Count - 1 do
          Theirs.Add(Format('%s age %s rise %s set %s result %s polar %s',
            [Text(Items.Objects[I], 'date'), Text(Items.Objects[I], 'moonAge'),
             Text(Items.Objects[I], 'sunriseRaw'), Text(Items.Objects[I], 'sunsetRaw'),
             Text(Items.Objects[I], 'result'), Text(Items.Objects[I], 'polar')]));
        Check(SameLines(Ours, Theirs, Name + ', the library''s days'),
              'TavrelLibraryDays, ' + Name + ': every day as tavrel --library-days gives it');
      end;
    finally
      Document.Free;
      Theirs.Free;
      Ours.Free;
    end;
  end;
end;

var
  K: Integer;
begin
  Passed := 0;
  Failed := 0;
  { The tool writes numbers with a point whatever the computer's language. }
  FormatSettings.DecimalSeparator := '.';
  if ParamCount < 2 then
    Check(False, 'usage: Tavrel32AlmanacToolTest TAVREL|--read JSON-FOLDER')
  else
  begin
    if ParamStr(1) = '--read' then
      Tool := ''
    else
      Tool := ParamStr(1);
    JsonFolder := ParamStr(2);
    ForceDirectories(JsonFolder);
    for K := 0 to High(Sites) do
      try
        CheckSite(Sites[K]);
      except
        on E: Exception do
          Check(False, 'TavrelAlmanac, ' + Sites[K].Name + ': ' + E.Message);
      end;
    for K := 0 to High(LibraryValueSites) do
      try
        CheckLibraryValues(Sites[LibraryValueSites[K]]);
      except
        on E: Exception do
          Check(False, 'TavrelAlmanac with aoLibraryValues, ' + Sites[LibraryValueSites[K]].Name + ': ' + E.Message);
      end;
    try
      CheckLibraryDays;
    except
      on E: Exception do
        Check(False, 'TavrelLibraryDays: ' + E.Message);
    end;
  end;
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed <> 0 then
    Halt(1);
end.
