#include "pictures/slot_loading.h"

#include <exception>

#include "state/tavrix_state.h"
#include "pictures/image_types.h"
#include "pictures/picture_decoder.h"
#include "pictures/temporary_file.h"
#include "platform/platform.h"

namespace tavrix {

void LoadSlotPicture(TavrixState& state, Platform& platform, TemporaryFile& file,
                     Integer pictureType, const Text& description, const Text& imageType) {
    switch (routeForImageType(imageType)) {
        case PictureRoute::StandardLoader:
            LoadStandardPicture(state, platform, file.path(), pictureType, description);
            break;
        case PictureRoute::Decoder:
            LoadDecoderPicture(state, platform, file.path(), pictureType, description);
            break;
        case PictureRoute::MessageBox:
            platform.ui.messageBox(file.path());
            break;
    }
    file.remove();
}

void LoadStandardPicture(TavrixState& state, Platform& platform, const Text& path,
                         Integer pictureType, const Text& description) {
    PictureSlot& slot = pictureSlot(state, pictureType);
    slot.description = description;
    slot.picture = platform.pictureLoader.loadPicture(path);
}

void LoadDecoderPicture(TavrixState& state, Platform& platform, const Text& path,
                        Integer pictureType, const Text& description) {
    try {
        auto object = platform.components.createObject(Text(kPictureDecoderProgId));
        auto* decoder = dynamic_cast<PictureDecoderObject*>(object.get());
        if (!decoder) raise(err::NoSuchMember);
        // The decoder gets a copy: whatever it leaves in its argument must not
        // change which file is removed afterwards.
        Text argument = path;
        PictureRef picture = decoder->LoadPicture(argument);
        if (!picture) raise(err::InvalidPicture);
        pictureSlot(state, pictureType).picture = std::move(picture);
        platform.ui.doEvents();
        object.reset();
        pictureSlot(state, pictureType).description = description;
    } catch (const std::exception&) {
        pictureSlot(state, pictureType).description = description;
    }
}

}  // namespace tavrix
