' A file whose cover is of a type that no loader takes ("image/webp"), read
' from a script host on a display, as a script that walks someone's music
' reads it: Read tells of the cover where no one need look and goes on to
' the end. A window would wait here for a click that never comes.
'   cscript webp_cover.vbs FOLDER
Option Explicit
Dim control, failures
Set control = CreateObject("KoratelTavrix3.Tavrix")
control.Filename = WScript.Arguments(0) & "\webp-cover.mp3"
control.Read
failures = 0
control.PictureID = 3
If control.PictureDescription <> "" Or control.Picture.Type <> 0 Then
    WScript.Echo "FAIL the slot of the cover changed"
    failures = failures + 1
End If
If control.Song <> "Webp cover" Then
    WScript.Echo "FAIL Read stopped before the ID3v1 tag: Song is """ & control.Song & """"
    failures = failures + 1
End If
If failures = 0 Then WScript.Echo "all checks passed"
WScript.Quit failures
