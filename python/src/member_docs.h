#pragma once
// The Python face of the control's members, made from the member table: the
// Python type of each value, the docstring of each property and method, and
// the type stubs of the whole module. The module's bindings and the stub
// writer both read these, so that help() and a type checker say the same.
#include <string>
#include <string_view>

#include "control/member_table.h"

namespace tavrix::python {

// The Python type that a value of the interface is given as ("int", "str",
// "bool", "Picture"; "None" for no result).
std::string_view pythonType(ValueType type);

// A by-reference argument whose new value the caller gets back beside the
// result: DecodeTCON's Text, which it empties. The accessors read their
// FrameNumber and never write it, so they return their result alone.
bool returnsArgument(const Parameter& parameter);

// What a method gives back in Python: its result, or a tuple of the result
// and the arguments that returnsArgument names.
std::string pythonResult(const Member& method);

// The docstring of a property, from its get and put rows.
std::string propertyDoc(const Member& get, const Member& put);
// The docstring of a method, its signature first.
std::string methodDoc(const Member& method);
// The same without the signature, as the stubs give it.
std::string methodText(const Member& method);
// The docstring of the Error event's handler attribute.
std::string errorEventDoc();

// A function of the module's own, as help() and the stubs show it: its
// signature in the stubs' notation and what it does.
struct FunctionDoc {
    const char* signature;
    const char* text;
};

// The docstring of a function: its signature, then its text.
std::string docstring(const FunctionDoc& doc);
// The signature of a method of the member table.
std::string methodSignature(const Member& method);

extern const char* const kModuleDoc;
extern const FunctionDoc kInitDoc;
extern const FunctionDoc kSaveFormDoc;
extern const FunctionDoc kLoadFormDoc;
extern const FunctionDoc kPngDoc;
extern const char* const kPictureDoc;
extern const char* const kTavrixDoc;
extern const char* const kModeDoc;
extern const char* const kPropertyChangedDoc;

// The type stubs of the extension module, tavrix/_tavrix.pyi.
std::string stubText();

}  // namespace tavrix::python
