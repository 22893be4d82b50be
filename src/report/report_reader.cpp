/*
 * Turns one file into a FileReport by driving a control through its members and copying out what
 * they give. The state between reads lies in Parts: one control for each way of reading pictures,
 * made on first use and used again later, with one container, one event recorder and one recording
 * UI shared among them. Because the recorders are shared, read empties them before it runs Read,
 * then collects properties, frame lists, pictures, notices and events. A runtime error from Read
 * goes into the report, and the collecting still goes on.
 */
#include "report/report_reader.h"

#include <array>
#include <optional>

#include "control/member_table.h"
#include "control/tavrix.h"
#include "report/picture_platforms.h"
#include "report/report_fields.h"
#include "report/run_time_host.h"
#include "report/stop_reason.h"
#include "report/stored_pictures.h"

namespace tavrix {

namespace {

// The report's properties are the member table's report places, in order,
// and its lists the member table's frame lists.
consteval bool propertiesFollowTheReportPlaces() {
    std::size_t places = 0;
    for (const Member& m : kMembers) places += m.reportOrder > 0 ? 1 : 0;
    if (places != kReportProperties.size()) return false;
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const Member& m = kMembers[i];
        // reportOrder counts from 1 and 0 or less means no place in the report, so the member with
        // order 3 must carry the key of kReportProperties[2].
        if (m.reportOrder > 0 && kReportProperties[static_cast<std::size_t>(m.reportOrder) - 1].key != m.name)
            return false;
    }
    return true;
}

// readFrameLists pairs the two tables by index alone, so a list moved in one table only would put
// its frames under another list's key.
consteval bool listsFollowTheFrameLists() {
    if (kReportLists.size() != kFrameLists.size()) return false;
    for (std::size_t i = 0; i < kFrameLists.size(); ++i)
        if (kReportLists[i].key != kFrameLists[i].list) return false;
    return true;
}

static_assert(propertiesFollowTheReportPlaces(), "the report's properties are the member table's report places");
static_assert(listsFollowTheFrameLists(), "the report's lists are the member table's frame lists");

// The property get of each report property, at its place.
constexpr auto kPropertyGets = []() consteval {
    // Looked up by name at compile time, so a read goes straight to the slot. The kind is part of
    // the lookup because the get is the one wanted here.
    std::array<std::size_t, kReportProperties.size()> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = memberSlot(kReportProperties[i].key, MemberKind::PropertyGet);
    return slots;
}();

constexpr Integer kLastSlot = kPictureSlotCount - 1;

// Records the notices for the report, and shows them as the
// platform's user interface does where the host wants them shown.
class RecordingUI final : public HostUI {
public:
    RecordingUI(HostUI& ui, bool shown) : ui_(ui), shown_(shown) {}
    void notice(const Text& text) override {
        // Recorded whether or not it is shown, and before it is shown, so the report has the
        // notice even when the user interface is left out.
        messages.push_back(toUtf8(text));
        if (shown_) ui_.notice(text);
    }
    void doEvents() override { ui_.doEvents(); }
    void showModal(const AboutForm& form) override { ui_.showModal(form); }

