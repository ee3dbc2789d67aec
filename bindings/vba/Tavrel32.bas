Attribute VB_Name = "Tavrel32"
' Tavrel32 for VBA (Excel, Access; 32- and 64-bit Office) and VB6: the Moon's age and the times of
' sunrise and sunset for one day at one site, as clock times of UTC+9 whatever the site.
' Import with File > Import File. Tavrel32.dll must match Office's bitness (x86 for 32-bit Office,
' x64 for 64-bit Office) and lie beside the workbook's program or on the PATH.
Option Explicit

#If VBA7 Then
    Private Declare PtrSafe Function SYUTUBOTU Lib "Tavrel32.dll" (ByVal d As Date, _
        ByVal longitude As Double, ByVal latitude As Double, ByRef moonAge As Double, _
        ByRef sunrise As Double, ByRef sunset As Double) As Long
#Else
    Private Declare Function SYUTUBOTU Lib "Tavrel32.dll" (ByVal d As Date, _
        ByVal longitude As Double, ByVal latitude As Double, ByRef moonAge As Double, _
        ByRef sunrise As Double, ByRef sunset As Double) As Long
#End If

' The UTC+9 date and time of a clock time (hours + minutes/100) on the day d. A clock time above
' 24 or below 0 falls on the next or previous day: 26.04 on 1900-02-12 is 1900-02-13 02:04.
Public Function ClockTimeToDate(ByVal d As Date, ByVal clockTime As Double) As Date
    Dim hours As Long, minutes As Long
    hours = Fix(clockTime)                            ' hours and minutes share the sign
    minutes = CLng((clockTime - hours) * 100)
    ClockTimeToDate = DateAdd("n", hours * 60 + minutes, DateValue(d))
End Function

' The Moon's age, sunrise and sunset on day d at a site (degrees, east and north positive; 0
' takes the default site's value). Returns False on a polar day or night, when moonAge is still
' set and sunrise and sunset are left alone.
Public Function TavrelDay(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double, _
                          ByRef moonAge As Double, ByRef sunrise As Date, ByRef sunset As Date) As Boolean
    Dim rise As Double, sset As Double
    If SYUTUBOTU(DateValue(d), longitude, latitude, moonAge, rise, sset) = 1 Then
        sunrise = ClockTimeToDate(d, rise)
        sunset = ClockTimeToDate(d, sset)
        TavrelDay = True
    End If
End Function

' In a worksheet cell: =TAVRELSUNRISE(A2, 139.6917, 35.6895), formatted as a time.
Public Function TavrelSunrise(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double) As Variant
    Dim age As Double, rise As Date, sset As Date
    If TavrelDay(d, longitude, latitude, age, rise, sset) Then TavrelSunrise = rise Else TavrelSunrise = CVErr(2042)
End Function

Public Function TavrelSunset(ByVal d As Date, ByVal longitude As Double, ByVal latitude As Double) As Variant
    Dim age As Double, rise As Date, sset As Date
    If TavrelDay(d, longitude, latitude, age, rise, sset) Then TavrelSunset = sset Else TavrelSunset = CVErr(2042)
End Function
