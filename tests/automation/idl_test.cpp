// The printed IDL, held to a text written out by hand: a few members of each
// kind (methods without arguments, with a by-reference argument and a
// result, a negative dispatch ID; properties read and put, hidden or listed,
// with a help string, of each type, the picture put by reference), the
// library, an enumeration, the class and the event interface. The lines
// were checked one by one against the member table's names, dispatch IDs,
// types and flags, not taken from the printer; widl compiles the whole
// (idl_widl_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "automation/idl_printer.h"

namespace tavrix::typelib {
namespace {

// Excerpts of the IDL, in the order they come; a line "..." stands for the
// lines between two excerpts.
constexpr const char* kExpectedIdl = R"(// The type library of the Tavrix control, printed from the control's own
// description of itself.
#ifdef __WIDL__
#define MIDL_ATTRIBUTE(attribute)
#define MIDL_CONSTANT_HELP(text)
#else
#define MIDL_ATTRIBUTE(attribute) , attribute
#define MIDL_CONSTANT_HELP(text) [helpstring(text)]
#endif

import "oaidl.idl";
import "ocidl.idl";

[
    uuid(CCE21303-6BC5-4AD3-9FA2-CB6AFE36197E),
    version(2.0),
    lcid(0x0409),
    helpstring("Koratel Tavrix 3.0 beta 2"),
    control
]
library KoratelTavrix3
{
    // stdole {00020430-0000-0000-C000-000000000046} 2.0
    importlib("stdole2.tlb");
...
    [
        uuid(D8A1BED0-8C12-4E34-815D-A86A5C917EAF),
        version(1.0)
    ]
    typedef enum propMode {
        MIDL_CONSTANT_HELP("modeStereo") modeStereo = 0,
        MIDL_CONSTANT_HELP("modeJointStereo") modeJointStereo = 1,
        MIDL_CONSTANT_HELP("modeDualChannel") modeDualChannel = 2,
        MIDL_CONSTANT_HELP("modeMono") modeMono = 3
    } propMode;
...
    typedef enum propHaveTag {
        MIDL_CONSTANT_HELP("tagNone") tagNone = 0,
        MIDL_CONSTANT_HELP("tagID3v1") tagID3v1 = 1,
        MIDL_CONSTANT_HELP("tagID3v2") tagID3v2 = 2,
        MIDL_CONSTANT_HELP("tagID3Both") tagID3Both = 3
    } propHaveTag;

    [
        uuid(78BFAFFF-7949-492B-B6D5-B1E2451CAA10),
        version(1.0),
        hidden,
        dual,
        nonextensible,
        oleautomation
    ]
    interface _Tavrix : IDispatch {
        [id(0x60030017)]
        HRESULT Clear();
        [id(0x6003001d)]
        HRESULT Read();
        [id(0x6003001e)]
        HRESULT DecodeTCON([in, out] BSTR* Text, [out, retval] BSTR* result);
        [id(0x6003001f)]
        HRESULT TextFrame([in, out] short* FrameNumber, [out, retval] BSTR* result);
        [id(0x60030020)]
        HRESULT TextFrameNum([out, retval] short* result);
...
        [id(0x6003002a)]
        HRESULT Save();
        [id(0x68030016), propget, helpstring("Returns/sets the file to read from/write to."), helpcontext(0x00000000)]
        HRESULT Filename([out, retval] BSTR* result);
        [id(0x68030016), propput, helpstring("Returns/sets the file to read from/write to."), helpcontext(0x00000000)]
        HRESULT Filename([in] BSTR newValue);
        [id(0x68030015), propget, nonbrowsable]
        HRESULT MPEGVersion([out, retval] short* result);
        [id(0x68030015), propput, nonbrowsable]
        HRESULT MPEGVersion([in] short newValue);
...
        [id(0x68030012), propget, nonbrowsable]
        HRESULT Frequency([out, retval] long* result);
        [id(0x68030012), propput, nonbrowsable]
        HRESULT Frequency([in] long newValue);
        [id(0x68030011), propget, nonbrowsable]
        HRESULT Mode([out, retval] propMode* result);
        [id(0x68030011), propput, nonbrowsable]
        HRESULT Mode([in] propMode newValue);
        [id(0x68030010), propget, nonbrowsable]
        HRESULT Copyright([out, retval] VARIANT_BOOL* result);
...
        [id(0x6803000c), propget, nonbrowsable]
        HRESULT HaveTag([out, retval] propHaveTag* result);
...
        [id(0x68030003), propget]
        HRESULT Trim([out, retval] VARIANT_BOOL* result);
        [id(0x68030003), propput]
        HRESULT Trim([in] VARIANT_BOOL newValue);
        [id(0x68030002), propget, nonbrowsable]
        HRESULT Picture([out, retval] IPictureDisp** result);
        [id(0x68030002), propputref, nonbrowsable]
        HRESULT Picture([in] IPictureDisp* newValue);
        [id(0x68030001), propget, nonbrowsable]
        HRESULT PictureDescription([out, retval] BSTR* result);
        [id(0x68030001), propput, nonbrowsable]
        HRESULT PictureDescription([in] BSTR newValue);
        [id(0x68030000), propget, nonbrowsable]
        HRESULT PictureID([out, retval] short* result);
        [id(0x68030000), propput, nonbrowsable]
        HRESULT PictureID([in] short newValue);
        [id(0xfffffdd8)]
        HRESULT ShowAbout();
        [id(0x60030031)]
        HRESULT LinkFrame([in, out] short* FrameNumber, [out, retval] BSTR* result);
...
        [id(0x6003003a)]
        HRESULT InvolvedPeopleInvolvement([in, out] short* FrameNumber, [out, retval] BSTR* result);
        [id(0x6003003b)]
        HRESULT MCDI([out, retval] BSTR* result);
    };

    [
        uuid(A862D5D4-E129-46DD-92FE-CFF70CA42821),
        version(1.0),
        control
    ]
    coclass Tavrix {
        [default] interface _Tavrix;
        [default, source] dispinterface __Tavrix;
    };

    [
        uuid(E38D2537-A39A-4F1D-B68E-61D86F55D986),
        hidden
        MIDL_ATTRIBUTE(version(1.0))
        MIDL_ATTRIBUTE(nonextensible)
    ]
    dispinterface __Tavrix {
        properties:
        methods:
            [id(0x00000001)]
            void Error([in, out] short* ErrNum);
    };
};
)";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Idl, PrintsTheHandWrittenExcerptsInTheirOrder) {
    const std::vector<std::string> printed = linesOf(printIdl(tavrixTypeLibrary()));
    std::vector<std::vector<std::string>> excerpts(1);
    for (const std::string& line : linesOf(kExpectedIdl)) {
        if (line == "...")
            excerpts.emplace_back();
        else
            excerpts.back().push_back(line);
    }
    // The first excerpt opens the text and the last one closes it; the
    // others follow each other, each where the one before it ended or later.
    ASSERT_GE(printed.size(), excerpts.front().size());
    EXPECT_TRUE(std::equal(excerpts.front().begin(), excerpts.front().end(), printed.begin()));
    auto from = printed.begin();
    for (const std::vector<std::string>& excerpt : excerpts) {
        const auto found = std::search(from, printed.end(), excerpt.begin(), excerpt.end());
        ASSERT_NE(found, printed.end()) << "not printed here or not in this order:\n" << excerpt.front() << "\n...";
        from = found + static_cast<std::ptrdiff_t>(excerpt.size());
    }
    EXPECT_EQ(from, printed.end()) << "printed after the last excerpt: " << *from;
}

}  // namespace
}  // namespace tavrix::typelib
