{ Checks the Pascal binding against the native library, with the host's floating-point traps on
  as Delphi has them (invalid, zero-divide and overflow unmasked):

    Tavrel32Test GOLDEN-FILE RESULTS-FILE

  reads the golden file of exact bits, requires them, and writes this build's results for every
  entry to RESULTS-FILE ("index result moonAge sunrise sunset", hexadecimal bits) so that the
  Windows programs can be compared with the Linux one. Prints "N passed, M failed". }
program Tavrel32Test;

{$IFDEF FPC}{$mode delphi}{$ENDIF}

uses
  SysUtils, Math, Tavrel32;

{$IFDEF MSWINDOWS}
{ The same function bound by its ordinal, as some hosts import it. }
function SYUTUBOTUByIndex(Date, Longitude, Latitude: Double; out MoonAge, Sunrise,
  Sunset: Double): Integer; stdcall; external 'Tavrel32.dll' index 1;
{$ENDIF}

const
  Kept: Double = -1234.5;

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

{ Results compared as Double: a literal such as 0.3 is an Extended constant in Free Pascal. }
function Same(A, B: Double): Boolean;
begin
  Result := A = B;
end;

function BitsOf(D: Double): QWord;
begin
  Move(D, Result, SizeOf(Result));
end;

function DoubleOfHex(const S: string): Double;
var
  Q: QWord;
  Code: Integer;
begin
  Val('$' + S, Q, Code);
  if Code <> 0 then
    raise EConvertError.Create('not a hexadecimal double: ' + S);
  Move(Q, Result, SizeOf(Result));
end;

function At(Y, Mo, D, H, Mi: Word): TDateTime;
begin
  Result := EncodeDate(Y, Mo, D) + EncodeTime(H, Mi, 0, 0);
end;

procedure CheckWorkedDays;
var
  Age, Rise, Sset: Double;
  Day: TTavrelDay;
begin
  Check((SYUTUBOTU(EncodeDate(2020, 6, 21), 139.6917, 35.6895, Age, Rise, Sset) = 1) and
        Same(Age, 0.3) and Same(Rise, 4.26) and Same(Sset, 19.00), 'raw call, Tokyo 2020-06-21');
  Day := TavrelDay(EncodeDate(2020, 12, 21), 139.6917, 35.6895);
  Check(Day.Ok and Same(Day.MoonAge, 6.1) and (Day.Sunrise = At(2020, 12, 21, 6, 47)) and
        (Day.Sunset = At(2020, 12, 21, 16, 32)), 'TavrelDay, Tokyo 2020-12-21');
  Day := TavrelDay(EncodeDate(1900, 2, 12), -0.1276, 51.5072);
  Check(Day.Ok and (Day.Sunset = At(1900, 2, 13, 2, 4)) and Same(Day.SunsetRaw, 26.04),
        'London 1900-02-12: sunset 26.04 is 02:04 on the next day');
end;

{ Clock times on days around 1899-12-30, where a TDateTime counts its day down and its time up
  (1899-12-29 06:00 is -1.25), and clock times past either end of the day. }
procedure CheckClockTimes;
type
  TClockCase = record
    Name: string;
    Day: Integer;          { days since 1899-12-30 }
    ClockTime: Double;     { hours + minutes/100 }
    Expected: Double;      { the TDateTime (each a binary fraction, exact) }
  end;
const
  Cases: array[0..6] of TClockCase = (
    (Name: '1899-12-29 6.00'; Day: -1; ClockTime: 6.00; Expected: -1.25),
    (Name: '1899-12-28 30.00, the next day'; Day: -2; ClockTime: 30.00; Expected: -1.25),
    (Name: '1899-12-29 27.00, 1899-12-30 03:00'; Day: -1; ClockTime: 27.00; Expected: 0.125),
    (Name: '1899-12-29 -1.30, 1899-12-28 22:30'; Day: -1; ClockTime: -1.30; Expected: -2.9375),
    (Name: '1899-12-30 -6.00, 1899-12-29 18:00'; Day: 0; ClockTime: -6.00; Expected: -1.75),
    (Name: '1899-12-31 -18.00, 1899-12-30 06:00'; Day: 1; ClockTime: -18.00; Expected: 0.25),
    (Name: '1899-12-27 12.00'; Day: -3; ClockTime: 12.00; Expected: -3.5));
var
  K: Integer;
  Got: TDateTime;
begin
  for K := 0 to High(Cases) do
  begin
    Got := ClockTimeToDateTime(Cases[K].Day, Cases[K].ClockTime);
    Check(Same(Got, Cases[K].Expected), 'ClockTimeToDateTime, ' + Cases[K].Name + ': ' + FloatToStr(Got));
  end;
end;

{ Two years at Tromso (polar days and nights) in one call, day for day as TavrelDay gives them. }
procedure CheckDays;
var
  Days: TTavrelDays;
  One: TTavrelDay;
  I: Integer;
  SameDays: Boolean;
begin
  Days := TavrelDays(EncodeDate(2020, 1, 1), EncodeDate(2021, 12, 31), 18.95, 69.65);
  SameDays := Length(Days) = 731;
  for I := 0 to Length(Days) - 1 do
  begin
    One := TavrelDay(EncodeDate(2020, 1, 1) + I, 18.95, 69.65);
    SameDays := SameDays and (One.Ok = Days[I].Ok) and (One.HasMoonAge = Days[I].HasMoonAge) and
                (not One.HasMoonAge or Same(One.MoonAge, Days[I].MoonAge)) and
                (One.Sunrise = Days[I].Sunrise) and (One.Sunset = Days[I].Sunset) and
                (IsNan(One.SunriseRaw) = IsNan(Days[I].SunriseRaw)) and
                (IsNan(One.SunriseRaw) or (One.SunriseRaw = Days[I].SunriseRaw));
  end;
  Check(SameDays, 'TavrelDays over two years at Tromso is TavrelDay day for day');
  Check(Length(TavrelDays(EncodeDate(2020, 1, 2), EncodeDate(2020, 1, 1), 0, 0)) = 0,
        'TavrelDays of an empty range');
