#include "windows/com_component_registry.h"

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <vector>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "pictures/picture_decoder.h"
#include "pictures/picture_header.h"
#include "windows/ansi_text.h"
#include "windows/com_errors.h"
#include "windows/ole_picture.h"
#include "windows/owned.h"
#include "windows/wic_picture_decoder.h"

namespace tavrix::windows_platform {

namespace {

// An automation object of the system, called by name at run time. The one
// method the control calls is the picture decoder's.
class DispatchObject final : public PictureDecoderObject {
public:
    DispatchObject(ComRef<IDispatch> object, FileAccess& files) : object_(std::move(object)), files_(files) {}

    PictureRef LoadPicture(Text& path) override;

private:
    PictureRef invokeLoadPicture(Text& path);
    ComRef<IDispatch> object_;
    FileAccess& files_;
};

// The header of the picture at path, where its format is one the control
// knows, checked before the decoder opens the file.
void checkPictureFile(FileAccess& files, const Text& path) {
    const auto file = files.openForReading(path);
    const std::int64_t length = file->length();
    if (length > kDecodeLimits.memoryBytes) raise(err::InvalidPicture);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
    bytes.resize(file->readAt(0, bytes));
    checkDecoderPicture(bytes);
}

// The runtime error of a failed Invoke: the object's own number where its
// exception carries one.
int errorOfInvoke(HRESULT hr, OwnedExcepInfo& exception) {
    if (hr != DISP_E_EXCEPTION) return errorNumberOfHresult(hr);
    exception.fillIn();
    return exception->wCode ? exception->wCode : errorNumberOfHresult(exception->scode);
}

PictureRef DispatchObject::LoadPicture(Text& path) {
    checkPictureFile(files_, path);
    PictureRef picture = invokeLoadPicture(path);
    if (picture && !picture->isEmpty() && !withinDecodeLimits(picture->widthPixels(), picture->heightPixels()))
        raise(err::InvalidPicture);
    return picture;
}

PictureRef DispatchObject::invokeLoadPicture(Text& path) {
    OLECHAR name[] = L"LoadPicture";
    LPOLESTR names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) raise(errorNumberOfHresult(hr));

    // The path goes by reference: what the object leaves in it comes back.
    Bstr argument = Bstr::adopt(
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(path.data()), static_cast<UINT>(path.size())));
    if (!argument.get() && !path.empty()) raise(err::OutOfMemory);
    BSTR passed = argument.detach();
    VARIANT byReference;
    VariantInit(&byReference);
    V_VT(&byReference) = VT_BYREF | VT_BSTR;
    V_BSTRREF(&byReference) = &passed;
    DISPPARAMS parameters{&byReference, nullptr, 1, 0};
    OwnedVariant result;
    OwnedExcepInfo exception;
    hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, result.get(),
                         exception.get(), nullptr);
    // Whatever string the object left there is ours again.
    argument = Bstr::adopt(passed);
    path = argument.get() ? Text(reinterpret_cast<const char16_t*>(argument.get()), argument.length()) : Text();
    if (FAILED(hr)) raise(errorOfInvoke(hr, exception));
    if (V_VT(result.get()) == VT_DISPATCH || V_VT(result.get()) == VT_UNKNOWN)
        return pictureFromOle(V_UNKNOWN(result.get()));
    if (V_VT(result.get()) != VT_EMPTY) raise(err::TypeMismatch);
    return nullptr;
}

}  // namespace

std::unique_ptr<AutomationObject> ComComponentRegistry::createObject(const Text& progId) {
    const std::wstring name = toWide(progId);
    CLSID classId{};
    if (SUCCEEDED(CLSIDFromProgID(name.c_str(), &classId))) {
        ComRef<IDispatch> object;
        const HRESULT hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                            IID_IDispatch, object.putVoid());
        if (SUCCEEDED(hr) && object) return std::make_unique<DispatchObject>(std::move(object), files_);
    }
    // The outside decoder is someone else's product, seldom installed; the
    // system's imaging component reads the covers people's files carry.
    if (progId == kPictureDecoderProgId) return std::make_unique<WicPictureDecoder>(files_);
    raise(err::CannotCreateObject);
}

}  // namespace tavrix::windows_platform
