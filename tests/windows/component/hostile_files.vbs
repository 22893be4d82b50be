' Every hostile file of FOLDER\hostile read by the control from VBScript, as
' a script that walks someone's folder of music reads them: each Read ends
' in a result or a numbered error, never in the end of the script host, and
' where FOLDER\hostile-expected.txt names the outcome ("name number" a
' line), in that one.
'   cscript hostile_files.vbs FOLDER
Option Explicit
Dim fso, folder, control, file, failures, count, numbered, expected, line, fields, number, allowed
Set fso = CreateObject("Scripting.FileSystemObject")
folder = WScript.Arguments(0)
failures = 0
count = 0
numbered = 0

Set expected = CreateObject("Scripting.Dictionary")
Set file = fso.OpenTextFile(folder & "\hostile-expected.txt", 1)
Do While Not file.AtEndOfStream
    line = file.ReadLine
    fields = Split(line, " ")
    If UBound(fields) = 1 Then expected.Add fields(0), CLng(fields(1))
Loop
file.Close

allowed = " 0 5 6 53 62 63 340 481 "
Set control = CreateObject("KoratelTavrix3.Tavrix")
For Each file In fso.GetFolder(folder & "\hostile").Files
    count = count + 1
    control.Filename = file.Path
    On Error Resume Next
    control.Read
    number = Err.Number
    Err.Clear
    On Error GoTo 0
    If number <> 0 Then numbered = numbered + 1
    If InStr(allowed, " " & number & " ") = 0 Then
        WScript.Echo "FAIL " & file.Name & ": error " & number & ", which Read does not raise"
        failures = failures + 1
    ElseIf expected.Exists(file.Name) Then
        If expected(file.Name) <> number Then
            WScript.Echo "FAIL " & file.Name & ": error " & number & " instead of " & expected(file.Name)
            failures = failures + 1
        End If
    End If
Next
If count < 100 Then
    WScript.Echo "FAIL only " & count & " files in " & folder & "\hostile"
    failures = failures + 1
End If
WScript.Echo count & " files read, " & numbered & " of them ended in a numbered error"
' The launcher reads the peak memory while the script waits here (this
' script host has no WScript.Sleep).
Dim waitFrom
waitFrom = Timer
Do While Timer >= waitFrom And Timer < waitFrom + 0.2
Loop
If failures = 0 Then WScript.Echo "all checks passed"
WScript.Quit failures
