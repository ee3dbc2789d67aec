{ Tavrel32 for Delphi and Free Pascal: the Moon's age and the times of sunrise and sunset for one
  day at one site. Times are clock times of UTC+9 whatever the site.

  SYUTUBOTU and tavrel32_days are the library's own functions. TavrelDay and TavrelDays wrap
  them in TDateTime values. Copy this unit
  into your project and put Tavrel32.dll (the one for your program's bitness) beside the program;
  on Linux, link libTavrel32.so. }
unit Tavrel32;

{$IFDEF FPC}{$mode delphi}{$ENDIF}

interface

const
{$IFDEF MSWINDOWS}
  Tavrel32Library = 'Tavrel32.dll';
{$ELSE}
  Tavrel32Library = 'Tavrel32';  { libTavrel32.so }
{$ENDIF}

{ Date: an OLE Automation date (a TDateTime); only its calendar day counts.
  Longitude, Latitude: degrees, east and north positive; 0 or out of range takes the default
  site's value for that coordinate.
  MoonAge: days since the new Moon at 12:00 UTC+9, one decimal.
  Sunrise, Sunset: UTC+9 clock times as hours + minutes/100 (6:05 is 6.05).
  Result: 1, or 0 when the Sun neither rises nor sets that day (polar day or night) or an
  argument is not a number or out of range. MoonAge is stored on polar days too. }
function SYUTUBOTU(Date, Longitude, Latitude: Double; out MoonAge, Sunrise, Sunset: Double): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external Tavrel32Library name 'SYUTUBOTU';

{ SYUTUBOTU for Count days in one call: day I is SYUTUBOTU(Dates[I], Longitudes[I or 0],
  Latitudes[I or 0], MoonAges[I], Sunrises[I], Sunsets[I]) with its result in Results[I] (Results
  may be nil). SiteCount: 1 (one site for all days) or Count. Pass the first element of each
  array (@Dates[0]). Returns how many days gave 1, or 0 for unusable arguments, storing nothing. }
function tavrel32_days(Count: Integer; Dates, Longitudes, Latitudes: PDouble; SiteCount: Integer;
  MoonAges, Sunrises, Sunsets: PDouble; Results: PInteger): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external Tavrel32Library name 'tavrel32_days';

type
  { One day at one site. Sunrise and Sunset are UTC+9 date-times: a clock time above 24:00 or
    below 00:00 (western sites, grazing polar days) falls on the next or previous day. }
  TTavrelDay = record
    Ok: Boolean;          { the function returned 1: MoonAge, Sunrise and Sunset are set }
    HasMoonAge: Boolean;  { MoonAge was stored (also on polar days) }
    MoonAge: Double;
    Sunrise: TDateTime;
    Sunset: TDateTime;
    SunriseRaw: Double;   { the encoded clock times as the function stored them (NaN where }
    SunsetRaw: Double;    { it did not), the name every binding and tavrel give them }
  end;

{ The UTC+9 date-time of a clock time (hours + minutes/100) on the day ADay; before 1899-12-30
  the time of day counts away from zero, as a TDateTime reads it. }
function ClockTimeToDateTime(ADay: TDateTime; ClockTime: Double): TDateTime;

{ The day ADay at the site, through SYUTUBOTU. }
function TavrelDay(ADay: TDateTime; Longitude, Latitude: Double): TTavrelDay;

type
  TTavrelDays = array of TTavrelDay;

{ TavrelDay for every day from First to Last at the site, in one tavrel32_days call. }
function TavrelDays(First, Last: TDateTime; Longitude, Latitude: Double): TTavrelDays;

implementation

uses
  Math, SysUtils;

function ClockTimeToDateTime(ADay: TDateTime; ClockTime: Double): TDateTime;
var
  Hours, Minutes, Days: Integer;
  DayPart, Time: TDateTime;
begin
  { hours and minutes carry the same sign: -5.28 is 5 h 28 min before midnight }
  Hours := Trunc(ClockTime);
  Minutes := Hours * 60 + Round((ClockTime - Hours) * 100);
  Days := Floor(Minutes / MinsPerDay);
  Minutes := Minutes - Days * MinsPerDay;
  DayPart := Int(ADay) + Days;
  Time := EncodeTime(Minutes div 60, Minutes mod 60, 0, 0);
  { Before 1899-12-30 a TDateTime counts its day down and its time up: 1899-12-29 06:00 is -1.25.
    (Plain arithmetic, as Delphi's SysUtils has no ComposeDateTime.) }
  if DayPart < 0 then
    Result := DayPart - Time
  else
    Result := DayPart + Time;
end;

function DayOf(ADay: TDateTime; Ok: Boolean; Age, Rise, Sset: Double): TTavrelDay;
begin
  Result.Ok := Ok;
  Result.HasMoonAge := not IsNan(Age);
  Result.MoonAge := Age;
  Result.Sunrise := 0;
  Result.Sunset := 0;
  Result.SunriseRaw := Rise;
  Result.SunsetRaw := Sset;
  if Result.Ok then
  begin
    Result.Sunrise := ClockTimeToDateTime(ADay, Rise);
    Result.Sunset := ClockTimeToDateTime(ADay, Sset);
  end;
end;

function TavrelDay(ADay: TDateTime; Longitude, Latitude: Double): TTavrelDay;
var
  Age, Rise, Sset: Double;
  Ok: Boolean;
begin
  Age := NaN;
  Rise := NaN;
  Sset := NaN;
  { The call first: the order in which arguments are evaluated is not defined. }
  Ok := SYUTUBOTU(ADay, Longitude, Latitude, Age, Rise, Sset) = 1;
  Result := DayOf(ADay, Ok, Age, Rise, Sset);
end;

function TavrelDays(First, Last: TDateTime; Longitude, Latitude: Double): TTavrelDays;
var
  Count, I: Integer;
  Dates, Ages, Rises, Ssets: array of Double;
  Results: array of Integer;
begin
  Count := Trunc(Last) - Trunc(First) + 1;
  if Count < 0 then Count := 0;
  SetLength(Result, Count);
  if Count = 0 then Exit;
  SetLength(Dates, Count);
  SetLength(Ages, Count);
  SetLength(Rises, Count);
  SetLength(Ssets, Count);
  SetLength(Results, Count);
  for I := 0 to Count - 1 do
  begin
    Dates[I] := Trunc(First) + I;
    Ages[I] := NaN;
    Rises[I] := NaN;
    Ssets[I] := NaN;
  end;
  tavrel32_days(Count, @Dates[0], @Longitude, @Latitude, 1, @Ages[0], @Rises[0], @Ssets[0],
                @Results[0]);
  for I := 0 to Count - 1 do
    Result[I] := DayOf(Dates[I], Results[I] = 1, Ages[I], Rises[I], Ssets[I]);
end;

end.
