/*
 * Builds and throws the control's runtime errors, taking the description from one fixed table
 * unless the caller brings its own. A step that catches an error can throw it again with its own
 * context in front, so the detail reads from the outermost step to the innermost.
 */
#include "base/runtime_error.h"

#include <array>
#include <utility>

namespace tavrix {

namespace {
// The size must equal the number of rows: a larger one would add rows with number 0 and a null
// text.
constexpr std::array<std::pair<int, const char*>, 19> kStandardTexts{{
    {err::InvalidProcedureCall, "Invalid procedure call or argument"},
    {err::Overflow, "Overflow"},
    {err::OutOfMemory, "Out of memory"},
    {err::SubscriptOutOfRange, "Subscript out of range"},
    {err::TypeMismatch, "Type mismatch"},
    {err::FileNotFound, "File not found"},
    {err::DiskFull, "Disk full"},
    {err::InputPastEndOfFile, "Input past end of file"},
    {err::BadRecordNumber, "Bad record number"},
    {err::PermissionDenied, "Permission denied"},
    {err::PathFileAccessError, "Path/File access error"},
    {err::InvalidFileFormat, "Invalid file format"},
    {err::ControlArrayElementMissing, "Control array element doesn't exist"},
    {err::SetNotSupportedAtRuntime, "Set not supported at runtime"},
    {err::GetNotSupportedAtRuntime, "Get not supported at runtime"},
    {err::CannotCreateObject, "ActiveX component can't create object"},
    {err::NoSuchMember, "Object doesn't support this property or method"},
    {err::WrongArgumentCount, "Wrong number of arguments or invalid property assignment"},
    {err::InvalidPicture, "Invalid picture"},
}};
}  // namespace

std::string standardErrorText(int number) {
    for (const auto& [n, text] : kStandardTexts)
        if (n == number) return text;
    // A number without a row gets this general text, not an empty string.
    return "Application-defined or object-defined error";
}

RuntimeError::RuntimeError(int number) : RuntimeError(number, standardErrorText(number)) {}

RuntimeError::RuntimeError(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

RuntimeError::RuntimeError(int number, const std::string& description, std::string detail)
    : std::runtime_error(description), number_(number), detail_(std::move(detail)) {}

void raise(int number) { throw RuntimeError(number); }

void raise(int number, std::string detail) {
    throw RuntimeError(number, standardErrorText(number), std::move(detail));
}

void raiseInContext(const RuntimeError& error, std::string_view context) {
    std::string detail(context);
    // Nested contexts build up from the left: detail "c" raised again in "b" and then in "a" reads
    // "a: b: c".
    if (!error.detail().empty()) detail.append(": ").append(error.detail());
    // The description is copied, not looked up again by number, so one that differs from the
    // standard text survives.
    throw RuntimeError(error.number(), error.description(), std::move(detail));
}

}  // namespace tavrix
