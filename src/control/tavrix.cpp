#include "control/tavrix.h"

#include <algorithm>

#include "frames/decode_tcon.h"
#include "read/read_context.h"
#include "read/read_driver.h"
#include "write/save_tag.h"

namespace tavrix {

Tavrix::Tavrix(Platform& platform) : platform_(platform) { Initialize(); }

void Tavrix::Initialize() { s_.GenreNames.fill(); }

void Tavrix::InitProperties() { applyCreationDefaults(s_, platform_.pictureLoader.loadPicture(Text())); }

void Tavrix::advise(TavrixEvents* sink) {
    if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Tavrix::unadvise(TavrixEvents* sink) { std::erase(sinks_, sink); }

void Tavrix::raiseErrorEvent(Integer code) {
    // Each handler gets its own copy; whatever it leaves there is ignored. A
    // handler may unadvise itself, so walk a snapshot.
    const std::vector<TavrixEvents*> sinks = sinks_;
    for (TavrixEvents* sink : sinks) {
        Integer errNum = code;
        sink->Error(errNum);
    }
}

void Tavrix::Clear() { clearTagResults(s_); }

void Tavrix::Read() {
    Clear();
    // The file closes when this scope ends, on every path.
    const auto file = platform_.files.openForReading(s_.Filename);
    FileBlocks blocks(*file);
    ReadContext ctx{s_, blocks, platform_, [this](Integer code) { raiseErrorEvent(code); }};
    readAllPhases(ctx);
}

void Tavrix::Save() { saveTag(s_, platform_.files); }

Text Tavrix::DecodeTCON(Text& text) { return decodeTcon(s_.GenreNames, text); }

// --- Property puts ---------------------------------------------------------

void Tavrix::checkAccess(Access rule) {
    if (rule == Access::Always) return;
    const bool runTime = container_ ? container_->userMode() : true;
    if (!runTime) raise(err::SetNotSupportedAtRuntime);
    if (rule == Access::ReadOnly) raise(err::GetNotSupportedAtRuntime);
}

template <class T>
void Tavrix::put(Access rule, T& member, const T& value, const char* name) {
    checkAccess(rule);
    member = value;
    if (container_) container_->propertyChanged(ascii(name));
}

void Tavrix::put_Filename(const Text& v) { put(Access::Always, s_.Filename, v, "Filename"); }
void Tavrix::put_Trim(VBool v) { put(Access::Always, s_.Trim, v, "Trim"); }
void Tavrix::put_Artist(const Text& v) { put(Access::RunTimeOnly, s_.Artist, v, "Artist"); }
void Tavrix::put_Song(const Text& v) { put(Access::RunTimeOnly, s_.Song, v, "Song"); }
void Tavrix::put_Album(const Text& v) { put(Access::RunTimeOnly, s_.Album, v, "Album"); }
void Tavrix::put_Year(const Text& v) { put(Access::RunTimeOnly, s_.Year, v, "Year"); }
void Tavrix::put_Comment(const Text& v) { put(Access::RunTimeOnly, s_.Comment, v, "Comment"); }
void Tavrix::put_Genre(const Text& v) { put(Access::RunTimeOnly, s_.Genre, v, "Genre"); }
void Tavrix::put_Track(Integer v) { put(Access::RunTimeOnly, s_.Track, v, "Track"); }
void Tavrix::put_PictureID(Integer v) { put(Access::RunTimeOnly, s_.PictureID, v, "PictureID"); }
void Tavrix::put_MPEGVersion(Integer v) { put(Access::ReadOnly, s_.MPEGVersion, v, "MPEGVersion"); }
void Tavrix::put_Layer(Integer v) { put(Access::ReadOnly, s_.Layer, v, "Layer"); }
void Tavrix::put_Bitrate(Integer v) { put(Access::ReadOnly, s_.Bitrate, v, "Bitrate"); }
void Tavrix::put_Frequency(Long v) { put(Access::ReadOnly, s_.Frequency, v, "Frequency"); }
void Tavrix::put_Mode(Long v) { put(Access::ReadOnly, s_.Mode, v, "Mode"); }
void Tavrix::put_Copyright(VBool v) { put(Access::ReadOnly, s_.Copyright, v, "Copyright"); }
void Tavrix::put_Original(VBool v) { put(Access::ReadOnly, s_.Original, v, "Original"); }
void Tavrix::put_PrivateBit(VBool v) { put(Access::ReadOnly, s_.PrivateBit, v, "PrivateBit"); }
void Tavrix::put_Emphasis(Long v) { put(Access::ReadOnly, s_.Emphasis, v, "Emphasis"); }
void Tavrix::put_HaveTag(Long v) { put(Access::ReadOnly, s_.HaveTag, v, "HaveTag"); }
void Tavrix::put_Length(Integer v) { put(Access::ReadOnly, s_.Length, v, "Length"); }
void Tavrix::put_PictureDescription(const Text& v) {
    put(Access::ReadOnly, s_.PictureDescription, v, "PictureDescription");
}

}  // namespace tavrix
