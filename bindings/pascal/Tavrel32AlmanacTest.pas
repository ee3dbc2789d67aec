{ Checks the almanac unit against the native libraries, with the host's floating-point traps on as
  Delphi has them (invalid, zero-divide and overflow unmasked):

    Tavrel32AlmanacTest RESULTS-FILE

  writes every date and event of a few requests to RESULTS-FILE (instants, offsets, sources and
  raw values in full, hexadecimal bits for the doubles), so that the Windows programs can be
  compared with the Linux one. Prints "N passed, M failed". }
program Tavrel32AlmanacTest;

{$IFDEF FPC}{$mode delphi}{$ENDIF}

uses
  SysUtils, Math, Tavrel32, Tavrel32Almanac;

var
  Passed, Failed: Integer;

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

function BitsOf(D: Double): QWord;
begin
  Move(D, Result, SizeOf(Result));
end;

function Hex(D: Double): string;
begin
  Result := LowerCase(IntToHex(Int64(BitsOf(D)), 16));
end;

{ Runs the almanac, giving the status it raised (TAVREL32_ALMANAC_OK when none). }
function StatusOf(First, Last: TDateTime; Longitude, Latitude: Double; const Zone: AnsiString;
  out Message: string): Integer;
begin
  Result := TAVREL32_ALMANAC_OK;
  Message := '';
  try
    TavrelAlmanac(First, Last, Longitude, Latitude, Zone, []);
  except
    on E: ETavrelAlmanacError do
    begin
      Result := E.Status;
      Message := E.Message;
    end;
  end;
end;

{ The declarations against the header's offsets and the library's sizes. }
procedure CheckLayout;
var
  D: TTavrel32AlmanacDate;
  E: TTavrel32AlmanacEvent;
  L: TTavrel32AlmanacLibraryDay;
  DateSize, EventSize, Version: Integer;
begin
  Version := tavrel32_almanac_layout(@DateSize, @EventSize);
  Check((Version = 1) and (DateSize = 64) and (EventSize = 48) and
        (SizeOf(TTavrel32AlmanacDate) = DateSize) and (SizeOf(TTavrel32AlmanacEvent) = EventSize),
        'the records are the library''s 64 and 48 bytes');
  Check((PAnsiChar(@D.DayLength) - PAnsiChar(@D) = 8) and (PAnsiChar(@D.Date) - PAnsiChar(@D) = 16) and
        (PAnsiChar(@D.Sun) - PAnsiChar(@D) = 32) and (PAnsiChar(@D.Twilight) - PAnsiChar(@D) = 36) and
        (PAnsiChar(@D.Moon) - PAnsiChar(@D) = 48) and (PAnsiChar(@D.EventCount) - PAnsiChar(@D) = 60) and
        (PAnsiChar(@E.Raw) - PAnsiChar(@E) = 16) and (PAnsiChar(@E.Kind) - PAnsiChar(@E) = 24) and
        (PAnsiChar(@E.Offset) - PAnsiChar(@E) = 28) and (PAnsiChar(@E.LibraryDay) - PAnsiChar(@E) = 36) and
        (PAnsiChar(@E.Shown) - PAnsiChar(@E) = 44),
        'every field at the header''s offset');
  Check((SizeOf(TTavrel32AlmanacLibraryDay) = 48) and (PAnsiChar(@L.Sunset) - PAnsiChar(@L) = 16) and
        (PAnsiChar(@L.Day) - PAnsiChar(@L) = 24) and (PAnsiChar(@L.HasSunrise) - PAnsiChar(@L) = 36) and
        (PAnsiChar(@L.Polar) - PAnsiChar(@L) = 44),
        'the library day''s record: 48 bytes, every field at the header''s offset');
end;

{ On Tokyo's own clock each sunrise and sunset is SYUTUBOTU's value for that very day: its raw
  value, its instant, its UTC and on the clock the UTC+9 time TavrelDay gives. In 2020 by the
  almanac's rule; around 1899-12-30, where a TDateTime counts its days down and its time up, with
  the library's values alone (there the almanac takes the model's). }
procedure CheckTokyo;
type
  TRange = record
    First, Last: Integer;
    Options: TTavrelAlmanacOptions;
  end;