end;

{ Polar days fault inside the library; with the host's traps on, nothing may reach the host, and
  the host's own traps must still work afterwards. }
procedure CheckTrapsStayWithTheHost;
var
  Day: TTavrelDay;
  Zero, X: Double;
  Raised: Boolean;
  CW: Word;
  Mxcsr: DWord;
begin
  SetExceptionMask([exDenormalized, exUnderflow, exPrecision]);
  CW := Get8087CW;
  Mxcsr := GetMXCSR;
  try
    Day := TavrelDay(EncodeDate(2020, 6, 21), 0, 70);
    Check(not Day.Ok and Day.HasMoonAge and Same(Day.MoonAge, 0.3),
          'polar day: result 0, the moon age kept');
    Day := TavrelDay(EncodeDate(2020, 12, 21), 0, 70);
    Check(not Day.Ok and Same(Day.MoonAge, 6.1), 'polar night: result 0');
    Day := TavrelDay(EncodeDate(2000, 1, 1), 0, 90);
    Check(not Day.Ok, 'the North Pole: result 0');
    Day := TavrelDay(EncodeDate(2000, 1, 1), 0, NaN);
    Check(not Day.Ok and not Day.HasMoonAge, 'NaN latitude: result 0, nothing stored');
    Check(True, 'no exception reaches the host from a failing call');
  except
    on E: Exception do
      Check(False, 'a failing call raised ' + E.ClassName + ' in the host');
  end;
  Check((Get8087CW = CW) and (GetMXCSR = Mxcsr), 'the host''s control words come back');
  Raised := False;
  Zero := 0;
  try
    X := 1 / Zero;
    WriteLn(X);
  except
    on E: EMathError do
      Raised := True;
    on E: EDivByZero do
      Raised := True;
  end;
  Check(Raised, 'the host''s own 1/0 still raises afterwards');
end;

procedure CheckGolden(const GoldenPath, ResultsPath: string);
var
  Golden, Results: TextFile;
  Line, Cell: string;
  Fields: array[0..11] of string;
  I, K, N, R, Entries, Differences: Integer;
  Outputs: array[0..2] of Double;
  Date, Lon, Lat: Double;
begin
  AssignFile(Golden, GoldenPath);
  Reset(Golden);
  AssignFile(Results, ResultsPath);
  Rewrite(Results);
  Entries := 0;
  Differences := 0;
  while not Eof(Golden) do
  begin
    ReadLn(Golden, Line);
    if (Line = '') or (Line[1] = '#') then
      Continue;
    N := 0;
    Cell := '';
    for I := 1 to Length(Line) + 1 do
      if (I > Length(Line)) or (Line[I] = ' ') then
      begin
        if (Cell <> '') and (N <= High(Fields)) then
        begin
          Fields[N] := Cell;
          Inc(N);
        end;
        Cell := '';
      end
      else
        Cell := Cell + Line[I];
    Date := DoubleOfHex(Fields[1]);
    Lon := DoubleOfHex(Fields[2]);
    Lat := DoubleOfHex(Fields[3]);
    for K := 0 to 2 do
      Outputs[K] := Kept;
    R := SYUTUBOTU(Date, Lon, Lat, Outputs[0], Outputs[1], Outputs[2]);
    WriteLn(Results, Entries, ' ', R, ' ', LowerCase(IntToHex(Int64(BitsOf(Outputs[0])), 16)), ' ',
            LowerCase(IntToHex(Int64(BitsOf(Outputs[1])), 16)), ' ',
            LowerCase(IntToHex(Int64(BitsOf(Outputs[2])), 16)));
    if R <> StrToInt(Fields[4]) then
      Inc(Differences)
    else
      for K := 0 to 2 do
        if (Fields[5 + K] <> '*') and (BitsOf(Outputs[K]) <> BitsOf(DoubleOfHex(Fields[5 + K]))) then
        begin
          Inc(Differences);
          WriteLn('  differs: ', Line);
          Break;
        end;
{$IFDEF MSWINDOWS}
    if Entries mod 50 = 0 then
    begin
      for K := 0 to 2 do
        Outputs[K] := Kept;
      R := SYUTUBOTUByIndex(Date, Lon, Lat, Outputs[0], Outputs[1], Outputs[2]);
      if (R <> StrToInt(Fields[4])) or
         ((Fields[5] <> '*') and (BitsOf(Outputs[0]) <> BitsOf(DoubleOfHex(Fields[5])))) then
        Inc(Differences);
    end;
{$ENDIF}
    Inc(Entries);
  end;
  CloseFile(Golden);
  CloseFile(Results);
  Check((Entries > 2000) and (Differences = 0),
        Format('every golden entry gives its bits (%d entries, %d differences)',
               [Entries, Differences]));
end;

begin
  Passed := 0;
  Failed := 0;
  CheckWorkedDays;
  CheckClockTimes;
  CheckDays;
  CheckTrapsStayWithTheHost;
  if ParamCount >= 2 then
    CheckGolden(ParamStr(1), ParamStr(2))
  else
    Check(False, 'usage: Tavrel32Test GOLDEN-FILE RESULTS-FILE');
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed <> 0 then
    Halt(1);
end.
