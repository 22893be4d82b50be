// Writes docs/reference.md, the reference of every member of the control,
// from the member table, the type library, the saved rows, the texts of the
// members and the error table; the test reference_current holds the
// committed file to what this prints.
//   write_reference > docs/reference.md
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include "automation/idl_printer.h"
#include "automation/member_texts.h"
#include "automation/type_library.h"
#include "base/runtime_error.h"
#include "base/variant.h"
#include "control/member_table.h"
#include "genres/decode_tcon.h"

namespace {

using namespace tavrix;

// IDs below 0x10000 print in decimal, larger ones as 0x and eight hex digits with leading zeros,
// so 0x10000 gives 0x00010000. The cast to unsigned keeps the shift from dragging in a sign bit.
std::string dispatchId(DispId id) {
    if (id < 0x10000) return std::to_string(id);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(static_cast<std::uint32_t>(id) >> shift) & 0xF];
    return out;
}

// The Visual Basic name of a type, from its spelling in the IDL.
std::string vbType(ValueType type) {
    // Asks for the type as passed by value; whether an argument is ByRef is written by
    // vbDeclaration in front of the name.
    const std::string idl = typelib::idlType(type, false);
    if (idl == "short") return "Integer";
    if (idl == "long") return "Long";
    if (idl == "VARIANT_BOOL") return "Boolean";
    if (idl == "BSTR") return "String";
    if (idl == "IPictureDisp*") return "IPictureDisp";
    return idl;  // an enumeration, under its own name
}

// A method without a result is a Sub, one with a result a Function. The event section of main cuts
// the first three characters off a declaration made here, so the word Sub has to stay at its
// start.
std::string vbDeclaration(const Member& m) {
    std::string arguments;
    for (const Parameter& p : m.parameters) {
        if (!arguments.empty()) arguments += ", ";
        arguments += std::string(p.byRef ? "ByRef " : "ByVal ") + std::string(p.name) + " As " + vbType(p.type);
    }
    const std::string name(m.name);
    switch (m.kind) {
        case MemberKind::Method:
            if (m.result == ValueType::None) return "Sub " + name + "(" + arguments + ")";
            return "Function " + name + "(" + arguments + ") As " + vbType(m.result);
        case MemberKind::PropertyGet: return "Property Get " + name + "() As " + vbType(m.result);
        case MemberKind::PropertyPut: return "Property Let " + name + "(" + arguments + ")";
        case MemberKind::PropertyPutRef: return "Property Set " + name + "(" + arguments + ")";
    }
    // Reached only by a kind outside the enumeration; the switch has no default, so that a
    // compiler can warn when a new kind is not handled.
    return {};
}

// As the dual interface declares it in C++: every member returns an HRESULT,
// a result comes back through its last argument.
std::string cppDeclaration(const Member& m) {
    std::string prefix;
    switch (m.kind) {
        case MemberKind::Method: break;
        case MemberKind::PropertyGet: prefix = "get_"; break;
        case MemberKind::PropertyPut: prefix = "put_"; break;
        case MemberKind::PropertyPutRef: prefix = "putref_"; break;
    }
    std::string arguments;
    for (const Parameter& p : m.parameters) {
        if (!arguments.empty()) arguments += ", ";
        arguments += typelib::idlType(p.type, p.byRef) + " " + std::string(p.name);
    }
    // The result goes after the parameters as one more argument, passed by reference. The comma is
    // needed only when parameters came before it, so a property get has the result as its sole
    // argument.
    if (m.result != ValueType::None) {
        if (!arguments.empty()) arguments += ", ";
        arguments += typelib::idlType(m.result, true) + " " + std::string(typelib::kResultName);
    }
    return "HRESULT " + prefix + std::string(m.name) + "(" + arguments + ");";
}

