' The control from VBScript under cscript: created by its program identifier
' with its events connected, it reads a file, reports failing members through
' Err, raises Error for an ID3v2.4 tag, and DecodeTCON empties the variable
' passed to it by reference.
'   cscript control_by_name.vbs FOLDER
Option Explicit
Dim failures, folder, control, errorEvents, lastErrNum, text, decoded, eventsConnected
failures = 0
errorEvents = 0
lastErrNum = 0

Sub Check(what, actual, expected)
    If actual <> expected Then
        WScript.Echo "FAIL " & what & ": " & actual & " instead of " & expected
        failures = failures + 1
    End If
End Sub

Sub control_Error(ErrNum)
    errorEvents = errorEvents + 1
    lastErrNum = ErrNum
End Sub

folder = WScript.Arguments(0)
' A host that connects no events (Wine's answers E_NOTIMPL, which VBScript
' reports as 445) still gets the control; the event's checks then wait for
' a host that does.
eventsConnected = True
On Error Resume Next
Set control = WScript.CreateObject("KoratelTavrix3.Tavrix", "control_")
If Err.Number = 445 Or Err.Number = &H80004001 Then
    Err.Clear
    eventsConnected = False
    WScript.Echo "note: this script host connects no events"
    Set control = WScript.CreateObject("KoratelTavrix3.Tavrix")
End If
On Error GoTo 0

control.Filename = folder & "\tagged.mp3"
control.Read
Check "Artist", control.Artist, "Artist"
Check "Song", control.Song, "Song"
Check "Track", control.Track, 7
Check "Bitrate", control.Bitrate, 128
Check "Mode", control.Mode, 1
Check "TextFrame", control.TextFrame(1), "(17)(6)"

text = "(17)(6)"
decoded = control.DecodeTCON(text)
Check "DecodeTCON", decoded, "RockGrunge"
Check "the variable after DecodeTCON", text, ""

On Error Resume Next
control.Song = "A new song"
Check "Song put at run time", Err.Number, 0
Check "Song", control.Song, "A new song"
Err.Clear
control.Layer = 1
Check "Layer put at run time", Err.Number, 393
Err.Clear
control.Filename = folder & "\missing.mp3"
control.Read
Check "Read of a missing file", Err.Number, 53
Check "its description", Err.Description, "File not found"
Check "its source", Err.Source, "KoratelTavrix3.Tavrix"
Err.Clear
text = "(256)"
decoded = control.DecodeTCON(text)
Check "DecodeTCON of (256)", Err.Number, 9
Err.Clear
On Error GoTo 0

control.Filename = folder & "\v24.mp3"
control.Read
Check "HaveTag of an ID3v2.4 file", control.HaveTag, 2
If eventsConnected Then
    Check "Error events", errorEvents, 1
    Check "ErrNum", lastErrNum, 100
End If

If failures = 0 Then WScript.Echo "all checks passed"
WScript.Quit failures