const
  Ranges: array[0..1] of TRange = (
    (First: 43831; Last: 44196; Options: []),                 { 2020 }
    (First: -6; Last: 6; Options: [aoLibraryValues]));        { 1899-12-24..1900-01-05 }
var
  Days: TTavrelAlmanacDays;
  Day: TTavrelDay;
  Rise, Sset: TTavrelAlmanacEvent;
  R, I: Integer;
  Same: Boolean;
begin
  for R := 0 to High(Ranges) do
  begin
    Days := TavrelAlmanac(Ranges[R].First, Ranges[R].Last, 139.6917, 35.6895, 'Asia/Tokyo',
                          Ranges[R].Options);
    Same := Length(Days) = Ranges[R].Last - Ranges[R].First + 1;
    for I := 0 to Length(Days) - 1 do
    begin
      Day := TavrelDay(Days[I].Date, 139.6917, 35.6895);
      Same := Same and (Trunc(Days[I].Date) = Ranges[R].First + I) and (Length(Days[I].Events) = 2) and
              Day.Ok and (Days[I].Result = 1) and (Days[I].LibraryDay = Days[I].Date) and
              Days[I].HasMoonAge and (BitsOf(Days[I].MoonAge) = BitsOf(Day.MoonAge));
      if not Same then
        Break;
      Rise := Days[I].Events[0];
      Sset := Days[I].Events[1];
      { UTC: the day before, 15 hours on }
      Same := (Rise.Kind = ekSunrise) and (Sset.Kind = ekSunset) and
              (Rise.Source = tsLibrary) and (Sset.Source = tsLibrary) and
              (BitsOf(Rise.Raw) = BitsOf(Day.SunriseRaw)) and (BitsOf(Sset.Raw) = BitsOf(Day.SunsetRaw)) and
              (Rise.LibraryDay = Days[I].Date) and (Rise.OffsetSeconds = 9 * 3600) and
              (Rise.Local = Day.Sunrise) and (Sset.Local = Day.Sunset) and
              (Rise.Utc = ClockTimeToDateTime(Days[I].Date - 1, Day.SunriseRaw + 15)) and
              (Rise.UnixTime = (Trunc(Days[I].Date) - UnixDateDelta) * 86400 - 9 * 3600 +
                               Round(Frac(Abs(Day.Sunrise)) * 1440) * 60) and
              (Days[I].DayLength = Sset.UnixTime - Rise.UnixTime);
    end;
    Check(Same, Format('TavrelAlmanac at Tokyo, %s..%s: every sunrise and sunset SYUTUBOTU''s',
                       [FormatDateTime('yyyy-mm-dd', Ranges[R].First), FormatDateTime('yyyy-mm-dd', Ranges[R].Last)]));
  end;
end;

{ The double with these bits. }
function DoubleOfBits(Bits: QWord): Double;
begin
  Move(Bits, Result, SizeOf(Result));
end;

