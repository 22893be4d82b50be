' Prints the tags of every MP3 file in a folder and the folders below it,
' with one Tavrix control:
'   cscript //nologo tags.vbs FOLDER
' Files come in the order of their names, each folder's files before its
' folders. The control must be registered (see readme.txt).
Option Explicit

Dim fso, control, root
If WScript.Arguments.Count <> 1 Then
    WScript.Echo "usage: cscript //nologo tags.vbs FOLDER"
    WScript.Quit 2
End If
Set fso = CreateObject("Scripting.FileSystemObject")
Set control = CreateObject("KoratelTavrix3.Tavrix")
root = fso.GetAbsolutePathName(WScript.Arguments(0))
Walk fso.GetFolder(root)

Sub Walk(folder)
    Dim name
    For Each name In SortedNames(folder.Files)
        If LCase(fso.GetExtensionName(name)) = "mp3" Then PrintTags fso.BuildPath(folder.Path, name)
    Next
    For Each name In SortedNames(folder.SubFolders)
        Walk fso.GetFolder(fso.BuildPath(folder.Path, name))
    Next
End Sub

Sub PrintTags(path)
    Dim i, name, text, genres
    WScript.Echo Mid(path, Len(root) + 2)
    control.Filename = path
    On Error Resume Next
    control.Read
    If Err.Number <> 0 Then
        WScript.Echo "  Error " & Err.Number & ": " & Err.Description
        Err.Clear
        Exit Sub
    End If
    On Error GoTo 0

    WScript.Echo "  Tags: " & TagNames(control.HaveTag)
    PrintField "Song", control.Song
    PrintField "Artist", control.Artist
    PrintField "Album", control.Album
    PrintField "Year", control.Year
    PrintField "Comment", control.Comment
    If control.Track > 0 Then PrintField "Track", control.Track
    PrintField "Genre", control.Genre
    For i = 1 To control.TextFrameNum
        name = control.TextFrameName(i)
        text = control.TextFrame(i)
        If name = "TCON" Then
            ' DecodeTCON empties the variable it is given: hand it a copy.
            genres = text
            text = text & " = " & control.DecodeTCON(genres)
        End If
        PrintField name, text
    Next
    If control.Bitrate > 0 Then
        WScript.Echo "  Audio: MPEG " & control.MPEGVersion & " layer " & control.Layer & ", " & _
            control.Bitrate & " kbit/s, " & control.Frequency & " Hz, " & ModeName(control.Mode) & ", " & _
            control.Length & " s"
    End If
End Sub

Sub PrintField(label, value)
    If value <> "" Then WScript.Echo "  " & label & ": " & value
End Sub

Function TagNames(haveTag)
    Dim names
    names = Array("none", "ID3v1", "ID3v2", "ID3v1 and ID3v2")
    TagNames = names(haveTag)
End Function

Function ModeName(mode)
    Dim names
    names = Array("stereo", "joint stereo", "dual channel", "mono")
    ModeName = names(mode)
End Function

' The names of a folder's files or folders, sorted. They go through one
' string, as no file name holds a "|".
Function SortedNames(items)
    Dim item, list, names, i, j, name
    list = ""
    For Each item In items
        If list <> "" Then list = list & "|"
        list = list & item.Name
    Next
    If list = "" Then
        SortedNames = Array()
        Exit Function
    End If
    names = Split(list, "|")
    ' Insertion: the names are few.
    For i = 1 To UBound(names)
        name = names(i)
        j = i
        Do While j > 0
            If names(j - 1) <= name Then Exit Do
            names(j) = names(j - 1)
            j = j - 1
        Loop
        names(j) = name
    Next
    SortedNames = names
End Function
