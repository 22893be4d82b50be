// Read of arbitrary file contents, by the control and as a report with the
// pictures from their headers and not at all. The first byte chooses Trim.
#include <cstdint>
#include <vector>

#include "control/tavrix.h"
#include "fuzz/fuzz_platform.h"
#include "report/report_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tavrix::fuzz::FuzzPlatform fuzz;
    if (size == 0) return 0;
    fuzz.files.memory.put(u"/fuzz/input.mp3", std::vector<std::uint8_t>(data + 1, data + size));
    tavrix::Tavrix control(fuzz.platform);
    control.InitProperties();
    control.put_Trim((data[0] & 1) ? tavrix::VTrue : tavrix::VFalse);
    control.put_Filename(u"/fuzz/input.mp3");
    try {
        control.Read();
    } catch (const tavrix::RuntimeError&) {
    }
    // Every list and slot reads back as a host reads it.
    for (tavrix::Integer n = 0; n <= control.TextFrameNum(); ++n) (void)control.TextFrame(n);
    for (tavrix::Integer n = 0; n <= control.InvolvedPeopleNum(); ++n) (void)control.InvolvedPeople(n);
    for (tavrix::Integer slot = 0; slot < 21; ++slot) {
        control.put_PictureID(slot);
        (void)control.get_Picture();
    }
    static tavrix::ReportReader reader(fuzz.platform, tavrix::ReportReader::Notices::ReportOnly);
    for (const auto how : {tavrix::PictureReading::Header, tavrix::PictureReading::None})
        (void)reader.read(u"/fuzz/input.mp3", {.trim = (data[0] & 1) != 0, .pictures = how});
    tavrix::fuzz::requireEmptyTempDir();
    return 0;
}
