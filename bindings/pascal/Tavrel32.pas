{ Tavrel32 for Delphi and Free Pascal: the Moon's age and the times of sunrise and sunset for one
  day at one site. Times are clock times of UTC+9 whatever the site.

  SYUTUBOTU is the library's own function. TavrelDay wraps it in TDateTime values. Copy this unit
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

type
  { One day at one site. Sunrise and Sunset are UTC+9 date-times: a clock time above 24:00 or
    below 00:00 (western sites, grazing polar days) falls on the next or previous day. }
  TTavrelDay = record
    Ok: Boolean;          { the function returned 1: MoonAge, Sunrise and Sunset are set }
    HasMoonAge: Boolean;  { MoonAge was stored (also on polar days) }
    MoonAge: Double;
    Sunrise: TDateTime;
    Sunset: TDateTime;
  end;

{ The UTC+9 date-time of a clock time (hours + minutes/100) on the day ADay (from 1899-12-30
  on, where a TDateTime counts days forward). }
function ClockTimeToDateTime(ADay: TDateTime; ClockTime: Double): TDateTime;

{ The day ADay at the site, through SYUTUBOTU. }
function TavrelDay(ADay: TDateTime; Longitude, Latitude: Double): TTavrelDay;

implementation

uses
  Math, SysUtils;

function ClockTimeToDateTime(ADay: TDateTime; ClockTime: Double): TDateTime;
var
  Hours, Minutes, Days: Integer;
begin
  { hours and minutes carry the same sign: -5.28 is 5 h 28 min before midnight }
  Hours := Trunc(ClockTime);
  Minutes := Hours * 60 + Round((ClockTime - Hours) * 100);
  Days := Floor(Minutes / MinsPerDay);
  Minutes := Minutes - Days * MinsPerDay;
  Result := ComposeDateTime(Int(ADay) + Days, EncodeTime(Minutes div 60, Minutes mod 60, 0, 0));
end;

function TavrelDay(ADay: TDateTime; Longitude, Latitude: Double): TTavrelDay;
var
  Age, Rise, Sset: Double;
begin
  Age := NaN;
  Rise := NaN;
  Sset := NaN;
  Result.Ok := SYUTUBOTU(ADay, Longitude, Latitude, Age, Rise, Sset) = 1;
  Result.HasMoonAge := not IsNan(Age);
  Result.MoonAge := Age;
  Result.Sunrise := 0;
  Result.Sunset := 0;
  if Result.Ok then
  begin
    Result.Sunrise := ClockTimeToDateTime(ADay, Rise);
    Result.Sunset := ClockTimeToDateTime(ADay, Sset);
  end;
end;

end.
