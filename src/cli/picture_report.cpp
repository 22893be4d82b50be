/*
 * Walks the control's picture slots and saves what they hold as PNG files with names made from the
 * files read. A slot is read by first selecting it through PictureID, so the control's selection
 * moves while a walk runs and visitors see it on their own slot.
 */
#include "cli/picture_report.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "cli/cli_host.h"

namespace tavrix::cli {

namespace {
constexpr Integer kLastSlot = 20;

bool holdsPicture(const PictureRef& picture) { return picture && !picture->isEmpty(); }

// Copies the UTF-8 bytes of the path one by one, the reverse of pathOfArgument.
std::string argumentOfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
}  // namespace

void forEachFilledSlot(Tavrix& control,
                       const std::function<void(Integer, const PictureRef&, const Text&)>& visit) {
    const Integer selected = control.get_PictureID();
    for (Integer slot = 0; slot <= kLastSlot; ++slot) {
        control.put_PictureID(slot);
        const PictureRef picture = control.get_Picture();
        const Text description = control.get_PictureDescription();
        if (holdsPicture(picture) || !description.empty()) visit(slot, picture, description);
    }
    control.put_PictureID(selected);
}

std::filesystem::path pathOfArgument(const std::string& argument) {
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

std::vector<std::string> picturePrefixesOf(const std::vector<std::string>& files) {
    if (files.size() == 1) return {""};
    std::vector<std::string> stems;
    for (const std::string& file : files) stems.push_back(argumentOfPath(pathOfArgument(file).stem()));
    // The set drops repeats, so equal sizes mean that all stems differ. Files a/x.mp3 and b/y.mp3
    // give "x-" and "y-"; a/x.mp3 and b/x.mp3 give "1-x-" and "2-x-".
    const std::set<std::string> distinct(stems.begin(), stems.end());
    std::vector<std::string> prefixes;
    for (std::size_t i = 0; i < stems.size(); ++i)
        prefixes.push_back((distinct.size() == stems.size() ? "" : std::to_string(i + 1) + "-") + stems[i] + "-");
    return prefixes;
}

void writeSlotPictures(HostPlatform& host, Tavrix& control, const std::string& dir, const std::string& prefix) {
    const std::filesystem::path folder = pathOfArgument(dir);
    std::error_code ignored;
    // An error here is passed over, as a missing folder makes the writing of the picture fail.
    std::filesystem::create_directories(folder, ignored);
    forEachFilledSlot(control, [&](Integer slot, const PictureRef& picture, const Text&) {
        // The walk also visits slots that have only a description.
        if (!holdsPicture(picture)) return;
        char name[16];
        // Slot 3 with the prefix "x-" becomes x-slot-03.png.
        std::snprintf(name, sizeof name, "slot-%02d.png", slot);
        const std::filesystem::path path = folder / pathOfArgument(prefix + name);
        writePng(host, *picture, host.fileNameOf(argumentOfPath(path)));
    });
}

}  // namespace tavrix::cli
