#pragma once
#include <memory>

#include "base/text.h"
#include "base/picture.h"

namespace tavrix {

// The platform picture loader: a picture for the file at path, the empty
// picture for an empty path, or a runtime error (481 for no readable image).
class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    virtual PictureRef loadPicture(const Text& path) = 0;
};

// An object created by program identifier. The one kind the control asks for
// is the outside picture decoder.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;
};

class PictureDecoderObject : public AutomationObject {
public:
    // "LoadPicture": a path in (by reference), a picture out, or an error.
    virtual PictureRef LoadPicture(Text& path) = 0;
};

class ComponentRegistry {
public:
    virtual ~ComponentRegistry() = default;
    // Creates a new object of the class registered under progId, or raises 429.
    virtual std::unique_ptr<AutomationObject> createObject(const Text& progId) = 0;
};

}  // namespace tavrix