    std::vector<std::string> messages;

private:
    HostUI& ui_;
    const bool shown_;
};

// The first member pointer that is set in the row decides the field: text, then number, then
// boolean. A value of another type than the row expects leaves the field as it was. Integer and
// Long both go into the one number field, and any boolean value other than VFalse counts as true.
void store(FileReport& report, const ReportProperty& property, const Variant& value) {
    if (property.text) {
        if (const auto* t = std::get_if<Text>(&value)) report.*property.text = toUtf8(*t);
    } else if (property.number) {
        if (const auto* i = std::get_if<Integer>(&value)) report.*property.number = *i;
        if (const auto* l = std::get_if<Long>(&value)) report.*property.number = *l;
    } else if (const auto* b = std::get_if<VariantBool>(&value)) {
        report.*property.boolean = b->value != VFalse;
    }
}

void readProperties(FileReport& report, Tavrix& c) {
    for (std::size_t i = 0; i < kReportProperties.size(); ++i)
        store(report, kReportProperties[i], kMembers[kPropertyGets[i]].call(c, {}));
}

void readFrameLists(FileReport& report, Tavrix& c) {
    for (std::size_t i = 0; i < kFrameLists.size(); ++i) {
        const FrameListRow& list = kFrameLists[i];
        std::vector<ReportFrame>& entries = report.*kReportLists[i].entries;
        Integer count = 0;
        try {
            count = (c.*list.countOf)();
        } catch (const RuntimeError&) {
            // A control that never read has no lists at all.
        }
        // The count is signed, and a negative one turned into size_t would ask for an enormous
        // reservation, so it is held at 0 or more.
        entries.reserve(static_cast<std::size_t>(std::max<Integer>(count, 0)));
        // Entry 0 is the empty one every list starts with, so reading begins at 1. The test n > 0
        // ends the loop at the largest count: after 32767 a 16-bit n wraps to -32768, which is
        // still <= count.
        for (Integer n = 1; n <= count && n > 0; ++n) {
            ReportFrame& entry = entries.emplace_back();
            entry.label = toUtf8((c.*list.labelOf)(n));
            entry.value = toUtf8((c.*list.valueOf)(n));
        }
    }
    report.mcdi = toUtf8(c.MCDI());
}

// The slots 0 to 20 that hold a picture or a description, read through
// PictureID, Picture and PictureDescription; with stored pictures, also the
// slots whose APIC frame the tag has. PictureID is put back afterwards.
void readPictures(FileReport& report, Tavrix& c, const std::vector<StoredPicture>* stored) {
    const Integer selected = c.get_PictureID();
    for (Integer slot = 0; slot <= kLastSlot; ++slot) {
        // Picture and PictureDescription answer for the slot that PictureID selects, so this must
        // come before both gets.
        c.put_PictureID(slot);
        const PictureRef picture = c.get_Picture();
        const Text description = c.get_PictureDescription();
        const bool filled = picture && !picture->isEmpty();
        // Points into the caller's vector, which stays unchanged during the loop.
        const StoredPicture* frame = nullptr;
        if (stored)
            for (const StoredPicture& s : *stored)
                if (s.pictureType == slot) frame = &s;  // a later picture of a type replaces the earlier
        // A slot whose APIC frame is stored gets an entry even if the control holds no picture
        // there; that entry then has the MIME type and data but no type, width or height set.
        if (!filled && description.empty() && !frame) continue;
        ReportPicture& entry = report.pictures.emplace_back();
        entry.pictureId = slot;
        entry.description = toUtf8(description);
        if (filled) {
            entry.type = static_cast<std::int32_t>(picture->kind());
            entry.width = picture->widthPixels();
            entry.height = picture->heightPixels();
        }
        // Without stored pictures these two fields are not touched. With them, a slot that has no
        // frame gets an empty MIME type and empty data.
        if (stored) {
            entry.mimeType = frame ? frame->mimeType : std::string();
            entry.data = frame ? frame->data : std::vector<std::uint8_t>();
        }
    }
    c.put_PictureID(selected);
}

}  // namespace

// Takes one character per round: the lead byte gives the length and the top bits, and each
// following byte adds six more. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9. The
// finished code point is then checked against its length, so E0 80 80 (value 0) and ED A0 80
// (0xD800) are refused. Empty text passes.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, cp = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before its missing bytes
        // would be read.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The order of the fields matters: the loaders, components and platforms are built from fields
// declared above them, and the controls, declared after all of these, are destroyed before them.
struct ReportReader::Parts {
    Parts(Platform& base, bool noticesShown)
        : ui(base.ui, noticesShown),
          headerFiles(true),
          noneFiles(false),
          headerLoader(headerFiles, PictureReading::Header),
          noneLoader(noneFiles, PictureReading::None),
          headerComponents(base.components, headerFiles, PictureReading::Header),
          noneComponents(base.components, noneFiles, PictureReading::None),
          platforms{Platform{base.files, base.tempFiles, base.pictureLoader, base.components, ui, base.urls},
                    Platform{base.files, headerFiles, headerLoader, headerComponents, ui, base.urls},
                    Platform{base.files, noneFiles, noneLoader, noneComponents, ui, base.urls}} {}

