#pragma once
// What each member of the interface does, in words for the people who call
// it: one text for each name of the member table (a property's get and put
// share theirs), the errors it raises and one line of VBScript that uses it.
// docs/reference.md and the Python module's docstrings are written from
// these texts; the refusals of a put come from its access rule, not from here.
#include <span>
#include <string_view>

namespace tavrix::reference {

struct MemberError {
    int number;
    std::string_view when;
};

struct MemberText {
    std::string_view name;
    std::string_view does;  // one or two sentences
    std::span<const MemberError> errors;
    std::string_view vbscript;  // one line, with a control named t
};

std::span<const MemberText> memberTexts();
// nullptr for a name that is no member's.
const MemberText* memberText(std::string_view name);

// The Error event: what it reports and one line of VBScript that handles it.
struct EventCode {
    int code;
    std::string_view meaning;
};
std::span<const EventCode> errorEventCodes();
extern const std::string_view kErrorEventText;
extern const std::string_view kErrorEventVbscript;

// The errors of loading a saved form (the container's ReadProperties).
std::span<const MemberError> savedFormErrors();

}  // namespace tavrix::reference
