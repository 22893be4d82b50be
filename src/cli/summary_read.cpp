#include "cli/summary_read.h"

#include <iostream>

#include "cli/cli_host.h"

namespace tavrix::cli {

namespace {

// What a host takes from the control after one Read. The total length of the
// texts is kept so that nothing read can be dropped as unused.
std::size_t takeEverything(Tavrix& c) {
    std::size_t chars = 0;
    auto take = [&chars](const Text& t) { chars += t.size(); };
    take(c.get_Filename());
    take(c.get_Song());
    take(c.get_Artist());
    take(c.get_Album());
    take(c.get_Year());
    take(c.get_Comment());
    take(c.get_Genre());
    chars += static_cast<std::size_t>(c.get_HaveTag() + c.get_Track() + c.get_MPEGVersion() + c.get_Layer() +
                                      c.get_Bitrate() + c.get_Frequency() + c.get_Mode() + c.get_Copyright() +
                                      c.get_Original() + c.get_PrivateBit() + c.get_Emphasis() + c.get_Length() +
                                      c.get_Trim());

    struct ListReader {
        Integer (Tavrix::*count)() const;
        Text (Tavrix::*label)(Integer&) const;
        Text (Tavrix::*value)(Integer&) const;
    };
    static constexpr ListReader kLists[] = {
        {&Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame},
        {&Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame},
        {&Tavrix::UFIDNum, &Tavrix::UFIDURL, &Tavrix::UFID},
        {&Tavrix::LinkFrameNum, &Tavrix::LinkFrameName, &Tavrix::LinkFrame},
        {&Tavrix::UDLinkFrameNum, &Tavrix::UDLinkFrameDescription, &Tavrix::UDLinkFrame},
        {&Tavrix::InvolvedPeopleNum, &Tavrix::InvolvedPeopleInvolvement, &Tavrix::InvolvedPeople},
    };
    for (const ListReader& list : kLists) {
        const Integer count = (c.*list.count)();
        for (Integer n = 1; n <= count && n > 0; ++n) {
            take((c.*list.label)(n));
            take((c.*list.value)(n));
        }
    }
    take(c.MCDI());

    for (Integer slot = 0; slot < kPictureSlotCount; ++slot) {
        c.put_PictureID(slot);
        const PictureRef picture = c.get_Picture();
        if (picture) chars += static_cast<std::size_t>(picture->widthPixels());
        take(c.get_PictureDescription());
    }
    return chars;
}

struct SummaryTotals {
    long read = 0;
    long failed = 0;
};

SummaryTotals readSummary(linux_platform::LinuxPlatform& platform, const std::vector<std::string>& files,
                          bool trim) {
    // One control for the whole batch, created at run time without a form: no
    // container, so the property puts send no change notices.
    Tavrix control(platform.platform());
    control.InitProperties();
    control.put_Trim(toVBool(trim));

    SummaryTotals totals;
    volatile std::size_t taken = 0;
    for (const std::string& file : files) {
        try {
            control.put_Filename(fromUtf8(file));
            control.Read();
            taken = taken + takeEverything(control);
            ++totals.read;
        } catch (const RuntimeError& e) {
            ++totals.failed;
            std::cerr << file << ": ";
            printRuntimeError(std::cerr, e);
        }
    }
    return totals;
}

}  // namespace

int summaryCommand(linux_platform::LinuxPlatform& platform, const std::vector<std::string>& files, bool trim) {
    const SummaryTotals totals = readSummary(platform, files, trim);
    std::cout << totals.read << " files read, " << totals.failed << " failed\n";
    return totals.failed == 0 ? kOk : kFailed;
}

}  // namespace tavrix::cli
