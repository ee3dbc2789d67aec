Attribute VB_Name = "Tavrel32Almanac"
' Tavrel32Almanac for VBA (Excel, Access; 32- and 64-bit Office) and VB6: the almanac of a range
' of dates on the user's own clock (a zone such as "Europe/London", an offset such as "+05:30", or
' "" for the computer's), each date with every sunrise and sunset on it, and on request the
' twilights, the Moon and its phases.
' Import with File > Import File. Tavrel32Almanac.dll must match Office's bitness (x86 for 32-bit
' Office, x64 for 64-bit Office), lie beside the workbook's program or on the PATH, and have the
' kit's tzdata folder beside it (without it a zone name gives TAVREL32_ALMANAC_NO_ZONE_DATABASE;
' offsets still work).
Option Explicit

' What tavrel32_almanac_layout returns for the Types below
Public Const TAVREL32_ALMANAC_VERSION As Long = 1

' Statuses
Public Const TAVREL32_ALMANAC_OK As Long = 0
Public Const TAVREL32_ALMANAC_BAD_ZONE As Long = 1
Public Const TAVREL32_ALMANAC_BAD_DATE As Long = 2
Public Const TAVREL32_ALMANAC_RANGE_TOO_LONG As Long = 3
Public Const TAVREL32_ALMANAC_BAD_COORDINATE As Long = 4
Public Const TAVREL32_ALMANAC_BAD_ARGUMENT As Long = 5
Public Const TAVREL32_ALMANAC_TOO_MANY_EVENTS As Long = 6
Public Const TAVREL32_ALMANAC_NO_ZONE_DATABASE As Long = 7
Public Const TAVREL32_ALMANAC_INTERNAL_ERROR As Long = 8

' The most dates of one call, and the events per date that always fit
Public Const TAVREL32_ALMANAC_MAX_DATES As Long = 36600
Public Const TAVREL32_ALMANAC_EVENTS_PER_DATE As Long = 64

' Options, added together
Public Const TAVREL32_ALMANAC_TWILIGHTS As Long = 1
Public Const TAVREL32_ALMANAC_MOON As Long = 2
Public Const TAVREL32_ALMANAC_PHASES As Long = 4
Public Const TAVREL32_ALMANAC_LIBRARY_VALUES As Long = 8
Public Const TAVREL32_ALMANAC_CIVIL As Long = 16
Public Const TAVREL32_ALMANAC_NAUTICAL As Long = 32
Public Const TAVREL32_ALMANAC_ASTRONOMICAL As Long = 64

' An event's kind
Public Const TAVREL32_EVENT_SUNRISE As Long = 1
Public Const TAVREL32_EVENT_SUNSET As Long = 2
Public Const TAVREL32_EVENT_CIVIL_DAWN As Long = 3
Public Const TAVREL32_EVENT_CIVIL_DUSK As Long = 4
Public Const TAVREL32_EVENT_NAUTICAL_DAWN As Long = 5
Public Const TAVREL32_EVENT_NAUTICAL_DUSK As Long = 6
Public Const TAVREL32_EVENT_ASTRONOMICAL_DAWN As Long = 7
Public Const TAVREL32_EVENT_ASTRONOMICAL_DUSK As Long = 8
Public Const TAVREL32_EVENT_SUN_TRANSIT As Long = 9
Public Const TAVREL32_EVENT_MOONRISE As Long = 10
Public Const TAVREL32_EVENT_MOON_TRANSIT As Long = 11
Public Const TAVREL32_EVENT_MOONSET As Long = 12
Public Const TAVREL32_EVENT_NEW_MOON As Long = 13
Public Const TAVREL32_EVENT_FIRST_QUARTER As Long = 14
Public Const TAVREL32_EVENT_FULL_MOON As Long = 15
Public Const TAVREL32_EVENT_LAST_QUARTER As Long = 16

' Where an event's time comes from
Public Const TAVREL32_SOURCE_LIBRARY As Long = 0
Public Const TAVREL32_SOURCE_MODEL As Long = 1

' The Sun over a date (TavrelAlmanacDate.sun)
Public Const TAVREL32_SUN_RISES_OR_SETS As Long = 0
Public Const TAVREL32_SUN_POLAR_DAY As Long = 1
Public Const TAVREL32_SUN_POLAR_NIGHT As Long = 2
Public Const TAVREL32_SUN_NO_SUNSET As Long = 3
Public Const TAVREL32_SUN_FAILED As Long = 4

' A twilight or the Moon over a date (twilight(k), moon)
Public Const TAVREL32_CROSSES As Long = 0
Public Const TAVREL32_STAYS_ABOVE As Long = 1
Public Const TAVREL32_STAYS_BELOW As Long = 2

' Excel's #N/A (xlErrNA) and #VALUE! (xlErrValue), for CVErr outside Excel too.
Private Const ErrNA As Long = 2042
Private Const ErrValue As Long = 2015

' The structures of include/tavrel32_almanac.h, field for field (64 and 48 bytes, one layout in
' 32- and 64-bit VBA). The header's `date` is dateNumber here: Date is a VBA keyword.
Public Type TavrelAlmanacDate
    moonAge As Double          ' the library's, for its day holding the date's noon
    dayLength As Double        ' seconds from the first sunrise to the sunset after it; 86400, 0, -1
    dateNumber As Long         ' the date, as a Date's day number
    libraryDay As Long         ' the library's UTC+9 day holding the date's noon
    result As Long             ' SYUTUBOTU's result for that day: 1, or 0
    hasMoonAge As Long         ' 1 when the library gave a moon age
    sun As Long                ' TAVREL32_SUN_*
    twilight(0 To 2) As Long   ' civil, nautical, astronomical: TAVREL32_CROSSES or _STAYS_*
    moon As Long               ' TAVREL32_CROSSES or _STAYS_*
    skipped As Long            ' 1: the clock never showed this date
    firstEvent As Long         ' index of the date's first event in the events array
    eventCount As Long         ' the date's events
End Type

Public Type TavrelAlmanacEvent
    utc As Double              ' seconds since 1970-01-01 00:00 UTC
    local As Double            ' the same instant as the clock reads it: CDate(local) is a Date
    raw As Double              ' a library value: SYUTUBOTU's hours + minutes/100; else 0
    kind As Long               ' TAVREL32_EVENT_*
    offset As Long             ' the clock's offset at the instant, seconds east of UTC
    source As Long             ' TAVREL32_SOURCE_*
    libraryDay As Long         ' for a library value, its UTC+9 day; else 0
    dateNumber As Long         ' the date it is listed on, as a Date's day number
    shown As Long              ' 1: the one of its kind a one-line view of the date shows
End Type

' One of the library's own UTC+9 days (tavrel32_almanac_library_day, 48 bytes).
Public Type TavrelLibraryDay
    moonAge As Double          ' SYUTUBOTU's, when hasMoonAge
    sunrise As Double          ' SYUTUBOTU's hours + minutes/100 of UTC+9, when hasSunrise
    sunset As Double           ' when hasSunset
    day As Long                ' the day, as a Date's day number
    result As Long             ' SYUTUBOTU's result: 1, or 0
    hasMoonAge As Long
    hasSunrise As Long         ' 1: a final sunrise (it succeeded, or only its sunset failed)
    hasSunset As Long
    polar As Long              ' where it failed: TAVREL32_SUN_POLAR_DAY or _POLAR_NIGHT, else 0
End Type

' The arrays are passed as their first element: dates(0), events(0).
#If VBA7 Then
    Private Declare PtrSafe Function tavrel32_almanac Lib "Tavrel32Almanac.dll" (ByVal zone As String, _
        ByVal longitude As Double, ByVal latitude As Double, ByVal first As Long, ByVal last As Long, _
        ByVal options As Long, ByRef dates As TavrelAlmanacDate, ByVal dateCapacity As Long, _
        ByRef events As TavrelAlmanacEvent, ByVal eventCapacity As Long, ByRef eventCount As Long) As Long
    Private Declare PtrSafe Function tavrel32_almanac_status_text Lib "Tavrel32Almanac.dll" ( _
        ByVal status As Long) As LongPtr
    Private Declare PtrSafe Function tavrel32_almanac_layout Lib "Tavrel32Almanac.dll" ( _
        ByRef dateSize As Long, ByRef eventSize As Long) As Long
    Private Declare PtrSafe Function tavrel32_almanac_library_days Lib "Tavrel32Almanac.dll" ( _
        ByVal longitude As Double, ByVal latitude As Double, ByVal first As Long, ByVal last As Long, _
        ByRef days As TavrelLibraryDay, ByVal capacity As Long) As Long
    Private Declare PtrSafe Function lstrlenA Lib "kernel32" (ByVal text As LongPtr) As Long
    Private Declare PtrSafe Sub RtlMoveMemory Lib "kernel32" (ByRef destination As Any, _
        ByVal source As LongPtr, ByVal length As LongPtr)
#Else
    Private Declare Function tavrel32_almanac Lib "Tavrel32Almanac.dll" (ByVal zone As String, _
        ByVal longitude As Double, ByVal latitude As Double, ByVal first As Long, ByVal last As Long, _
        ByVal options As Long, ByRef dates As TavrelAlmanacDate, ByVal dateCapacity As Long, _
        ByRef events As TavrelAlmanacEvent, ByVal eventCapacity As Long, ByRef eventCount As Long) As Long
    Private Declare Function tavrel32_almanac_status_text Lib "Tavrel32Almanac.dll" ( _
        ByVal status As Long) As Long
    Private Declare Function tavrel32_almanac_layout Lib "Tavrel32Almanac.dll" ( _
        ByRef dateSize As Long, ByRef eventSize As Long) As Long
    Private Declare Function tavrel32_almanac_library_days Lib "Tavrel32Almanac.dll" ( _
        ByVal longitude As Double, ByVal latitude As Double, ByVal first As Long, ByVal last As Long, _
        ByRef days As TavrelLibraryDay, ByVal capacity As Long) As Long
    Private Declare Function lstrlenA Lib "kernel32" (ByVal text As Long) As Long
    Private Declare Sub RtlMoveMemory Lib "kernel32" (ByRef destination As Any, _
        ByVal source As Long, ByVal length As Long)
#End If

' The English sentence naming a status, copied from the DLL's static text into a String.
Public Function TavrelAlmanacStatusText(ByVal status As Long) As String
#If VBA7 Then
    Dim text As LongPtr
#Else
    Dim text As Long
#End If
    Dim length As Long, bytes() As Byte
    text = tavrel32_almanac_status_text(status)
    length = lstrlenA(text)
    If length = 0 Then Exit Function
    ReDim bytes(0 To length - 1)
    RtlMoveMemory bytes(0), text, length
    TavrelAlmanacStatusText = StrConv(bytes, vbUnicode)   ' the text is ASCII
End Function

' True when the DLL's structures are this module's Types: call it once after loading a new DLL.
Public Function TavrelAlmanacLayoutMatches() As Boolean
    Dim d As TavrelAlmanacDate, e As TavrelAlmanacEvent, dateSize As Long, eventSize As Long
    tavrel32_almanac_layout dateSize, eventSize
    TavrelAlmanacLayoutMatches = (dateSize = LenB(d) And eventSize = LenB(e))
End Function

' The almanac of the dates firstDate to lastDate (their times ignored) at a site (degrees, east
' and north positive) on a clock: fills dates(0 To n - 1) and events(0 To count - 1), each date's
' events at events(dates(i).firstEvent) onwards. Returns TAVREL32_ALMANAC_OK or a status
' (TavrelAlmanacStatusText names it); on any other status the arrays are left alone.
Public Function TavrelAlmanac(ByVal firstDate As Date, ByVal lastDate As Date, _
                              ByVal longitude As Double, ByVal latitude As Double, _
                              ByVal zone As String, ByVal options As Long, _
                              ByRef dates() As TavrelAlmanacDate, _
                              ByRef events() As TavrelAlmanacEvent) As Long
    Dim first As Long, last As Long, n As Long, count As Long, status As Long
    first = CLng(Fix(CDbl(firstDate)))   ' before 1899-12-30 a Date's time counts away from 0:
    last = CLng(Fix(CDbl(lastDate)))     ' -1.25 is 1899-12-29 06:00
    n = last - first + 1
    If n < 1 Or n > TAVREL32_ALMANAC_MAX_DATES Then
        TavrelAlmanac = IIf(n < 1, TAVREL32_ALMANAC_BAD_DATE, TAVREL32_ALMANAC_RANGE_TOO_LONG)
        Exit Function
    End If
    Dim d() As TavrelAlmanacDate, e() As TavrelAlmanacEvent
    ReDim d(0 To n - 1)
    ReDim e(0 To n * TAVREL32_ALMANAC_EVENTS_PER_DATE - 1)
    status = tavrel32_almanac(zone, longitude, latitude, first, last, options, _
                              d(0), n, e(0), n * TAVREL32_ALMANAC_EVENTS_PER_DATE, count)
    If status = TAVREL32_ALMANAC_OK Then
        If count > 0 Then ReDim Preserve e(0 To count - 1) Else Erase e
        dates = d
        events = e
    End If
    TavrelAlmanac = status
End Function

' The library's own UTC+9 days firstDate to lastDate at a site (0 is Greenwich or the equator,
' as in TavrelAlmanac), each as SYUTUBOTU gives it, with which way the Sun stayed on a day it
' failed (polar: TAVREL32_SUN_POLAR_DAY or _POLAR_NIGHT): days(0 .. n - 1). Returns the status.
Public Function TavrelLibraryDays(ByVal firstDate As Date, ByVal lastDate As Date, _
                                  ByVal longitude As Double, ByVal latitude As Double, _
                                  ByRef days() As TavrelLibraryDay) As Long
    Dim first As Long, last As Long, n As Long, status As Long
    first = CLng(Fix(CDbl(firstDate)))
    last = CLng(Fix(CDbl(lastDate)))
    n = last - first + 1
    If n < 1 Or n > TAVREL32_ALMANAC_MAX_DATES Then
        TavrelLibraryDays = IIf(n < 1, TAVREL32_ALMANAC_BAD_DATE, TAVREL32_ALMANAC_RANGE_TOO_LONG)
        Exit Function
    End If
    Dim d() As TavrelLibraryDay
    ReDim d(0 To n - 1)
    status = tavrel32_almanac_library_days(longitude, latitude, first, last, d(0), n)
    If status = TAVREL32_ALMANAC_OK Then days = d
    TavrelLibraryDays = status
End Function

' The clock time on date d of its first event of `kind`, as an Excel time (the event's local date
' and time less the date); #N/A when the date has none (a polar day or night, a Moon that does
' not rise), #VALUE! when the request is refused (an unknown zone, a coordinate out of range).
Private Function LocalEventTime(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                                ByVal zone As String, ByVal options As Long, ByVal kind As Long) As Variant
    Dim dates() As TavrelAlmanacDate, events() As TavrelAlmanacEvent, k As Long
    If TavrelAlmanac(d, d, longitude, latitude, zone, options, dates, events) <> TAVREL32_ALMANAC_OK Then
        LocalEventTime = CVErr(ErrValue)
        Exit Function
    End If
    For k = dates(0).firstEvent To dates(0).firstEvent + dates(0).eventCount - 1
        If events(k).kind = kind Then
            ' before 1899-12-30 local is the day less the time of day: the time is its distance
            LocalEventTime = CDate(Abs(events(k).local - dates(0).dateNumber))
            Exit Function
        End If
    Next k
    LocalEventTime = CVErr(ErrNA)
End Function

' In a worksheet cell, formatted as a time: =TAVRELSUNRISELOCAL(A2, -0.1276, 51.5072, "Europe/London").
' Without a zone, the computer's clock.
Public Function TavrelSunriseLocal(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                                   Optional ByVal zone As String = "") As Variant
    TavrelSunriseLocal = LocalEventTime(d, longitude, latitude, zone, 0, TAVREL32_EVENT_SUNRISE)
End Function

Public Function TavrelSunsetLocal(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                                  Optional ByVal zone As String = "") As Variant
    TavrelSunsetLocal = LocalEventTime(d, longitude, latitude, zone, 0, TAVREL32_EVENT_SUNSET)
End Function

' Civil dawn and dusk: the Sun's centre 6 degrees below the horizon.
Public Function TavrelDawnLocal(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                                Optional ByVal zone As String = "") As Variant
    TavrelDawnLocal = LocalEventTime(d, longitude, latitude, zone, TAVREL32_ALMANAC_TWILIGHTS, _
                                     TAVREL32_EVENT_CIVIL_DAWN)
End Function

Public Function TavrelDuskLocal(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                                Optional ByVal zone As String = "") As Variant
    TavrelDuskLocal = LocalEventTime(d, longitude, latitude, zone, TAVREL32_ALMANAC_TWILIGHTS, _
                                     TAVREL32_EVENT_CIVIL_DUSK)
End Function

Public Function TavrelMoonriseLocal(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                                    Optional ByVal zone As String = "") As Variant
    TavrelMoonriseLocal = LocalEventTime(d, longitude, latitude, zone, TAVREL32_ALMANAC_MOON, _
                                         TAVREL32_EVENT_MOONRISE)
End Function

Public Function TavrelMoonsetLocal(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                                   Optional ByVal zone As String = "") As Variant
    TavrelMoonsetLocal = LocalEventTime(d, longitude, latitude, zone, TAVREL32_ALMANAC_MOON, _
                                        TAVREL32_EVENT_MOONSET)
End Function
