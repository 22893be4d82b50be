#include "control/tavrix.h"

#include <algorithm>
#include <string>

#include "control/member_table.h"
#include "genres/decode_tcon.h"
#include "pictures/apic_extraction.h"
#include "read/error_place.h"
#include "read/read_context.h"
#include "read/read_driver.h"
#include "write/save_tag.h"

namespace tavrix {

Tavrix::Tavrix(Platform& platform) : platform_(platform), s_(platform.pictureLoader.loadPicture(Text())) {
    Initialize();
}

void Tavrix::Initialize() { s_.GenreNames.fill(); }

void Tavrix::advise(TavrixEvents* sink) {
    if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Tavrix::unadvise(TavrixEvents* sink) { std::erase(sinks_, sink); }

void Tavrix::raiseErrorEvent(Integer code) {
    // Each handler gets its own copy; whatever it leaves there is ignored. A
    // handler may unadvise itself or another sink, and the host may free what
    // it unadvised, so walk a snapshot and call only the sinks still advised.
    const std::vector<TavrixEvents*> sinks = sinks_;
    for (TavrixEvents* sink : sinks) {
        if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) continue;
        Integer errNum = code;
        sink->Error(errNum);
    }
}

void Tavrix::Clear() { clearTagResults(s_); }

void Tavrix::Read() {
    Clear();
    // The file closes when this scope ends, on every path.
    const auto file = inContext([&] { return platform_.files.openForReading(s_.Filename); }, [&] {
        std::string context("Read: opening ");
        return context.append(quotedName(toUtf8(s_.Filename))).append(" for reading");
    });
    FileBlocks blocks(*file);
    ReadContext ctx{s_, blocks, [this](Integer code) { raiseErrorEvent(code); }, attachedPictureStep(s_, platform_)};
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
void Tavrix::put(Access rule, std::string_view name, T& member, const T& value) {
    checkAccess(rule);
    member = value;
    if (container_) container_->propertyChanged(ascii(name));
}

// Each put takes its rule from its row of the member table.
#define TAVRIX_PUT(Name, Type)                                                          \
    void Tavrix::put_##Name(Type v) {                                                   \
        static_assert(putAccess(#Name) != Access::None, "no put row for " #Name);       \
        put(putAccess(#Name), #Name, s_.Name, v);                                       \
    }

TAVRIX_PUT(Filename, const Text&)
TAVRIX_PUT(Trim, VBool)
TAVRIX_PUT(Artist, const Text&)
TAVRIX_PUT(Song, const Text&)
TAVRIX_PUT(Album, const Text&)
TAVRIX_PUT(Year, const Text&)
TAVRIX_PUT(Comment, const Text&)
TAVRIX_PUT(Track, Integer)
TAVRIX_PUT(PictureID, Integer)
TAVRIX_PUT(MPEGVersion, Integer)
TAVRIX_PUT(Layer, Integer)
TAVRIX_PUT(Bitrate, Integer)
TAVRIX_PUT(Frequency, Long)
TAVRIX_PUT(Mode, Long)
TAVRIX_PUT(Copyright, VBool)
TAVRIX_PUT(Original, VBool)
TAVRIX_PUT(PrivateBit, VBool)
TAVRIX_PUT(Emphasis, Long)
TAVRIX_PUT(HaveTag, Long)
TAVRIX_PUT(Length, Integer)
TAVRIX_PUT(PictureDescription, const Text&)

#undef TAVRIX_PUT

// A put as the others, that also forgets the genre byte without a name that
// Read found: the host's genre replaces it. Forgotten before the change
// notice, which may run host code that saves.
void Tavrix::put_Genre(const Text& v) {
    static_assert(putAccess("Genre") != Access::None, "no put row for Genre");
    checkAccess(putAccess("Genre"));
    s_.unnamedGenreByte.reset();
    s_.Genre = v;
    if (container_) container_->propertyChanged(u"Genre");
}

// --- Pictures ----------------------------------------------------------------

PictureRef Tavrix::get_Picture() const { return pictureSlot(s_, s_.PictureID).picture; }

Text Tavrix::get_PictureDescription() const { return pictureSlot(s_, s_.PictureID).description; }

// Accepted and kept nowhere: the slots are filled only by Read.
void Tavrix::putref_Picture(const PictureRef&) {}

}  // namespace tavrix
