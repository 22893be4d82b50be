#include "windows/com_component_registry.h"

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <vector>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "pictures/picture_header.h"
#include "windows/ansi_text.h"
#include "windows/com_errors.h"
#include "windows/ole_picture.h"

namespace tavrix::windows_platform {

namespace {

// An automation object of the system, called by name at run time. The one
// method the control calls is the picture decoder's.
class DispatchObject final : public PictureDecoderObject {
public:
    DispatchObject(IDispatch* object, FileAccess& files) : object_(object), files_(files) {}
    ~DispatchObject() override { object_->Release(); }
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    PictureRef LoadPicture(Text& path) override;

private:
    PictureRef invokeLoadPicture(Text& path);
    IDispatch* object_;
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
int errorOfInvoke(HRESULT hr, EXCEPINFO& exception) {
    if (hr != DISP_E_EXCEPTION) return errorNumberOfHresult(hr);
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    const int number = exception.wCode ? exception.wCode : errorNumberOfHresult(exception.scode);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return number;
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
    BSTR argument = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(path.data()), static_cast<UINT>(path.size()));
    if (!argument && !path.empty()) raise(err::OutOfMemory);
    VARIANT byReference;
    VariantInit(&byReference);
    V_VT(&byReference) = VT_BYREF | VT_BSTR;
    V_BSTRREF(&byReference) = &argument;
    DISPPARAMS parameters{&byReference, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result, &exception,
                         nullptr);
    path = argument ? Text(reinterpret_cast<const char16_t*>(argument), SysStringLen(argument)) : Text();
    SysFreeString(argument);
    if (FAILED(hr)) {
        VariantClear(&result);
        raise(errorOfInvoke(hr, exception));
    }
    try {
        PictureRef picture;
        if (V_VT(&result) == VT_DISPATCH || V_VT(&result) == VT_UNKNOWN)
            picture = pictureFromOle(V_UNKNOWN(&result));
        else if (V_VT(&result) != VT_EMPTY)
            raise(err::TypeMismatch);
        VariantClear(&result);
        return picture;
    } catch (...) {
        VariantClear(&result);
        throw;
    }
}

}  // namespace

std::unique_ptr<AutomationObject> ComComponentRegistry::createObject(const Text& progId) {
    const std::wstring name = toWide(progId);
    CLSID classId{};
    if (FAILED(CLSIDFromProgID(name.c_str(), &classId))) raise(err::CannotCreateObject);
    IDispatch* object = nullptr;
    const HRESULT hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                        reinterpret_cast<void**>(&object));
    if (FAILED(hr) || !object) raise(err::CannotCreateObject);
    return std::make_unique<DispatchObject>(object, files_);
}

}  // namespace tavrix::windows_platform
