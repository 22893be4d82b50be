/*
 * Fills one slot with the picture held in a temporary file. The image type picks the route: the
 * platform loader, whose errors go on to the caller, the outside decoder, whose failures end here,
 * or a notice that touches no slot. Both loaders find their slot through one range check and store
 * a picture only after the load has returned, so a failed load leaves the slot's former picture.
 */
#include "pictures/slot_loading.h"

#include <exception>
#include <string>

#include "state/tavrix_state.h"
#include "pictures/image_types.h"
#include "pictures/picture_decoder.h"
#include "pictures/temporary_file.h"
#include "platform/platform.h"
#include "read/error_place.h"

namespace tavrix {

namespace {
// The slot of a picture type read from a file; error 340 names the type.
PictureSlot& slotForType(TavrixState& state, Integer pictureType) {
    // Checked before the lookup, so that pictureSlot is reached only with a type from 0 to
    // kPictureSlotCount - 1.
    if (pictureType < 0 || pictureType >= kPictureSlotCount) {
        std::string detail("picture slots: expected a picture type of 0 to ");
        detail.append(std::to_string(kPictureSlotCount - 1)).append(", found ").append(std::to_string(pictureType));
        raise(err::ControlArrayElementMissing, std::move(detail));
    }
    return pictureSlot(state, pictureType);
}
}  // namespace

Text unloadedPictureNotice(const PictureFrame& frame) {
    Text notice = ascii("APIC frame at byte " + std::to_string(frame.headerOffset) + ": image type \"");
    notice.append(frame.mimeType).append(u"\" is not one this control loads");
    return notice;
}

void LoadSlotPicture(TavrixState& state, Platform& platform, TemporaryFile& file, Integer pictureType,
                     const Text& description, const Text& imageType, const PictureFrame& frame) {
    switch (routeForImageType(imageType)) {
        case PictureRoute::StandardLoader:
            LoadStandardPicture(state, platform, file.path(), pictureType, description, frame);
            break;
        case PictureRoute::Decoder:
            LoadDecoderPicture(state, platform, file.path(), pictureType, description);
            break;
        case PictureRoute::Notice:
            // Never a window: a Read waits for no one.
            platform.ui.notice(unloadedPictureNotice(frame));
            break;
    }
    // The loaders get only the path, so the file has to stay until they have returned.
    file.remove();
}

void LoadStandardPicture(TavrixState& state, Platform& platform, const Text& path, Integer pictureType,
                         const Text& description, const PictureFrame& frame) {
    // Looked up first: a type out of range raises 340 before the loader runs or a description
    // changes.
    PictureSlot& slot = slotForType(state, pictureType);
    slot.description = description;
    slot.picture = inContext([&] { return platform.pictureLoader.loadPicture(path); }, [&] {
        std::string context("picture slots, slot ");
        context.append(std::to_string(pictureType)).append(": loading image type ");
        return context.append(quotedName(toUtf8(frame.mimeType))).append(" with the platform picture loader");
    });
}

void LoadDecoderPicture(TavrixState& state, Platform& platform, const Text& path,
                        Integer pictureType, const Text& description) {
    try {
        auto object = platform.components.createObject(Text(kPictureDecoderProgId));
        auto* decoder = dynamic_cast<PictureDecoderObject*>(object.get());
        // A null object and one without this interface both give a null decoder, and the raise
        // ends in the catch below.
        if (!decoder) raise(err::NoSuchMember);
        // The decoder gets a copy: whatever it leaves in its argument must not
        // change which file is removed afterwards.
        Text argument = path;
        PictureRef picture = decoder->LoadPicture(argument);
        // No object counts as a failure, so the slot keeps its picture instead of taking a null
        // reference.
        if (!picture) raise(err::InvalidPicture);
        slotForType(state, pictureType).picture = std::move(picture);
        platform.ui.doEvents();
        object.reset();
        slotForType(state, pictureType).description = description;
    } catch (const std::exception&) {
        // Runs outside the try: for a type out of range the lookup raises 340 again, and this time
        // it reaches the caller.
        slotForType(state, pictureType).description = description;
    }
}

}  // namespace tavrix
