#include "windows/component/ole_picture.h"

#include "windows/ole_picture.h"

namespace tavrix::component {

ComRef<IPictureDisp> toPictureDisp(const PictureRef& picture) {
    if (!picture) return {};
    const PictureRef ole = windows_platform::asOlePicture(picture);
    return ComRef<IPictureDisp>::share(windows_platform::olePictureOf(*ole));
}

PictureRef fromOlePicture(IUnknown* object) {
    if (!object) return nullptr;
    ComRef<IPictureDisp> picture;
    if (FAILED(object->QueryInterface(IID_IPictureDisp, picture.putVoid())) || !picture) return nullptr;
    return windows_platform::pictureFromOle(picture.get());
}

}  // namespace tavrix::component