{ TavrelLibraryDays day for day against SYUTUBOTU at the same site: the result, and the moon age,
  sunrise and sunset it stored, bit for bit; where a day failed, which way the Sun stayed, on the
  side of the year where the Sun can stay that way. A coordinate of 0 is the Greenwich meridian or
  the equator, as the almanac reads it: SYUTUBOTU is given the nearest value it does not take as
  "the default site's" (the smallest double for a longitude, the smallest whose radians do not
  underflow for a latitude), and the days differ from the default site's. }
procedure CheckLibraryDays;
type
  TLibrarySite = record
    Name: string;
    Longitude, Latitude: Double;
    First, Last: Integer;
    Polar: Boolean;          { the range holds polar days and nights }
    North: Boolean;
  end;
const
  LibrarySites: array[0..6] of TLibrarySite = (
    (Name: 'Tromso 2020'; Longitude: 18.9553; Latitude: 69.6492; First: 43831; Last: 44196; Polar: True; North: True),
    (Name: 'McMurdo 2001'; Longitude: 166.6863; Latitude: -77.8419; First: 36892; Last: 37256; Polar: True; North: False),
    (Name: 'Tokyo 2020'; Longitude: 139.6917; Latitude: 35.6895; First: 43831; Last: 44196; Polar: False; North: True),
    { clock times past 24:00 in the west (1900-02-12's sunset 26.04), and days before 1899-12-30 }
    (Name: 'London 1899-12..1900-03'; Longitude: -0.1276; Latitude: 51.5072; First: -30; Last: 90; Polar: False; North: True),
    (Name: 'Greenwich on the equator 2020'; Longitude: 0; Latitude: 0; First: 43831; Last: 44196; Polar: False; North: True),
    (Name: 'the equator at 100 W 2020'; Longitude: -100; Latitude: 0; First: 43831; Last: 44196; Polar: False; North: True),
    (Name: 'Greenwich 2020'; Longitude: 0; Latitude: 51.4769; First: 43831; Last: 44196; Polar: False; North: True));
  { The coordinates SYUTUBOTU is given for a 0 (bits of the doubles): 2^-1074, and 29 times it. }
  SmallestLongitudeBits = 1;
  SmallestLatitudeBits = 29;
var
  Days: TTavrelLibraryDays;
  L: TTavrelLibraryDay;
  K, I, Result1, PolarDays, PolarNights, Different: Integer;
  Lon, Lat, Age, Rise, Sset, DefaultAge, DefaultRise, DefaultSet: Double;
  Same, Summer: Boolean;
  Year, Month, Day: Word;
begin
  for K := 0 to High(LibrarySites) do
    with LibrarySites[K] do
    begin
      Days := TavrelLibraryDays(First, Last, Longitude, Latitude);
      Lon := Longitude;
      Lat := Latitude;
      if Lon = 0 then
        Lon := DoubleOfBits(SmallestLongitudeBits);
      if Lat = 0 then
        Lat := DoubleOfBits(SmallestLatitudeBits);
      Same := Length(Days) = Last - First + 1;
      PolarDays := 0;
      PolarNights := 0;
      Different := 0;
      for I := 0 to Length(Days) - 1 do
      begin
        L := Days[I];
        Age := NaN;
        Rise := NaN;
        Sset := NaN;
        Result1 := SYUTUBOTU(First + I, Lon, Lat, Age, Rise, Sset);
        DecodeDate(First + I, Year, Month, Day);
        Summer := (Month >= 4) and (Month <= 9);
        if not North then
          Summer := not Summer;
        Same := Same and (Trunc(L.Day) = First + I) and (L.Result = Result1) and
                (L.HasMoonAge = not IsNan(Age)) and (BitsOf(L.MoonAge) = BitsOf(Age)) and
                (L.HasSunset = (Result1 = 1)) and (not L.HasSunset or (BitsOf(L.SunsetRaw) = BitsOf(Sset))) and
                (L.HasSunrise or (Result1 = 0)) and (not L.HasSunrise or (BitsOf(L.SunriseRaw) = BitsOf(Rise))) and
                (IsNan(L.SunriseRaw) = not L.HasSunrise) and (IsNan(L.SunsetRaw) = not L.HasSunset);
        if Result1 = 1 then
          Same := Same and (L.Polar = ssRisesOrSets)
        else
          Same := Same and ((L.Polar = ssPolarDay) and Summer or (L.Polar = ssPolarNight) and not Summer);
        if L.Polar = ssPolarDay then
          Inc(PolarDays);
        if L.Polar = ssPolarNight then
          Inc(PolarNights);
        if (Longitude = 0) or (Latitude = 0) then
        begin
          { SYUTUBOTU's own 0: the default site's coordinate }
          DefaultAge := NaN;
          DefaultRise := NaN;
          DefaultSet := NaN;
          SYUTUBOTU(First + I, Longitude, Latitude, DefaultAge, DefaultRise, DefaultSet);
          if (BitsOf(DefaultRise) <> BitsOf(Rise)) or (BitsOf(DefaultSet) <> BitsOf(Sset)) then
            Inc(Different);
        end;
        if not Same then
        begin
          WriteLn('  ', Name, ': ', FormatDateTime('yyyy-mm-dd', First + I), ' differs from SYUTUBOTU');
          Break;
        end;
      end;
      Check(Same and (Polar = (PolarDays > 0)) and (Polar = (PolarNights > 0)) and
            (((Longitude <> 0) and (Latitude <> 0)) or (Different > Length(Days) div 2)),
            Format('TavrelLibraryDays, %s: SYUTUBOTU''s day for day, %d polar days and %d polar nights',
                   [Name, PolarDays, PolarNights]));
    end;
end;

{ TavrelLibraryDays over more days than one call takes: every day once, the days either side of
  the join as they come alone; and the bad requests' statuses. }
procedure CheckLibraryDayBlocks;
var
  Range, Join: TTavrelLibraryDays;
  First, I, K: Integer;
  Same: Boolean;
  Message: string;
begin
  First := -693593;  { 0001-01-01 }
  Range := TavrelLibraryDays(First, First + TAVREL32_ALMANAC_MAX_DATES, 18.9553, 69.6492);
  Join := TavrelLibraryDays(First + TAVREL32_ALMANAC_MAX_DATES - 1, First + TAVREL32_ALMANAC_MAX_DATES,
                            18.9553, 69.6492);
  Same := Length(Range) = TAVREL32_ALMANAC_MAX_DATES + 1;
  for I := 0 to Length(Range) - 1 do
    Same := Same and (Trunc(Range[I].Day) = First + I);
  for K := 0 to Length(Join) - 1 do
  begin
    I := TAVREL32_ALMANAC_MAX_DATES - 1 + K;
    Same := Same and (Range[I].Result = Join[K].Result) and (Range[I].Polar = Join[K].Polar) and
            (BitsOf(Range[I].MoonAge) = BitsOf(Join[K].MoonAge)) and
            (BitsOf(Range[I].SunriseRaw) = BitsOf(Join[K].SunriseRaw)) and
            (BitsOf(Range[I].SunsetRaw) = BitsOf(Join[K].SunsetRaw));
  end;
  Check(Same, 'TavrelLibraryDays over more days than one call: every day once, the join as alone');
  Check(Length(TavrelLibraryDays(43832, 43831, 0, 51)) = 0, 'TavrelLibraryDays of an empty range');
  for K := 0 to 2 do
  begin
    Message := '';
    try
      case K of
        0: TavrelLibraryDays(43831, 43831, 0, 91);
        1: TavrelLibraryDays(43831, 43831, NaN, 51);
        2: TavrelLibraryDays(2958466, 2958466, 0, 51);
      end;
    except
      on E: ETavrelAlmanacError do
        Message := IntToStr(E.Status) + ' ' + E.Message;
    end;
    if K < 2 then
      I := TAVREL32_ALMANAC_BAD_COORDINATE
    else
      I := TAVREL32_ALMANAC_BAD_DATE;
    Check(Pos(IntToStr(I) + ' ' + TavrelAlmanacStatusText(I), Message) = 1,
          'TavrelLibraryDays of a bad request ' + IntToStr(K) + ': status ' + IntToStr(I) + ', ' + Message);
  end;
end;

{ Each bad input raises ETavrelAlmanacError with its status and the library's sentence. }
procedure CheckStatuses;
type
  TBadCase = record
    Name: string;
    Zone: AnsiString;
    Longitude, Latitude: Double;
    First, Last: Integer;
    Status: Integer;
  end;
const
  Cases: array[0..5] of TBadCase = (
    (Name: 'unknown zone'; Zone: 'Europe/Lodnon'; Longitude: 0; Latitude: 51; First: 43831; Last: 43831;
     Status: TAVREL32_ALMANAC_BAD_ZONE),
    (Name: 'offset past +14:00'; Zone: '+15:00'; Longitude: 0; Latitude: 51; First: 43831; Last: 43831;
     Status: TAVREL32_ALMANAC_BAD_ZONE),
    (Name: 'longitude 181'; Zone: 'UTC'; Longitude: 181; Latitude: 51; First: 43831; Last: 43831;
     Status: TAVREL32_ALMANAC_BAD_COORDINATE),
    (Name: 'latitude -91'; Zone: 'UTC'; Longitude: 0; Latitude: -91; First: 43831; Last: 43831;
     Status: TAVREL32_ALMANAC_BAD_COORDINATE),
    (Name: 'year 10000'; Zone: 'UTC'; Longitude: 0; Latitude: 51; First: 2958466; Last: 2958466;
     Status: TAVREL32_ALMANAC_BAD_DATE),
    (Name: 'year 0'; Zone: 'UTC'; Longitude: 0; Latitude: 51; First: -693594; Last: -693594;
     Status: TAVREL32_ALMANAC_BAD_DATE));
var
  K, Status: Integer;
  Message: string;
begin
  for K := 0 to High(Cases) do
  begin
    Status := StatusOf(Cases[K].First, Cases[K].Last, Cases[K].Longitude, Cases[K].Latitude,
                       Cases[K].Zone, Message);
    Check((Status = Cases[K].Status) and
          (Pos(TavrelAlmanacStatusText(Cases[K].Status), Message) = 1) and
          ((Status <> TAVREL32_ALMANAC_BAD_ZONE) or (Pos(string(Cases[K].Zone), Message) > 0)),
          'TavrelAlmanac, ' + Cases[K].Name + ': status ' + IntToStr(Cases[K].Status) + ', ' + Message);
  end;
  Status := StatusOf(43831, 43831, 0, NaN, 'UTC', Message);
  Check(Status = TAVREL32_ALMANAC_BAD_COORDINATE, 'TavrelAlmanac, NaN latitude: status 4');
  Check(Pos('neither a zone of the time zone database nor an offset',
            TavrelAlmanacStatusText(TAVREL32_ALMANAC_BAD_ZONE)) > 0,
        'the library''s sentence for a bad zone');
  Check(Length(TavrelAlmanac(43832, 43831, 0, 51, 'UTC')) = 0, 'TavrelAlmanac of an empty range');
end;

{ A range longer than one call: every date once, the dates either side of the join as they come
  alone. }
procedure CheckBlocks;
var
  Range, Join: TTavrelAlmanacDays;
  First, I, K, E: Integer;
  Same: Boolean;
begin
  First := 32874;  { 1990-01-01 }
  Range := TavrelAlmanac(First, First + TavrelAlmanacDatesPerCall + 1, 18.9553, 69.6492,
                         'Europe/Oslo', [aoMoon]);
  Join := TavrelAlmanac(First + TavrelAlmanacDatesPerCall - 1, First + TavrelAlmanacDatesPerCall + 1,
                        18.9553, 69.6492, 'Europe/Oslo', [aoMoon]);
  Same := Length(Range) = TavrelAlmanacDatesPerCall + 2;
  for I := 0 to Length(Range) - 1 do
    Same := Same and (Trunc(Range[I].Date) = First + I);
  for K := 0 to Length(Join) - 1 do
  begin
    I := TavrelAlmanacDatesPerCall - 1 + K;
    Same := Same and (Range[I].Date = Join[K].Date) and (Range[I].Moon = Join[K].Moon) and
            (Range[I].DayLength = Join[K].DayLength) and
            (Length(Range[I].Events) = Length(Join[K].Events));
    if Same then
      for E := 0 to Length(Join[K].Events) - 1 do
        Same := Same and (Range[I].Events[E].Kind = Join[K].Events[E].Kind) and
                (Range[I].Events[E].UnixTime = Join[K].Events[E].UnixTime) and
                (Range[I].Events[E].Source = Join[K].Events[E].Source);
  end;
  Check(Same, 'TavrelAlmanac over more dates than one call: every date once, the join as alone');
end;

{ Polar days, nights and grazing Moons inside the library; with the host's traps on, nothing may
  reach the host, and its control words come back. }
procedure CheckTraps;
var
  CW: Word;
  Mxcsr: DWord;
  Days: TTavrelAlmanacDays;
begin
  SetExceptionMask([exDenormalized, exUnderflow, exPrecision]);
  CW := Get8087CW;
  Mxcsr := GetMXCSR;
  try
    Days := TavrelAlmanac(43831, 44196, 18.9553, 69.6492, 'Europe/Oslo');
    Check((Days[172].Sun = ssPolarDay) and (Days[355].Sun = ssPolarNight),
          'TavrelAlmanac at Tromso 2020 with the traps on: polar day and night');
  except
    on E: Exception do
      Check(False, 'TavrelAlmanac raised ' + E.ClassName + ' in the host: ' + E.Message);
  end;
  Check((Get8087CW = CW) and (GetMXCSR = Mxcsr), 'the host''s control words come back');
end;

{ Every date and event of a few requests, from 1970 on (where the Windows library's copy of the
  database agrees with the system's). }
procedure WriteResults(const Path: string);
type
  TRequest = record
    Zone: AnsiString;
    Longitude, Latitude: Double;
    First, Last: Integer;
  end;
const
  Requests: array[0..6] of TRequest = (
    (Zone: 'Europe/London'; Longitude: -0.1276; Latitude: 51.5072; First: 44281; Last: 44284),  { 2021-03-26..29 }
    (Zone: 'Europe/Oslo'; Longitude: 18.9553; Latitude: 69.6492; First: 43831; Last: 44196),    { 2020 }
    (Zone: 'Europe/Berlin'; Longitude: 13.405; Latitude: 52.52; First: 46023; Last: 46081),     { 2026-01..02 }
    (Zone: 'Asia/Tokyo'; Longitude: 139.6917; Latitude: 35.6895; First: 43831; Last: 43861),
    (Zone: 'Pacific/Apia'; Longitude: -171.76; Latitude: -13.83; First: 40906; Last: 40908),    { 2011-12-29..31 }
    (Zone: 'America/New_York'; Longitude: -74.006; Latitude: 40.7128; First: 50586; Last: 50588), { 2038-06-30.. }
    (Zone: '+05:30'; Longitude: 77.209; Latitude: 28.6139; First: 43831; Last: 43833));
var
  F: TextFile;
  R, I, K: Integer;
  Days: TTavrelAlmanacDays;
  D: TTavrelAlmanacDay;
  E: TTavrelAlmanacEvent;
  LibraryDays: TTavrelLibraryDays;
begin
  AssignFile(F, Path);
  Rewrite(F);
  for R := 0 to High(Requests) do
  begin
    Days := TavrelAlmanac(Requests[R].First, Requests[R].Last, Requests[R].Longitude,
                          Requests[R].Latitude, Requests[R].Zone);
    for I := 0 to Length(Days) - 1 do
    begin
      D := Days[I];
      WriteLn(F, Requests[R].Zone, ' ', FormatDateTime('yyyy-mm-dd', D.Date), ' ',
              Trunc(D.LibraryDay), ' ', D.Result, ' ', Ord(D.HasMoonAge), ' ', Hex(D.MoonAge), ' ',
              Ord(D.Sun), ' ', Ord(D.Twilight[twCivil]), Ord(D.Twilight[twNautical]),
              Ord(D.Twilight[twAstronomical]), ' ', Ord(D.Moon), ' ', Ord(D.Skipped), ' ',
              D.DayLength, ' ', Length(D.Events));
      for K := 0 to Length(D.Events) - 1 do
      begin
        E := D.Events[K];
        WriteLn(F, '  ', Ord(E.Kind), ' ', E.UnixTime, ' ',
                FormatDateTime('yyyy-mm-dd hh:nn:ss', E.Local), ' ', E.OffsetSeconds, ' ',
                Ord(E.Source), ' ', Hex(E.Raw), ' ', Trunc(E.LibraryDay));
      end;
    end;
  end;
  { the library's own days at Tromso in 2020: polar days and nights, days that fail after a sunrise }
  LibraryDays := TavrelLibraryDays(43831, 44196, 18.9553, 69.6492);
  for I := 0 to Length(LibraryDays) - 1 do
    WriteLn(F, 'library ', Trunc(LibraryDays[I].Day), ' ', LibraryDays[I].Result, ' ',
            Hex(LibraryDays[I].MoonAge), ' ', Hex(LibraryDays[I].SunriseRaw), ' ',
            Hex(LibraryDays[I].SunsetRaw), ' ', Ord(LibraryDays[I].Polar));
  CloseFile(F);
end;

begin
  Passed := 0;
  Failed := 0;
  CheckLayout;
  CheckTokyo;
  CheckStatuses;
  CheckBlocks;
  CheckLibraryDays;
  CheckLibraryDayBlocks;
  CheckTraps;
  if ParamCount >= 1 then
    WriteResults(ParamStr(1))
  else
    Check(False, 'usage: Tavrel32AlmanacTest RESULTS-FILE');
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed <> 0 then
    Halt(1);
end.
