// The control from JScript under cscript: created by its program identifier
// with its events connected, it reads a file, reports a refused put and a
// missing file through Err, raises Error for an ID3v2.4 tag, and DecodeTCON
// empties the variable it is given.
//   cscript control_by_name.js FOLDER
var failures = 0;
function check(what, actual, expected) {
    if (actual !== expected) {
        WScript.Echo("FAIL " + what + ": " + actual + " instead of " + expected);
        ++failures;
    }
}
function errorOf(step) {
    try {
        step();
    } catch (e) {
        return { number: e.number & 0xFFFF, description: e.description };
    }
    return { number: 0, description: "" };
}

var folder = WScript.Arguments(0);
var events = [];
function control_Error(errNum) { events.push(errNum); }
// A host that connects no events (Wine's answers E_NOTIMPL) still gets the
// control; the event's checks then wait for a host that does.
var control, eventsConnected = true;
try {
    control = WScript.CreateObject("KoratelTavrix3.Tavrix", "control_");
} catch (e) {
    if (e.number !== -2147467263) throw e;
    eventsConnected = false;
    WScript.Echo("note: this script host connects no events");
    control = WScript.CreateObject("KoratelTavrix3.Tavrix");
}

control.Filename = folder + "\\tagged.mp3";
control.Read();
check("Artist", control.Artist, "Artist");
check("Genre", control.Genre, "Rock");
check("Track", control.Track, 7);
check("Frequency", control.Frequency, 44100);
check("HaveTag", control.HaveTag, 3);
check("Trim", control.Trim, true);
check("TextFrameNum", control.TextFrameNum(), 1);
check("TextFrameName", control.TextFrameName(1), "TCON");
check("DecodeTCON", control.DecodeTCON(control.TextFrame(1)), "RockGrunge");

var refused = errorOf(function () { control.Bitrate = 2; });
check("Bitrate put at run time", refused.number, 393);
control.Filename = folder + "\\missing.mp3";
var missing = errorOf(function () { control.Read(); });
check("Read of a missing file", missing.number, 53);
check("its description", missing.description, "File not found");

control.Filename = folder + "\\v24.mp3";
control.Read();
check("HaveTag of an ID3v2.4 file", control.HaveTag, 2);
if (eventsConnected) {
    check("Error events", events.length, 1);
    check("ErrNum", events[0], 100);
}

if (failures === 0) WScript.Echo("all checks passed");
WScript.Quit(failures);
