#include "cli/summary_read.h"

#include <iostream>

#include "cli/cli_host.h"
#include "control/member_table.h"
#include "report/report_reader.h"

namespace tavrix::cli {

namespace {

// What a host takes from the control after one Read. The total length of the
// texts is kept so that nothing read can be dropped as unused.
std::size_t amountOf(const Variant& value) {
    if (const auto* t = std::get_if<Text>(&value)) return t->size();
    if (const auto* i = std::get_if<Integer>(&value)) return static_cast<std::size_t>(*i);
    if (const auto* l = std::get_if<Long>(&value)) return static_cast<std::size_t>(*l);
    if (const auto* b = std::get_if<VariantBool>(&value)) return static_cast<std::size_t>(b->value);
    return 0;
}

std::size_t takeEverything(Tavrix& c) {
    std::size_t taken = 0;
    // Every property of the report, then every list, MCDI and the slots.
    for (const Member& m : kMembers)
        if (m.reportOrder > 0) taken += amountOf(m.call(c, {}));
    for (const FrameListRow& list : kFrameLists) {
        const Integer count = (c.*list.countOf)();
        for (Integer n = 1; n <= count && n > 0; ++n) {
            taken += (c.*list.labelOf)(n).size();
            taken += (c.*list.valueOf)(n).size();
        }
    }
    taken += c.MCDI().size();

    for (Integer slot = 0; slot < kPictureSlotCount; ++slot) {
        c.put_PictureID(slot);
        const PictureRef picture = c.get_Picture();
        if (picture) taken += static_cast<std::size_t>(picture->widthPixels());
        taken += c.get_PictureDescription().size();
    }
    return taken;
}

struct SummaryTotals {
    long read = 0;
    long failed = 0;
};

SummaryTotals readSummary(HostPlatform& host, const std::vector<std::string>& files, bool trim,
                          PictureReading pictures) {
    // One control for the whole batch, created at run time without a form: no
    // container, so the property puts send no change notices. Its platform
    // reads the pictures the way asked for.
    ReportReader reader(host.platform());
    Tavrix control(reader.platformFor(pictures));
    control.InitProperties();
    control.put_Trim(toVBool(trim));

    SummaryTotals totals;
    volatile std::size_t taken = 0;
    for (const std::string& file : files) {
        try {
            control.put_Filename(host.fileNameOf(file));
            control.Read();
            taken = taken + takeEverything(control);
            ++totals.read;
        } catch (const RuntimeError& e) {
            ++totals.failed;
            printFileError(std::cerr, file, e);
        }
    }
    return totals;
}

}  // namespace

int summaryCommand(HostPlatform& host, const std::vector<std::string>& files, bool trim, PictureReading pictures) {
    const SummaryTotals totals = readSummary(host, files, trim, pictures);
    std::cout << totals.read << " files read, " << totals.failed << " failed\n";
    return totals.failed == 0 ? kOk : kFailed;
}

}  // namespace tavrix::cli
