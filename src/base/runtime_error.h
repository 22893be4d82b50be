#pragma once
// The one exception type of the control: a runtime error with its number and
// the platform's standard text for that number.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavrix {

namespace err {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int BadRecordNumber = 63;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int InvalidFileFormat = 321;
inline constexpr int ControlArrayElementMissing = 340;
inline constexpr int SetNotSupportedAtRuntime = 382;
inline constexpr int GetNotSupportedAtRuntime = 393;
inline constexpr int CannotCreateObject = 429;
inline constexpr int NoSuchMember = 438;
inline constexpr int WrongArgumentCount = 450;
inline constexpr int InvalidPicture = 481;
}  // namespace err

// The platform's standard description of an error number ("" for numbers it
// has no text for).
std::string standardErrorText(int number);

// Beside its number and standard text, which every host sees unchanged, an
// error may carry a detail of where it arose, for people reading it: the
// phase, the byte position, what was expected and what the file holds, e.g.
// "ID3v1 phase, byte 0: expected a file of at least 128 bytes, found 57".
// Byte numbers count from 0, as a hex dump shows them. The text is made only
// when the error is raised.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, const std::string& description);
    RuntimeError(int number, const std::string& description, std::string detail);
    int number() const noexcept { return number_; }
    std::string description() const { return what(); }
    // "" when the error says no more than its number.
    const std::string& detail() const noexcept { return detail_; }

private:
    int number_;
    std::string detail_;
};

[[noreturn]] void raise(int number);
// Raises the error with its standard text and the detail of where it arose.
[[noreturn]] void raise(int number, std::string detail);
// Raises error again, with its number and description, and with context put
// in front of its detail: "context: detail", or the context alone when the
// error had none. For a step that knows where an error of a lower one arose.
[[noreturn]] void raiseInContext(const RuntimeError& error, std::string_view context);

// Runs step and returns what it returns; an error that it raises is raised
// again in the context that context() makes, which runs on that path only.
template <class Step, class Context>
decltype(auto) inContext(Step&& step, Context&& context) {
    try {
        return step();
    } catch (const RuntimeError& e) {
        raiseInContext(e, context());
    }
}

}  // namespace tavrix
