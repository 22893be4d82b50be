// Prints the tags of every MP3 file in a folder and the folders below it,
// with one Tavrix control:
//   cscript //nologo tags.js FOLDER
// Files come in the order of their names, each folder's files before its
// folders. The control must be registered (see readme.txt).
var tagNames = ["none", "ID3v1", "ID3v2", "ID3v1 and ID3v2"];
var modeNames = ["stereo", "joint stereo", "dual channel", "mono"];

if (WScript.Arguments.length !== 1) {
    WScript.Echo("usage: cscript //nologo tags.js FOLDER");
    WScript.Quit(2);
}
var fso = new ActiveXObject("Scripting.FileSystemObject");
var shell = new ActiveXObject("Shell.Application");
var control = new ActiveXObject("KoratelTavrix3.Tavrix");
var root = fso.GetAbsolutePathName(WScript.Arguments(0));
walk(root);

// The names of a folder's files and of its folders, each sorted. The shell's
// view of the folder is a list by number that any JScript can walk; an
// Enumerator over the file system object's collections is refused by some
// script hosts.
function listing(path) {
    var items = shell.NameSpace(path).Items();
    var files = [], folders = [];
    for (var i = 0; i < items.Count; ++i) {
        var itemPath = items.Item(i).Path;
        if (fso.FolderExists(itemPath)) folders.push(fso.GetFileName(itemPath));
        else if (fso.FileExists(itemPath)) files.push(fso.GetFileName(itemPath));
    }
    return {files: files.sort(), folders: folders.sort()};
}

function walk(path) {
    var names = listing(path);
    for (var i = 0; i < names.files.length; ++i)
        if (fso.GetExtensionName(names.files[i]).toLowerCase() === "mp3") printTags(fso.BuildPath(path, names.files[i]));
    for (var j = 0; j < names.folders.length; ++j) walk(fso.BuildPath(path, names.folders[j]));
}

function printField(label, value) {
    if (value !== "") WScript.Echo("  " + label + ": " + value);
}

function printTags(path) {
    WScript.Echo(path.substring(root.length + 1));
    control.Filename = path;
    try {
        control.Read();
    } catch (e) {
        // The control's errors are its runtime error numbers in an HRESULT.
        WScript.Echo("  Error " + (e.number & 0xFFFF) + ": " + e.description);
        return;
    }
    WScript.Echo("  Tags: " + tagNames[control.HaveTag]);
    printField("Song", control.Song);
    printField("Artist", control.Artist);
    printField("Album", control.Album);
    printField("Year", control.Year);
    printField("Comment", control.Comment);
    if (control.Track > 0) printField("Track", String(control.Track));
    printField("Genre", control.Genre);
    var count = control.TextFrameNum();
    for (var i = 1; i <= count; ++i) {
        var name = control.TextFrameName(i);
        var text = control.TextFrame(i);
        // DecodeTCON empties the variable it is given; JScript hands it a copy.
        if (name === "TCON") text += " = " + control.DecodeTCON(text);
        printField(name, text);
    }
    if (control.Bitrate > 0)
        WScript.Echo("  Audio: MPEG " + control.MPEGVersion + " layer " + control.Layer + ", " + control.Bitrate +
                     " kbit/s, " + control.Frequency + " Hz, " + modeNames[control.Mode] + ", " + control.Length + " s");
}
