{ Checks TavrelAlmanac against the almanac library's front end, the tool, date for date and event
  for event, reading its JSON with Free Pascal's fpjson (so on Linux only; the Windows programs are
  held to the Linux one's results by Tavrel32AlmanacTest):

    Tavrel32AlmanacToolTest TAVREL

  Prints "N passed, M failed". }
program Tavrel32AlmanacToolTest;

{$IFDEF FPC}{$mode delphi}{$ENDIF}

uses
  SysUtils, Classes, Math, Process, fpjson, jsonparser, Tavrel32Almanac;

type
  TSite = record
    Name: string;
    Zone: AnsiString;
    Clock: string;  { the tool's arguments for the same clock }
    Longitude, Latitude: Double;
    First, Last: string;
  end;

const
  Sites: array[0..5] of TSite = (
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
     Latitude: 28.6139; First: '2020-01-01'; Last: '2020-03-31'));

  TwilightNames: array[TTavrelTwilight] of string = ('civil', 'nautical', 'astronomical');

  { The tool's names of the events. }
  EventNames: array[TTavrelEventKind] of string = ('sunrise', 'sunset', 'civil dawn',
    'civil dusk', 'nautical dawn', 'nautical dusk', 'astronomical dawn', 'astronomical dusk',
    'sun transit', 'moonrise', 'moon transit', 'moonset', 'New Moon', 'First quarter',
    'Full Moon', 'Last quarter');

var
  Passed, Failed: Integer;
  Tool: string;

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

{ The tool's "days" for its arguments; the caller frees the document. }
function ToolDays(const Args: string; out Document: TJSONData): TJSONArray;
var
  Output: string;
  Parts: TStringList;
begin
  Parts := TStringList.Create;
  try
    Parts.Delimiter := ' ';
    Parts.StrictDelimiter := True;
    Parts.DelimitedText := Args + ' --json';
    if not RunCommand(Tool, Parts.ToStringArray, Output, [poNoConsole]) then
      raise Exception.Create('tavrel ' + Args + ' failed');
  finally
    Parts.Free;
  end;
  Document := GetJSON(Output);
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

{ TavrelAlmanac against the tool run once for each twilight: the date, its library day, moon
  age, result and states, the day length, every event with its instant and offset, each sunrise's
  and sunset's source and library value, and the first dawn as FindTavrelEvent gives it. }
procedure CheckSite(const S: TSite);
var
  Days: TTavrelAlmanacDays;
  D: TTavrelAlmanacDay;
  E, First: TTavrelAlmanacEvent;
  T: TTavrelTwilight;
  Dawn, Dusk: TTavrelEventKind;
  Ours, Theirs, Events: TStringList;
  Document: TJSONData;
  ToolDay, Item: TJSONObject;
  Items: TJSONArray;
  I, K: Integer;
  Date, Word, FirstDawn: string;
  InOrder: Boolean;
begin
  Days := TavrelAlmanac(IsoDate(S.First), IsoDate(S.Last), S.Longitude, S.Latitude, S.Zone);
  for T := Low(TTavrelTwilight) to High(TTavrelTwilight) do
  begin
    Dawn := TTavrelEventKind(Ord(ekCivilDawn) + 2 * Ord(T));
    Dusk := TTavrelEventKind(Ord(ekCivilDusk) + 2 * Ord(T));
    Ours := TStringList.Create;
    Theirs := TStringList.Create;
    Events := TStringList.Create;
    Document := nil;
    try
      InOrder := True;
      for I := 0 to Length(Days) - 1 do
      begin
        D := Days[I];
        Date := FormatDateTime('yyyy-mm-dd', D.Date);
        if D.Skipped then
          Word := '-'
        else
          Word := StaysText(D.Twilight[T], 'all night', 'never');
        Ours.Add(Format('%s %s skipped %s age %s result %d polar %s twilight %s moon %s length %s',
          [Date, FormatDateTime('yyyy-mm-dd', D.LibraryDay), LowerCase(BoolToStr(D.Skipped, True)),
           MoonAgeText(D), D.Result, PolarText(D.Sun), Word,
           StaysText(D.Moon, 'up', 'down'), DayLengthText(D.DayLength)]));
        for K := 0 to Length(D.Events) - 1 do
        begin
          E := D.Events[K];
          if (K > 0) and (E.UnixTime < D.Events[K - 1].UnixTime) then
            InOrder := False;
          if (E.Kind in [ekCivilDawn..ekAstronomicalDusk]) and (E.Kind <> Dawn) and (E.Kind <> Dusk) then
            Continue;
          Events.Add(Format('%s   %s %s %s', [Date, UtcText(E), EventNames[E.Kind], OffsetText(E.OffsetSeconds)]));
        end;
        AddInInstantOrder(Ours, Events);
        for K := 0 to Length(D.Events) - 1 do
          if D.Events[K].Kind = ekSunrise then
            Ours.Add(Date + '   sunrise ' + Describe(D.Events[K]));
        for K := 0 to Length(D.Events) - 1 do
          if D.Events[K].Kind = ekSunset then
            Ours.Add(Date + '   sunset ' + Describe(D.Events[K]));
        if FindTavrelEvent(D, Dawn, First) then
          Ours.Add(Date + '   first ' + UtcText(First))
        else
          Ours.Add(Date + '   first none');
      end;

      Items := ToolDays(Format('%s..%s %s --lon %s --lat %s --twilight %s --moon --phases',
        [S.First, S.Last, S.Clock, Number(S.Longitude), Number(S.Latitude), TwilightNames[T]]), Document);
      for I := 0 to Items.Count - 1 do
      begin
        ToolDay := Items.Objects[I];
        Date := Text(ToolDay, 'date');
        Word := Text(ToolDay, 'dawn');
        if (Word <> 'all night') and (Word <> 'never') and (Word <> '-') then
          Word := 'null';
        Theirs.Add(Format('%s %s skipped %s age %s result %s polar %s twilight %s moon %s length %s',
          [Date, Text(ToolDay, 'libraryDay'), Text(ToolDay, 'skipped'), Text(ToolDay, 'moonAge'),
           Text(ToolDay, 'result'), Text(ToolDay, 'polar'), Word, Text(ToolDay, 'moon'),
           Text(ToolDay, 'dayLength')]));
        FirstDawn := 'none';
        for K := 0 to ToolDay.Arrays['events'].Count - 1 do
        begin
          Item := ToolDay.Arrays['events'].Objects[K];
          Events.Add(Format('%s   %s %s %s', [Date, Text(Item, 'utc'), Text(Item, 'event'),
                                               OffsetOfToolTime(Text(Item, 'time'))]));
          if (FirstDawn = 'none') and (Text(Item, 'event') = TwilightNames[T] + ' dawn') then
            FirstDawn := Text(Item, 'utc');
        end;
        AddInInstantOrder(Theirs, Events);
        for K := 0 to ToolDay.Arrays['sunrises'].Count - 1 do
          Theirs.Add(Date + '   sunrise ' + DescribeTool(ToolDay.Arrays['sunrises'].Objects[K]));
        for K := 0 to ToolDay.Arrays['sunsets'].Count - 1 do
          Theirs.Add(Date + '   sunset ' + DescribeTool(ToolDay.Arrays['sunsets'].Objects[K]));
        Theirs.Add(Date + '   first ' + FirstDawn);
      end;
      Check(InOrder, 'TavrelAlmanac, ' + S.Name + ': each date''s events in the order they happen');
      Check(SameLines(Ours, Theirs, S.Name + ', ' + TwilightNames[T]),
            'TavrelAlmanac, ' + S.Name + ': every date and event as tavrel --twilight ' +
            TwilightNames[T] + ' --moon --phases gives it');
    finally
      Document.Free;
      Events.Free;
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
  if ParamCount < 1 then
    Check(False, 'usage: Tavrel32AlmanacToolTest TAVREL')
  else
  begin
    Tool := ParamStr(1);
    for K := 0 to High(Sites) do
      try
        CheckSite(Sites[K]);
      except
        on E: Exception do
          Check(False, 'TavrelAlmanac, ' + Sites[K].Name + ': ' + E.Message);
      end;
  end;
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed <> 0 then
    Halt(1);
end.