    ~Parts() {
        // Only the controls that a read asked for exist. Each is detached from the sink and the
        // container while both are still alive.
        for (auto& control : controls)
            if (control) {
                control->unadvise(&events);
                control->setContainer(nullptr);
            }
    }

    static std::size_t indexOf(PictureReading pictures) { return static_cast<std::size_t>(pictures); }

    // Makes the control on the first call for this way of reading and returns the same one
    // afterwards, so its address stays good for last.
    Tavrix& control(PictureReading pictures) {
        std::optional<Tavrix>& control = controls[indexOf(pictures)];
        if (!control) {
            control.emplace(platforms[indexOf(pictures)]);
            control->setContainer(&container);
            control->advise(&events);
        }
        return *control;
    }

    RecordingUI ui;
    MemoryPictureFiles headerFiles;
    MemoryPictureFiles noneFiles;
    HeaderPictureLoader headerLoader;
    HeaderPictureLoader noneLoader;
    HeaderPictureComponents headerComponents;
    HeaderPictureComponents noneComponents;
    // The first entry keeps the base platform's own temporary files, loader and components, while
    // the other two replace them with the in-memory ones. All three give notices to the recording
    // UI.
    std::array<Platform, 3> platforms;  // by PictureReading
    // The container and the sink outlive the controls' use of them.
    RunTimeContainer container;
    EventRecorder events;
    std::array<std::optional<Tavrix>, 3> controls;
    // Points into controls and owns nothing.
    Tavrix* last = nullptr;
};

ReportReader::ReportReader(Platform& platform, Notices notices)
    : parts_(std::make_unique<Parts>(platform, notices == Notices::AlsoShown)) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
ReportReader::~ReportReader() = default;

Tavrix* ReportReader::lastControl() { return parts_->last; }

Platform& ReportReader::platformFor(PictureReading pictures) { return parts_->platforms[Parts::indexOf(pictures)]; }

FileReport ReportReader::read(const Text& filename, const ReadChoices& choices,
                              std::optional<std::string_view> nameBytes) {
    Parts& p = *parts_;
    Tavrix& c = p.control(choices.pictures);
    // Set before Read runs, so lastControl gives this control even when Read fails.
    p.last = &c;
    p.events.errors.clear();
    p.ui.messages.clear();
    p.headerFiles.startRead();
    p.noneFiles.startRead();
    // The creation-time defaults and the Clear that begins every Read leave
    // the control as a new one would be.
    c.InitProperties();
    // Put after InitProperties, whose defaults would otherwise replace the caller's choice.
    c.put_Trim(toVBool(choices.trim));
    c.put_Filename(filename);

    FileReport report;
    try {
        c.Read();
    } catch (const RuntimeError& e) {
        report.error = ReportError{e.number(), e.description(), e.detail()};
    }
    readProperties(report, c);
    if (nameBytes && !isUtf8(*nameBytes)) report.filenameBytes.emplace(*nameBytes);
    readFrameLists(report, c);
    // No value means that picture data was not asked for; an empty vector means it was asked for
    // and there is none. readPictures sees the first as a null pointer.
    std::optional<std::vector<StoredPicture>> stored;
    if (choices.pictureData) {
        try {
            stored = storedPictures(c.platform().files, c.get_Filename());
        } catch (const RuntimeError&) {
            // A file that Read could not go through has no pictures to give.
            stored.emplace();
        }
    }
    readPictures(report, c, stored ? &*stored : nullptr);
    // Taken after the properties, lists and pictures are read, so notices given during those gets
    // are included. The clear leaves the moved-from vector in a known state for the next read.
    report.messages = std::move(p.ui.messages);
    p.ui.messages.clear();
    // Copied rather than moved, because stopReason still needs the recorded codes below.
    report.events.assign(p.events.errors.begin(), p.events.errors.end());
    // Asked only when Read ended without an error; a failed Read already has its explanation in
    // report.error.
    if (!report.error)
        if (const auto reason = stopReason(c.platform().files, c.get_Filename(), p.events.errors))
            report.stopped = *reason + "; its frames were not read";
    return report;
}

}  // namespace tavrix
