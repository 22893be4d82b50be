#include <algorithm>
#include <charconv>
#include <optional>
#include <iostream>

#include "cli/cli_host.h"

namespace tavrix::cli {

namespace {

int saveUsage() {
    std::cerr << "usage: tavrix save FILE [--song S] [--artist S] [--album S] [--year S]\n"
                 "                        [--comment S] [--genre S] [--track N] [--no-read]\n";
    return kUsage;
}

using TextPut = void (Tavrix::*)(const Text&);

struct TextOption {
    std::string_view flag;
    TextPut put;
};

constexpr TextOption kTextOptions[] = {
    {"--song", &Tavrix::put_Song},     {"--artist", &Tavrix::put_Artist},
    {"--album", &Tavrix::put_Album},   {"--year", &Tavrix::put_Year},
    {"--comment", &Tavrix::put_Comment}, {"--genre", &Tavrix::put_Genre},
};

}  // namespace

int saveCommand(linux_platform::LinuxPlatform& platform, const Args& args) {
    if (args.empty() || args.front().starts_with("--")) return saveUsage();
    const std::string& file = args.front();

    bool readFirst = true;
    std::vector<std::pair<TextPut, Text>> textPuts;
    std::optional<Integer> track;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--no-read") {
            readFirst = false;
            continue;
        }
        if (i + 1 >= args.size()) return saveUsage();
        const std::string& value = args[++i];
        if (flag == "--track") {
            int n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < -32768 || n > 32767)
                return saveUsage();
            track = static_cast<Integer>(n);
            continue;
        }
        const auto* option = std::find_if(std::begin(kTextOptions), std::end(kTextOptions),
                                          [&](const TextOption& o) { return o.flag == flag; });
        if (option == std::end(kTextOptions)) return saveUsage();
        textPuts.emplace_back(option->put, fromUtf8(value));
    }

    RunTimeContainer container;
    Tavrix control(platform.platform());
    control.setContainer(&container);
    control.InitProperties();
    control.put_Filename(fromUtf8(file));
    if (readFirst) control.Read();
    for (const auto& [put, value] : textPuts) (control.*put)(value);
    if (track) control.put_Track(*track);
    control.Save();
    std::cout << "Saved the ID3v1.1 tag of " << file << '\n';
    return kOk;
}

}  // namespace tavrix::cli