// The parts one after the other, appended in place: GCC 12 warns of a false
// overlap in "literal" + a temporary string.
template <class... Parts>
std::string cat(const Parts&... parts) {
    // Each part must convert to a string_view, so numbers go through std::to_string first. The
    // fold over the comma operator appends from left to right.
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

std::string errorText(int number) { return cat("\"", standardErrorText(number), "\""); }

// Gives the end of the sentence that printMember opens with "A put is", hence the small first
// letter and the full stop. The errors 382 and 393 named here appear in no member's own list; main
// adds them to the error table by hand.
std::string putRule(Access access) {
    switch (access) {
        case Access::Always: return "accepted at design time and at run time.";
        case Access::RunTimeOnly:
            return cat("refused at design time with error 382 (", errorText(382), "); accepted at run time.");
        case Access::ReadOnly:
            return cat("always refused: error 382 (", errorText(382), ") at design time, 393 (", errorText(393),
                       ") at run time; the value stays.");
        case Access::Ignored: return "accepted at design time and at run time; nothing is kept and no change is "
                                     "notified.";
        case Access::None: break;
    }
    return {};
}

std::string kindName(MemberKind kind) {
    switch (kind) {
        case MemberKind::Method: return "method";
        case MemberKind::PropertyGet: return "property get";
        case MemberKind::PropertyPut: return "property put";
        case MemberKind::PropertyPutRef: return "property put by reference";
    }
    return {};
}

// The anchor a Markdown renderer gives the heading of a member.
std::string anchor(std::string_view name) {
    // Lowers A to Z and passes other characters through, so DecodeTCON gives decodetcon. Spaces
    // are not turned into hyphens, which suits headings that are a single name. The links in the
    // member table break if this and the renderer disagree.
    std::string out;
    for (char c : name) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// Narrows each UTF-16 unit to one char, so the text must be plain ASCII, as the keys of the saved
// rows are expected to be.
std::string ascii(std::u16string_view text) { return {text.begin(), text.end()}; }

std::string savedDefault(SavedDefault d) {
    switch (d) {
        case SavedDefault::EmptyText: return "\"\"";
        case SavedDefault::Zero: return "0";
        case SavedDefault::False: return "False";
        case SavedDefault::True: return "True";
        case SavedDefault::NoObject: return "Nothing";
    }
    return {};
}

// An empty result is a signal and not a failure: it tells savedType to choose between the two
// integer widths.
std::string writtenAs(WrittenAs w) {
    switch (w) {
        case WrittenAs::String: return "String";
        case WrittenAs::Boolean: return "Boolean";
        case WrittenAs::Object: return "object (picture)";
        default: break;
    }
    // The two widths of integer, told apart by the property they are saved for.
    return {};
}

std::string savedType(const SavedRow& row) {
    const std::string written = writtenAs(row.writtenAs);
    if (!written.empty()) return written;
    // Reached for integers alone; the row's own flag gives the width.
    return row.int32 ? "Long (32-bit)" : "Integer (16-bit)";
}

// Prints the section of one member. The slot counts from 0 here and from 1 on the page, so index 4
// of a property prints as "slots 5 and 6". The error numbers met on the way go into the caller's
// set, from which main prints the last table.
void printMember(std::ostream& out, std::size_t slot, std::set<int>& numbers) {
    const Member& first = kMembers[slot];
    const bool property = first.kind == MemberKind::PropertyGet;
    // Relies on the table's order: the put of a property stands directly after its get. A get
    // without a put behind it would be paired with the wrong row, or with one past the end.
    const Member* put = property ? &kMembers[slot + 1] : nullptr;
    // Null when the member has no text; main has ruled that out before it prints.
    const reference::MemberText* text = reference::memberText(first.name);

    out << "### `" << first.name << "`\n\n";
    out << (property ? "Property" : "Method") << ", dispatch ID `" << dispatchId(first.id) << "`, slot" << (put ? "s " : " ")
        << slot + 1 << (put ? cat(" and ", std::to_string(slot + 2)) : "")
        << (first.hidden ? "; hidden from property browsers" : (property ? "; listed by property browsers" : ""))
        << ".\n\n";
    out << "```vb\n" << vbDeclaration(first) << "\n";
    if (put) out << vbDeclaration(*put) << "\n";
    out << "```\n\n";
    out << "```cpp\n" << cppDeclaration(first) << "\n";
    if (put) out << cppDeclaration(*put) << "\n";
    out << "```\n\n";
    if (text) out << text->does << "\n\n";
    if (put) out << "A put is " << putRule(put->access) << "\n\n";
    if (text && !text->errors.empty()) {
        out << "Errors:\n\n";
        for (const reference::MemberError& e : text->errors) {
            out << "- " << e.number << " " << errorText(e.number) << ": " << e.when << "\n";
            // Without this the number would be named in the section but lack its row in the error
            // table.
            numbers.insert(e.number);
        }
        out << "\n";
    } else if (!put || put->access == Access::Always || put->access == Access::Ignored) {
        // Said for methods, and for properties whose put is accepted in both modes. Where a put
        // can be refused, the sentence from putRule has already named an error, and this line
        // would contradict it.
        out << "Raises no error.\n\n";
    }
    if (text) out << "```vb\n" << text->vbscript << "\n```\n\n";
}

// A number as the texts write it: "-2,147,483,648".
std::string grouped(std::int64_t number) {
    // Works on the digits without the sign, so that a minus is not counted as a place. The
    // smallest 64-bit number cannot be negated; the callers pass 16-bit and 32-bit bounds.
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string out(number < 0 ? "-" : "");
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three. For 2147483648, ten digits long, that is at indexes 1, 4 and 7. The test for i >
        // 0 keeps a comma from the front of numbers such as 100000.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// The error number that work raises, or 0 when it raises none.
int raisedBy(const std::function<void()>& work) {
    // Only a RuntimeError is turned into a number; any other exception passes through to the
    // caller.
    try {
        work();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// The number and the words must be in the same entry, so a range named under a different error
// does not count.
bool textSays(const reference::MemberText& text, int number, const std::string& words) {
    return std::any_of(text.errors.begin(), text.errors.end(), [&](const reference::MemberError& e) {
        return e.number == number && e.when.find(words) != std::string_view::npos;
    });
}

// What the texts say of the program's limits, held to the program: the
// bounds and errors they name are those the code raises, so that a change of
// either fails reference_current until the texts follow.
bool textsMatchTheProgram() {
    bool match = true;
    // Reports a failed check and carries on, so one run lists all that do not hold; once match is
    // false it stays false.
    const auto check = [&](bool holds, const std::string& what) {
        if (!holds) std::cerr << "write_reference: the texts do not hold for the program: " << what << "\n";
        match = match && holds;
    };
    using Long32 = std::numeric_limits<std::int32_t>;
    // Takes 64 bits, because the values one step outside the 32-bit range have to exist before
    // they can be turned into text. The qualified name picks the library's ascii, which widens,
    // and not the one above, which narrows.
    const auto decoding = [](std::int64_t n) { return [n] { referenceNumber(tavrix::ascii(std::to_string(n))); }; };
    // Tries both sides of each bound: -2147483648 and 2147483647 must pass, and their neighbours
    // outside must raise the overflow error.
    check(raisedBy(decoding(Long32::min())) == 0 && raisedBy(decoding(Long32::max())) == 0 &&
              raisedBy(decoding(std::int64_t{Long32::min()} - 1)) == err::Overflow &&
              raisedBy(decoding(std::int64_t{Long32::max()} + 1)) == err::Overflow,
          "DecodeTCON's references overflow outside the signed 32-bit range");
    // The words looked for are "-2,147,483,648 to 2,147,483,647", built from the same limits as
    // the check above. The pointer is used without a null test, since main has run
    // textsMatchMembers first.
    check(textSays(*reference::memberText("DecodeTCON"), err::Overflow,
                   grouped(Long32::min()) + " to " + grouped(Long32::max())),
          "DecodeTCON's error 6 names the signed 32-bit range");

    // The example of DecodeTCON's text.
    GenreTable genres;
    genres.fill();
    // decodeTcon takes the text by reference and consumes it as it goes: (17) is a known
    // reference, (Rock) is not a number and raises the error, and Indie remains.
    Text consumed = u"(17)(Rock)Indie";
    // The left side of && runs first, so consumed is compared after the call has changed it.
    check(raisedBy([&] { decodeTcon(genres, consumed); }) == err::TypeMismatch && consumed == u"Indie",
          "DecodeTCON leaves what followed the failing reference");
    // Ties the printed example to the one just run; whoever changes one has to change the other.
    check(reference::memberText("DecodeTCON")->does.find("s = \"(17)(Rock)Indie\" raises 13 and leaves \"Indie\"") !=
              std::string_view::npos,
          "DecodeTCON's text gives the example that is checked here");

    // A script's number reaches a 16-bit argument through the conversion that
    // the dispatch adapter runs before the member.
    using Short = std::numeric_limits<Integer>;
    // The parameter is a Long, so that 32768 and -32769 can be passed in at all; the conversion to
    // 16 bits is what is being tried.
    const auto toInteger = [](Long n) { return [n] { variantToInteger(Variant{n}); }; };
    check(raisedBy(toInteger(Short::max())) == 0 && raisedBy(toInteger(Short::min())) == 0 &&
              raisedBy(toInteger(Long{Short::max()} + 1)) == err::Overflow &&
              raisedBy(toInteger(Long{Short::min()} - 1)) == err::Overflow,
          "a number outside the 16-bit range converts to a 16-bit argument with error 6");
    // Picks members by their one parameter's name, so a new member of that form is held to the
    // rule without a change here. Its text must contain "-32,768 to 32,767" under the overflow
    // error.
    for (const Member& m : kMembers)
        if (m.parameters.size() == 1 && std::string_view(m.parameters[0].name) == "FrameNumber")
            check(textSays(*reference::memberText(m.name), err::Overflow,
                           grouped(Short::min()) + " to " + grouped(Short::max())),
                  std::string(m.name) + " says that its FrameNumber converts with error 6 outside 16 bits");
    return match;
}

}  // namespace

// Each member has its text, and each text is a member's.
bool textsMatchMembers() {
    // Looks names up in both directions: the first loop finds a member that was added without a
    // text, the second a text left over after a member was renamed or removed. Rows that share a
    // name share one text. Both loops run to the end, so all mismatches are reported together.
    bool match = true;
    for (const Member& m : kMembers)
        if (!reference::memberText(m.name)) {
            std::cerr << "write_reference: no text for the member " << m.name << " (automation/member_texts.cpp)\n";
            match = false;
        }
    for (const reference::MemberText& text : reference::memberTexts())
        if (std::none_of(kMembers.begin(), kMembers.end(), [&](const Member& m) { return m.name == text.name; })) {
            std::cerr << "write_reference: the text of " << text.name << " names no member\n";
            match = false;
        }
    return match;
}

int main() {
    // The order matters: the second check dereferences texts that the first has found to exist.
    // Both run before any output, so a failure prints nothing to standard output and returns 1.
    if (!textsMatchMembers() || !textsMatchTheProgram()) return 1;
    std::ostream& out = std::cout;
    const typelib::TypeLibrary& library = typelib::tavrixTypeLibrary();
    // Starts with the two errors that putRule names. The members and the saved form add theirs
    // below, so the table of error numbers has to be printed last.
    std::set<int> numbers{382, 393};

    out << "# Tavrix reference\n\n"
           "<!-- Written by tools/write_reference.cpp from the member table; "
           "`cmake --build build --target reference` writes it again. -->\n\n"
           "The members of the automation interface `"
        << library.coclass.defaultInterface << "` of the control `Tavrix` (type library `" << library.library.name
        << "`), in slot order, with their dispatch IDs, their declarations in Visual Basic and in C++ (the dual "
           "interface; the Linux library's class `tavrix::Tavrix` has members of the same names), what they do, "
           "when a put is refused and the errors they raise, each with one line of VBScript in which `t` is the "
           "control. Then the enumerations, the event `Error`, the values a saved form keeps and the texts of the "
           "error numbers.\n\n"
           "A put that is accepted stores the value unchanged and notifies the container of the property's name. "
           "Design time and run time are the container's user mode, asked again on every put. A member that "
           "fails raises a runtime error: in a script `Err.Number` and `Err.Description`, in C++ the HRESULT "
           "0x800A0000 plus the number, with an error object that holds the text.\n\n";

    out << "## Members\n\n| Slot | Member | Kind | Dispatch ID |\n| --- | --- | --- | --- |\n";
    // Every row of the table gets a line here, puts included, so a property shows once for its get
    // and again for its put, both linking by name.
    for (std::size_t i = 0; i < kMembers.size(); ++i)
        out << "| " << i + 1 << " | [`" << kMembers[i].name << "`](#" << anchor(kMembers[i].name) << ") | "
            << kindName(kMembers[i].kind) << " | `" << dispatchId(kMembers[i].id) << "` |\n";
    out << "\n";

    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        // A put has no section of its own; printMember shows it together with the get before it.
        if (kMembers[i].kind == MemberKind::PropertyPut || kMembers[i].kind == MemberKind::PropertyPutRef) continue;
        printMember(out, i, numbers);
    }

    out << "## Enumerations\n\nEach a 32-bit value.\n\n";
    for (const typelib::Enumeration& e : library.enumerations) {
        out << "### `" << e.name << "`\n\n| Constant | Value |\n| --- | --- |\n";
        for (const typelib::EnumConstant& c : e.constants) out << "| `" << c.name << "` | " << c.value << " |\n";
        out << "\n";
    }

    // The page describes one event with one parameter: only the first of each is read, and both
    // must exist.
    const Member& event = library.events[0];
    // Dropping three characters turns "Sub Error(...)" into " Error(...)", which follows the word
    // Event with its space in place. This holds as long as the event is a method without a result.
    out << "## The event `" << event.name << "`\n\n"
        << "Of the event interface `" << library.coclass.defaultSource << "`, dispatch ID `" << dispatchId(event.id)
        << "`.\n\n```vb\nEvent" << vbDeclaration(event).substr(3) << "\n```\n\n```cpp\n"
        << "void " << event.name << "(" << typelib::idlType(event.parameters[0].type, event.parameters[0].byRef) << " "
        << event.parameters[0].name << ");\n```\n\n"
        << reference::kErrorEventText << "\n\n| " << event.parameters[0].name << " | Meaning |\n| --- | --- |\n";
    for (const reference::EventCode& c : reference::errorEventCodes())
        out << "| " << c.code << " | " << c.meaning << " |\n";
    out << "\n```vb\n" << reference::kErrorEventVbscript << "\n```\n\n";

    out << "## The saved form\n\n"
           "What a container's property bag keeps of a control, in the order the values are written and read. "
           "A new control starts with the defaults, and a key that a saved form lacks reads as its default. The "
           "key `Picture` comes twice: first the picture of slot `PictureID`, which a load hands to the "
           "`Picture` put and so keeps nowhere, then the stored picture of the control. The frame lists, `MCDI` "
           "and the picture slots are not saved.\n\n"
           "| # | Key | Written as | Default | Holds |\n| --- | --- | --- | --- | --- |\n";
    // The rows keep the table's order, as the text above promises the order of writing and
    // reading; sorting them by key would make the page wrong.
    for (std::size_t i = 0; i < kSavedRows.size(); ++i) {
        const SavedRow& row = kSavedRows[i];
        // Most rows simply name their property; the tests that follow replace this for rows where
        // the name alone would mislead.
        std::string holds = cat("`", row.property, "`");
        // Comes before the test for objects, so that the control's stored picture is not described
        // as the picture of a slot.
        if (row.picture) holds = "the control's stored picture";
        else if (row.text && row.property == "PictureDescription")
            holds = "the control's own `PictureDescription`, which `Clear` empties, not the slot's";
        else if (row.writtenAs == WrittenAs::Object) holds = "`Picture`: the picture of slot `PictureID`";
        out << "| " << i + 1 << " | `" << ascii(row.key) << "` | " << savedType(row) << " | "
            << savedDefault(row.defaultValue) << " | " << holds << " |\n";
    }
    out << "\nLoading a saved form raises:\n\n";
    for (const reference::MemberError& e : reference::savedFormErrors()) {
        out << "- " << e.number << " " << errorText(e.number) << ": " << e.when << "\n";
        // A number that loading alone raises still gets its row in the table below.
        numbers.insert(e.number);
    }

    out << "\n## Error numbers\n\nThe numbers the members raise, with the texts that go with them.\n\n"
           "| Number | Text |\n| --- | --- |\n";
    // The set gives each number once and in ascending order, however many members raise it.
    for (int n : numbers) out << "| " << n << " | " << standardErrorText(n) << " |\n";
    return 0;
}
