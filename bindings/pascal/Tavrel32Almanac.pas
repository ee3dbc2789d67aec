{ Tavrel32Almanac for Delphi and Free Pascal: the almanac of the dates of a clock at one site, from
  the library Tavrel32Almanac (include/tavrel32_almanac.h). Each date has every sunrise and sunset
  on it (SYUTUBOTU's value where one of the library's UTC+9 days gives the date's event soundly,
  else the same solar model's, to the second), dawn and dusk of the civil, nautical and
  astronomical twilights, the Sun's transit, moonrise, the Moon's transit, moonset and the Moon's
  four phases, with what stays true the whole date.

  tavrel32_almanac, tavrel32_almanac_library_days, tavrel32_almanac_status_text and
  tavrel32_almanac_layout are the library's own functions; TavrelAlmanac and TavrelLibraryDays
  wrap them in Pascal's types. Copy this unit into your project and put
  Tavrel32Almanac.dll (the one for your program's bitness) beside the program, with the kit's
  folder tzdata beside the DLL; on Linux, link libTavrel32Almanac.so. It is a unit of its own,
  beside Tavrel32.pas, because Free Pascal links every library a used unit names: a program that
  uses Tavrel32 alone needs Tavrel32.dll alone. }
unit Tavrel32Almanac;

{$IFDEF FPC}{$mode delphi}{$ENDIF}

interface

uses
  SysUtils, Math;

const
{$IFDEF MSWINDOWS}
  Tavrel32AlmanacLibrary = 'Tavrel32Almanac.dll';
{$ELSE}
  Tavrel32AlmanacLibrary = 'Tavrel32Almanac';  { libTavrel32Almanac.so }
{$ENDIF}

  { Statuses of tavrel32_almanac; tavrel32_almanac_status_text names each. }
  TAVREL32_ALMANAC_OK = 0;
  TAVREL32_ALMANAC_BAD_ZONE = 1;          { not a zone of the database nor an offset }
  TAVREL32_ALMANAC_BAD_DATE = 2;          { outside 0001-01-01..9999-12-31, or Last < First }
  TAVREL32_ALMANAC_RANGE_TOO_LONG = 3;    { more than TAVREL32_ALMANAC_MAX_DATES dates }
  TAVREL32_ALMANAC_BAD_COORDINATE = 4;    { a coordinate out of its range, NaN or infinite }
  TAVREL32_ALMANAC_BAD_ARGUMENT = 5;      { a nil array, a capacity below the dates, unknown options }
  TAVREL32_ALMANAC_TOO_MANY_EVENTS = 6;   { the events do not fit in EventCapacity }
  TAVREL32_ALMANAC_NO_ZONE_DATABASE = 7;  { the time zone database cannot be read }
  TAVREL32_ALMANAC_INTERNAL_ERROR = 8;    { anything else (out of memory) }

  { The longest range of one call (about a century), and the events per date that always fit. }
  TAVREL32_ALMANAC_MAX_DATES = 36600;
  TAVREL32_ALMANAC_EVENTS_PER_DATE = 64;

  { Options of tavrel32_almanac }
  TAVREL32_ALMANAC_TWILIGHTS = 1;         { dawn and dusk of each twilight, the Sun's transit }
  TAVREL32_ALMANAC_MOON = 2;              { moonrise, the Moon's transit, moonset }
  TAVREL32_ALMANAC_PHASES = 4;            { new Moon, first quarter, full Moon, last quarter }
  TAVREL32_ALMANAC_LIBRARY_VALUES = 8;    { sunrise and sunset: the library's values alone }
  TAVREL32_ALMANAC_CIVIL = 16;            { one twilight alone (with the Sun's transit); any of }
  TAVREL32_ALMANAC_NAUTICAL = 32;         { the three may be combined; TWILIGHTS is all three }
  TAVREL32_ALMANAC_ASTRONOMICAL = 64;

  { The Sun over a date (TTavrel32AlmanacDate.Sun) or a library day (TTavrel32AlmanacLibraryDay.Polar) }
  TAVREL32_SUN_RISES_OR_SETS = 0;
  TAVREL32_SUN_POLAR_DAY = 1;             { up the whole date }
  TAVREL32_SUN_POLAR_NIGHT = 2;           { down the whole date }

type
  { tavrel32_almanac_date, field for field: every field 4 or 8 bytes wide and each Double at a
    multiple of 8, so that the packed record is the C structure under any alignment (64 bytes). }
  TTavrel32AlmanacDate = packed record
    MoonAge: Double;       { the library's, for its day holding the date's noon; 0 if HasMoonAge = 0 }
    DayLength: Double;     { seconds from the first sunrise to the sunset after it; 86400, 0, or -1 }
    Date: Integer;         { OLE day number of the date }
    LibraryDay: Integer;   { the library's UTC+9 day holding the date's noon (OLE day number) }
    Result: Integer;       { SYUTUBOTU's result for that day: 1, or 0 }
    HasMoonAge: Integer;
    Sun: Integer;          { Ord(TTavrelSunState) }
    Twilight: array[0..2] of Integer;  { civil, nautical, astronomical: Ord(TTavrelStays) }
    Moon: Integer;         { Ord(TTavrelStays) }
    Skipped: Integer;      { 1: the clock never showed this date; no events }
    FirstEvent: Integer;   { the date's events are Events[FirstEvent] .. [FirstEvent + EventCount - 1] }
    EventCount: Integer;
  end;
  PTavrel32AlmanacDate = ^TTavrel32AlmanacDate;

  { tavrel32_almanac_event, field for field (48 bytes). }
  TTavrel32AlmanacEvent = packed record
    Utc: Double;           { the instant, seconds since 1970-01-01 00:00 UTC, whole }
    Local: Double;         { the same instant as the clock reads it, days since 1899-12-30 }
    Raw: Double;           { a library value: SYUTUBOTU's, hours + minutes/100 of UTC+9; else 0 }
    Kind: Integer;         { Ord(TTavrelEventKind) }
    Offset: Integer;       { the clock's offset at the instant, seconds east of UTC }
    Source: Integer;       { Ord(TTavrelSource) }
    LibraryDay: Integer;   { a library value's UTC+9 day (OLE day number); else 0 }
    Date: Integer;         { the date it is listed on (OLE day number) }
    Shown: Integer;        { 1: the one of its kind a one-line view of the date shows }
  end;
  PTavrel32AlmanacEvent = ^TTavrel32AlmanacEvent;

  { tavrel32_almanac_library_day, field for field (48 bytes): one of the library's own UTC+9
    days as SYUTUBOTU gives it, and which way the Sun stayed where its search failed. }
  TTavrel32AlmanacLibraryDay = packed record
    MoonAge: Double;       { SYUTUBOTU's, when HasMoonAge = 1 }
    Sunrise: Double;       { SYUTUBOTU's clock time of UTC+9, hours + minutes/100, when HasSunrise = 1 }
    Sunset: Double;        { when HasSunset = 1 }
    Day: Integer;          { OLE day number }
    Result: Integer;       { SYUTUBOTU's result: 1, or 0 }
    HasMoonAge: Integer;   { 1 when it stored a moon age }
    HasSunrise: Integer;   { 1: a final sunrise (it succeeded, or only its sunset failed) }
    HasSunset: Integer;    { 1 when it succeeded }
    Polar: Integer;        { where it failed: TAVREL32_SUN_POLAR_DAY or _POLAR_NIGHT, else 0 }
  end;
  PTavrel32AlmanacLibraryDay = ^TTavrel32AlmanacLibraryDay;

{ The almanac of the dates First to Last (OLE day numbers, inclusive, at most
  TAVREL32_ALMANAC_MAX_DATES) of the clock Zone (a zone of the time zone database such as
  'Europe/London', an offset such as '+05:30', or nil, '' or 'local' for the computer's own) at a
  site (degrees, east and north positive): date I in Dates[I], its events in Events from its
  FirstEvent on, in the order they happen. Pass the first element of each array (@Dates[0]).
  Returns TAVREL32_ALMANAC_OK, or a status (and then stores nothing). }
function tavrel32_almanac(Zone: PAnsiChar; Longitude, Latitude: Double; First, Last,
  Options: Integer; Dates: PTavrel32AlmanacDate; DateCapacity: Integer;
  Events: PTavrel32AlmanacEvent; EventCapacity: Integer; EventCount: PInteger): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external Tavrel32AlmanacLibrary name 'tavrel32_almanac';

{ The library's own days First to Last (OLE day numbers, 0001-01-01 to 9999-12-31, at most
  TAVREL32_ALMANAC_MAX_DATES) at a site (degrees; 0 is Greenwich or the equator, as in
  tavrel32_almanac) in Days[0 .. Last - First] (Capacity at least Last - First + 1), each as
  SYUTUBOTU gives it, with which way the Sun stayed where its search failed. Pass the first
  element (@Days[0]). Returns TAVREL32_ALMANAC_OK, or a status (and then stores nothing). }
function tavrel32_almanac_library_days(Longitude, Latitude: Double; First, Last: Integer;
  Days: PTavrel32AlmanacLibraryDay; Capacity: Integer): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external Tavrel32AlmanacLibrary name 'tavrel32_almanac_library_days';

{ An English sentence naming a status, static (the caller frees nothing). }
function tavrel32_almanac_status_text(Status: Integer): PAnsiChar;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external Tavrel32AlmanacLibrary name 'tavrel32_almanac_status_text';

{ Stores the sizes of the two structures as the library was built (64 and 48); returns the
  interface's version. Either pointer may be nil. }
function tavrel32_almanac_layout(DateSize, EventSize: PInteger): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external Tavrel32AlmanacLibrary name 'tavrel32_almanac_layout';

type
  { The ordinal values are the library's. }
  TTavrelEventKind = (ekSunrise = 1, ekSunset, ekCivilDawn, ekCivilDusk, ekNauticalDawn,
    ekNauticalDusk, ekAstronomicalDawn, ekAstronomicalDusk, ekSunTransit, ekMoonrise,
    ekMoonTransit, ekMoonset, ekNewMoon, ekFirstQuarter, ekFullMoon, ekLastQuarter);
  { Library: SYUTUBOTU's value for one of its days, exactly. Model: computed, where no day of the
    library gives the date's event soundly (the library's solar model; ERFA's Moon). }
  TTavrelSource = (tsLibrary, tsModel);
  { The Sun over a date. NoSunset and Failed: with the library's values alone, its search found a
    sunrise, then failed; or it failed without saying which way. }
  TTavrelSunState = (ssRisesOrSets, ssPolarDay, ssPolarNight, ssNoSunset, ssFailed);
  { A twilight or the Moon over a date. Above: a twilight never darker all date ("all night"), the
    Moon up; Below: a twilight never that bright ("never"), the Moon down. Crosses also where it
    was not asked for. }
  TTavrelStays = (stCrosses, stStaysAbove, stStaysBelow);
  TTavrelTwilight = (twCivil, twNautical, twAstronomical);  { 6, 12 and 18 degrees below }
  { aoTwilights: all three twilights; aoCivil, aoNautical, aoAstronomical: that one (each costs a
    search of its own; any of them brings the Sun's transit). }
  TTavrelAlmanacOption = (aoTwilights, aoMoon, aoPhases, aoLibraryValues, aoCivil, aoNautical,
    aoAstronomical);
  TTavrelAlmanacOptions = set of TTavrelAlmanacOption;

  { One event of a date. }
  TTavrelAlmanacEvent = record
    Kind: TTavrelEventKind;
    UnixTime: Int64;         { the instant: seconds since 1970-01-01 00:00 UTC }
    Utc: TDateTime;          { the instant in UTC }
    Local: TDateTime;        { the instant as the clock reads it }
    OffsetSeconds: Integer;  { the clock's offset then, seconds east of UTC }
    Source: TTavrelSource;   { a sunrise or sunset: the library's value or the model's; the rest: the model's }
    Raw: Double;             { a library value: SYUTUBOTU's clock time (hours + minutes/100 of UTC+9); else 0 }
    LibraryDay: TDateTime;   { a library value's UTC+9 day; else 0 }
    Shown: Boolean;          { the one of its kind a one-line view of the date shows: the first;
                               with aoLibraryValues the library's value within its own UTC+9 day
                               (Raw 0:00 to 24:00), of two such the one nearer the date's noon }
  end;
  TTavrelAlmanacEvents = array of TTavrelAlmanacEvent;

  { One date of the clock. }
  TTavrelAlmanacDay = record
    Date: TDateTime;
    LibraryDay: TDateTime;   { the library's UTC+9 day holding the date's noon }
    Result: Integer;         { SYUTUBOTU's result for that day: 1, or 0 (polar day or night) }
    HasMoonAge: Boolean;
    MoonAge: Double;         { that day's: days since the new Moon at 12:00 UTC+9 }
    Sun: TTavrelSunState;
    Twilight: array[TTavrelTwilight] of TTavrelStays;
    Moon: TTavrelStays;
    Skipped: Boolean;        { the clock never showed this date (it jumped over it): no events }
    DayLength: Integer;      { seconds from the first sunrise to the sunset after it (on this or
                               the next date); 86400 on a polar day, 0 on a polar night, else -1 }
    Events: TTavrelAlmanacEvents;  { in the order they happen }
  end;
  TTavrelAlmanacDays = array of TTavrelAlmanacDay;

  { One of the library's own UTC+9 days at a site, as SYUTUBOTU gives it. The clock times are the
    library's (hours + minutes/100 of UTC+9); Tavrel32's ClockTimeToDateTime(Day, SunriseRaw)
    makes a TDateTime of one. }
  TTavrelLibraryDay = record
    Day: TDateTime;
    Result: Integer;         { SYUTUBOTU's result: 1, or 0 (the Sun neither rose nor set) }
    HasMoonAge: Boolean;
    MoonAge: Double;         { days since the new Moon at 12:00 UTC+9; NaN when not HasMoonAge }
    HasSunrise: Boolean;     { a final sunrise: the day succeeded, or only its sunset failed }
    SunriseRaw: Double;      { when HasSunrise; else NaN }
    HasSunset: Boolean;      { the day succeeded }
    SunsetRaw: Double;       { when HasSunset; else NaN }
    Polar: TTavrelSunState;  { ssPolarDay or ssPolarNight where the day failed, which way its
                               search found the Sun; else ssRisesOrSets }
  end;
  TTavrelLibraryDays = array of TTavrelLibraryDay;

  { A status other than TAVREL32_ALMANAC_OK, with the library's sentence for it. }
  ETavrelAlmanacError = class(Exception)
  private
    FStatus: Integer;
  public
    constructor CreateStatus(AStatus: Integer; const Zone: AnsiString);
    property Status: Integer read FStatus;
  end;

const
  { Dates per library call of TavrelAlmanac: ten years, so that the events' array
    (TAVREL32_ALMANAC_EVENTS_PER_DATE of 48 bytes for each date) stays near 9 MB. }
  TavrelAlmanacDatesPerCall = 3660;

{ The almanac of every date from First to Last (their days; 0001-01-01 to 9999-12-31) of the clock
  Zone at the site: longitude -180 to 180 (east positive), latitude -90 to 90 (north positive).
  Zone: a zone of the time zone database ('Europe/Berlin'), a fixed offset ('+05:30', 'UTC'; -14:00
  to +14:00), or '' for the computer's own. Options: all twilights or any of them alone, the Moon,
  its phases, and aoLibraryValues for the library's sunrises and sunsets alone. Longitude and
  latitude 0 are the Greenwich meridian and the equator (SYUTUBOTU reads 0 as the default site's).
  An empty range (Last before First) gives no dates; a long one is asked for in blocks. Raises ETavrelAlmanacError for a bad zone, a
  coordinate out of range or NaN, or a missing time zone database. }
function TavrelAlmanac(First, Last: TDateTime; Longitude, Latitude: Double;
  const Zone: AnsiString; Options: TTavrelAlmanacOptions = [aoTwilights, aoMoon, aoPhases]): TTavrelAlmanacDays;

{ The library's own days from First to Last (their days; 0001-01-01 to 9999-12-31) at the site:
  longitude -180 to 180, latitude -90 to 90, where 0 is the Greenwich meridian or the equator (for
  SYUTUBOTU, 0 is the default site's). Each day is what SYUTUBOTU gives for it, with the polar
  state its failed search found. An empty range gives no days; a long one is asked for in blocks.
  Raises ETavrelAlmanacError for a date outside those years or a coordinate out of range or NaN. }
function TavrelLibraryDays(First, Last: TDateTime; Longitude, Latitude: Double): TTavrelLibraryDays;

{ The library's sentence naming a status. }
function TavrelAlmanacStatusText(Status: Integer): string;

{ The date's first event of a kind: False when it has none. }
function FindTavrelEvent(const Day: TTavrelAlmanacDay; Kind: TTavrelEventKind;
  out Event: TTavrelAlmanacEvent): Boolean;

implementation

const
  SecondsPerDay = 86400;

var
  { The structures' sizes as declared here, checked once against the library's: a library of
    another layout would otherwise fill the arrays wrongly without a word. }
  LayoutChecked: Boolean = False;

function TavrelAlmanacStatusText(Status: Integer): string;
begin
  Result := string(AnsiString(tavrel32_almanac_status_text(Status)));
end;

constructor ETavrelAlmanacError.CreateStatus(AStatus: Integer; const Zone: AnsiString);
begin
  if AStatus = TAVREL32_ALMANAC_BAD_ZONE then
    inherited CreateFmt('%s (status %d): ''%s''', [TavrelAlmanacStatusText(AStatus), AStatus, string(Zone)])
  else
    inherited CreateFmt('%s (status %d)', [TavrelAlmanacStatusText(AStatus), AStatus]);
  FStatus := AStatus;
end;

procedure CheckLayout;
var
  DateSize, EventSize: Integer;
begin
  if LayoutChecked then
    Exit;
  tavrel32_almanac_layout(@DateSize, @EventSize);
  if (DateSize <> SizeOf(TTavrel32AlmanacDate)) or (EventSize <> SizeOf(TTavrel32AlmanacEvent)) then
    raise Exception.CreateFmt('Tavrel32Almanac''s structures are %d and %d bytes, this unit''s ' +
      '%d and %d: the library is of another version than the unit',
      [DateSize, EventSize, SizeOf(TTavrel32AlmanacDate), SizeOf(TTavrel32AlmanacEvent)]);
  LayoutChecked := True;
end;

{ The TDateTime of a day (days since 1899-12-30) and a second of it. Before 1899-12-30 a TDateTime
  counts its day down and its time up: 1899-12-29 06:00 is -1.25. }
function DayAndSecond(Day: Int64; Second: Integer): TDateTime;
var
  Time: TDateTime;
begin
  Time := EncodeTime(Second div 3600, Second div 60 mod 60, Second mod 60, 0);
  if Day < 0 then
    Result := Day - Time
  else
    Result := Day + Time;
end;

{ The TDateTime of a count of seconds since 1970-01-01 00:00. }
function UnixToTDateTime(Seconds: Int64): TDateTime;
var
  Day: Int64;
  Second: Integer;
begin
  Day := Seconds div SecondsPerDay;
  Second := Integer(Seconds mod SecondsPerDay);
  if Second < 0 then  { div truncates toward zero }
  begin
    Dec(Day);
    Inc(Second, SecondsPerDay);
  end;
  Result := DayAndSecond(Day + UnixDateDelta, Second);
end;

function EventOf(const E: TTavrel32AlmanacEvent): TTavrelAlmanacEvent;
begin
  Result.Kind := TTavrelEventKind(E.Kind);
  Result.UnixTime := Round(E.Utc);
  Result.Utc := UnixToTDateTime(Result.UnixTime);
  Result.Local := UnixToTDateTime(Result.UnixTime + E.Offset);
  Result.OffsetSeconds := E.Offset;
  Result.Source := TTavrelSource(E.Source);
  Result.Raw := E.Raw;
  Result.LibraryDay := E.LibraryDay;
  Result.Shown := E.Shown = 1;
end;

function DayOf(const D: TTavrel32AlmanacDate; const Events: array of TTavrel32AlmanacEvent): TTavrelAlmanacDay;
var
  K: Integer;
  T: TTavrelTwilight;
begin
  Result.Date := D.Date;
  Result.LibraryDay := D.LibraryDay;
  Result.Result := D.Result;
  Result.HasMoonAge := D.HasMoonAge = 1;
  Result.MoonAge := D.MoonAge;
  Result.Sun := TTavrelSunState(D.Sun);
  for T := Low(TTavrelTwilight) to High(TTavrelTwilight) do
    Result.Twilight[T] := TTavrelStays(D.Twilight[Ord(T)]);
  Result.Moon := TTavrelStays(D.Moon);
  Result.Skipped := D.Skipped = 1;
  Result.DayLength := Round(D.DayLength);
  SetLength(Result.Events, D.EventCount);
  for K := 0 to D.EventCount - 1 do
    Result.Events[K] := EventOf(Events[D.FirstEvent + K]);
end;

function OptionBits(Options: TTavrelAlmanacOptions): Integer;
begin
  Result := 0;
  if aoTwilights in Options then
    Result := Result or TAVREL32_ALMANAC_TWILIGHTS;
  if aoMoon in Options then
    Result := Result or TAVREL32_ALMANAC_MOON;
  if aoPhases in Options then
    Result := Result or TAVREL32_ALMANAC_PHASES;
  if aoLibraryValues in Options then
    Result := Result or TAVREL32_ALMANAC_LIBRARY_VALUES;
  if aoCivil in Options then
    Result := Result or TAVREL32_ALMANAC_CIVIL;
  if aoNautical in Options then
    Result := Result or TAVREL32_ALMANAC_NAUTICAL;
  if aoAstronomical in Options then
    Result := Result or TAVREL32_ALMANAC_ASTRONOMICAL;
end;

function TavrelAlmanac(First, Last: TDateTime; Longitude, Latitude: Double;
  const Zone: AnsiString; Options: TTavrelAlmanacOptions): TTavrelAlmanacDays;
var
  FirstDay, Count, Done, N, I, Status, Stored: Integer;
  Dates: array of TTavrel32AlmanacDate;
  Events: array of TTavrel32AlmanacEvent;
begin
  CheckLayout;
  { A TDateTime's day is its integer part, before 1899-12-30 too. }
  FirstDay := Trunc(First);
  Count := Trunc(Last) - FirstDay + 1;
  if Count < 0 then
    Count := 0;
  Result := nil;
  SetLength(Result, Count);
  Done := 0;
  while Done < Count do
  begin
    N := Count - Done;
    if N > TavrelAlmanacDatesPerCall then
      N := TavrelAlmanacDatesPerCall;
    SetLength(Dates, N);
    SetLength(Events, N * TAVREL32_ALMANAC_EVENTS_PER_DATE);
    Status := tavrel32_almanac(PAnsiChar(Zone), Longitude, Latitude, FirstDay + Done,
      FirstDay + Done + N - 1, OptionBits(Options), @Dates[0], N, @Events[0], Length(Events),
      @Stored);
    if Status <> TAVREL32_ALMANAC_OK then
      raise ETavrelAlmanacError.CreateStatus(Status, Zone);
    for I := 0 to N - 1 do
      Result[Done + I] := DayOf(Dates[I], Events);
    Inc(Done, N);
  end;
end;

{ A value the library stored, else NaN. }
function StoredOrNaN(Has: Integer; Value: Double): Double;
begin
  if Has = 1 then
    Result := Value
  else
    Result := NaN;
end;

function LibraryDayOf(const D: TTavrel32AlmanacLibraryDay): TTavrelLibraryDay;
begin
  Result.Day := D.Day;
  Result.Result := D.Result;
  Result.HasMoonAge := D.HasMoonAge = 1;
  Result.MoonAge := StoredOrNaN(D.HasMoonAge, D.MoonAge);
  Result.HasSunrise := D.HasSunrise = 1;
  Result.SunriseRaw := StoredOrNaN(D.HasSunrise, D.Sunrise);
  Result.HasSunset := D.HasSunset = 1;
  Result.SunsetRaw := StoredOrNaN(D.HasSunset, D.Sunset);
  Result.Polar := TTavrelSunState(D.Polar);
end;

function TavrelLibraryDays(First, Last: TDateTime; Longitude, Latitude: Double): TTavrelLibraryDays;
var
  FirstDay, Count, Done, N, I, Status: Integer;
  Days: array of TTavrel32AlmanacLibraryDay;
begin
  { A TDateTime's day is its integer part, before 1899-12-30 too. }
  FirstDay := Trunc(First);
  Count := Trunc(Last) - FirstDay + 1;
  if Count < 0 then
    Count := 0;
  Result := nil;
  SetLength(Result, Count);
  Done := 0;
  while Done < Count do
  begin
    N := Count - Done;
    if N > TAVREL32_ALMANAC_MAX_DATES then
      N := TAVREL32_ALMANAC_MAX_DATES;
    SetLength(Days, N);
    Status := tavrel32_almanac_library_days(Longitude, Latitude, FirstDay + Done,
      FirstDay + Done + N - 1, @Days[0], N);
    if Status <> TAVREL32_ALMANAC_OK then
      raise ETavrelAlmanacError.CreateStatus(Status, '');
    for I := 0 to N - 1 do
      Result[Done + I] := LibraryDayOf(Days[I]);
    Inc(Done, N);
  end;
end;

function FindTavrelEvent(const Day: TTavrelAlmanacDay; Kind: TTavrelEventKind;
  out Event: TTavrelAlmanacEvent): Boolean;
var
  K: Integer;
begin
  for K := 0 to Length(Day.Events) - 1 do
    if Day.Events[K].Kind = Kind then
    begin
      Event := Day.Events[K];
      Result := True;
      Exit;
    end;
  Result := False;
end;

end.
