// The command line of tavrix: its commands, their options and their help.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>
#include <iostream>

#include "cli/cli_host.h"
#include "cli/picture_report.h"
#include "cli/shown_text.h"
#include "cli/standard_output.h"

namespace tavrix::cli {

namespace {

constexpr const char* kReadFooter =
    "Without FILE, reads the bundled demo file.\n"
    "--json prints JSON Lines: one object a line, one line a file, in the order given.\n"
    "--pictures writes each filled picture slot as DIR/slot-NN.png for one file; with several\n"
    "files as DIR/STEM-slot-NN.png, STEM being the file's name without its folder and last\n"
    "extension, and when two of the files share a stem every name starts with the file's place\n"
    "on the command line: DIR/2-STEM-slot-NN.png.\n"
    "--read-pictures decode reads the pictures as the control does; header takes each picture's\n"
    "type and size from the checks of its header, without decoding (a header the checks refuse\n"
    "is error 481); none reads no picture (a slot keeps its description). --picture-data adds\n"
    "to each entry of Pictures its MimeType and its Data as the tag stores it, in base64.\n"
    "A file whose ID3v2 tag is not version 3, or uses unsynchronisation, shows why nothing\n"
    "but its tag header was read.";

constexpr const char* kSaveFooter =
    "Reads FILE first, unless --no-read, then puts the given fields and saves the ID3v1.1 tag.\n"
    "--genre takes a name of the genre table (\"Rock\"), its number (\"17\") or \"(17)\".\n"
    "A value the tag cannot hold as given is written as the control writes it, with a warning\n"
    "on standard error: a genre outside the table (255), a track outside 1 to 255 (0), text\n"
    "beyond its field's width (cut), characters outside the code page (\"?\").\n"
    "A file whose ID3v2 tag stops the read before its ID3v1 tag is refused and left as it was;\n"
    "--no-read saves it with the given fields alone.";

// Nothing ties this text to the table of requests that the dispatch command works from, so a
// request added or changed there needs its line here too.
constexpr const char* kDispatchFooter =
    "Reads one request a line from standard input and prints one JSON line for each:\n"
    "  get NAME | put NAME VALUE | putref NAME PICTUREFILE|empty|nothing\n"
    "  call NAME [ARG...] | mode design|run | init | save-form FILE\n"
    "  load-form FILE | resize WIDTH HEIGHT   (values in JSON)";

// Runs a command on the host's platform; a runtime error that the command
// leaves is printed without a file name.
int onPlatform(HostPlatformMaker makeHost, const std::function<int(HostPlatform&)>& command) {
    // The host is made inside the try, so a runtime error from making it is reported like one from
    // the command. Exceptions of other types pass through to the caller.
    try {
        const std::unique_ptr<HostPlatform> host = makeHost();
        return command(*host);
    } catch (const RuntimeError& e) {
        printRuntimeError(std::cerr, e);
        return kFailed;
    }
}

// "tavrix read: --json excludes --summary", then where the usage is. The
// message may quote an argument, a file's name.
std::string failureMessage(const CLI::App* app, const CLI::Error& e) {
    std::string name = app->get_name();
    for (const CLI::App* sub = app; !sub->get_subcommands().empty();) {
        sub = sub->get_subcommands().front();
        name += " " + sub->get_name();
    }
    return name + ": " + shownText(e.what()) + "\nRun '" + name + " --help' for the usage.\n";
}

// The help of a command that takes files: "--" in its usage line, since a
// file whose name begins with '-' needs it, and the options an option
// excludes on a line of their own below its description, where they do not
// push the description out of its column.
class FileCommandHelp final : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        const std::string options = " [" + get_label("OPTIONS") + "]";
        if (const std::size_t at = usage.find(options); at != std::string::npos)
            usage.insert(at + options.size(), " [--]");
        return usage;
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        std::string opts = CLI::Formatter::make_option_opts(option);
        if (const std::size_t at = opts.find(" " + get_label("Excludes") + ":"); at != std::string::npos)
            opts.erase(at);
        return opts;
    }
    std::string make_option_desc(const CLI::Option* option) const override {
        std::string desc = CLI::Formatter::make_option_desc(option);
        if (option->get_excludes().empty()) return desc;
        desc += "\n" + get_label("Excludes") + ":";
        for (const CLI::Option* excluded : option->get_excludes()) desc += " " + excluded->get_name();
        return desc;
    }
};

// A track number as --track takes it: decimal digits with an optional sign,
// of the control's 16-bit range; a number outside 1 to 255 is written as 0
// with a warning, as the control writes it.
std::optional<Integer> trackNumber(std::string_view text) {
    int number = 0;
    const bool plus = !text.empty() && text.front() == '+';
    const std::string_view digits = plus ? text.substr(1) : text;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || (plus && digits.front() == '-') || ec != std::errc() ||
        end != digits.data() + digits.size() ||
        number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(number);
}

// The commands and their options: each add function puts one command on the
// application, and its callback sets what is run when the line names it.
struct Commands {
    std::function<int(HostPlatform&)> command;
    ReadOptions read;
    std::string picturesRead = "decode";
    SaveOptions save;
    std::string track;
    std::string tconText;
    std::optional<std::string> pngFile;
    bool design = false;

    CLI::App* readApp = nullptr;

    void addRead(CLI::App& app) {
        readApp = app.add_subcommand("read", "Reads each FILE and lists its properties, frames and pictures");
        readApp->formatter(std::make_shared<FileCommandHelp>());
        CLI::Option* json = readApp->add_flag("--json", read.json, "Print one JSON object a line, one line a file");
        CLI::Option* summary =
            readApp->add_flag("--summary", read.summary, "Read as a batch host; print one line: files read, failed");
        readApp->add_flag_callback("--no-trim", [this] { read.trim = false; },
                                   "Keep the blanks around the ID3v1 fields (zero bytes are always removed)");
        CLI::Option* pictures =
            readApp->add_option("--pictures", read.picturesDir, "Also write each filled picture slot to DIR")
                ->type_name("DIR")
                ->check(CLI::Validator(
                    [](const std::string& dir) {
                        std::error_code ec;
                        const std::filesystem::path path = pathOfArgument(dir);
                        const bool file = std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
                        return file ? shownText(dir) + " is a file, not a folder" : std::string();
                    },
                    ""));
        readApp->add_option("--read-pictures", picturesRead, "How pictures are read: decode (the default), header or none")
            ->type_name("HOW")
            ->check(CLI::IsMember({"decode", "header", "none"}).description(""));
        CLI::Option* pictureData = readApp->add_flag(
            "--picture-data", read.pictureData, "With --json, each picture's MIME type and bytes as the tag stores them");
        readApp->add_option("FILE", read.files, "MP3 files to read")->type_name("");
        summary->excludes(json);
        summary->excludes(pictures);
        pictureData->needs(json);
        readApp->footer(kReadFooter);
        readApp->callback([this, pictures] {
            read.pictures = picturesRead == "header" ? PictureReading::Header
                            : picturesRead == "none" ? PictureReading::None
                                                     : PictureReading::Decode;
            // Only a decoded picture has the pixels of a PNG image.
            if (pictures->count() > 0 && read.pictures != PictureReading::Decode)
                throw CLI::ValidationError("--pictures", "writes decoded pictures; it excludes --read-pictures " +
                                                             picturesRead);
            command = [this](HostPlatform& host) { return readCommand(host, read); };
        });
    }

    void addSave(CLI::App& app) {
        CLI::App* saveApp = app.add_subcommand("save", "Saves the ID3v1.1 tag of FILE");
        saveApp->formatter(std::make_shared<FileCommandHelp>());
        saveApp->add_option("FILE", save.file, "The MP3 file to save")->required()->type_name("");
        saveApp->add_option("--song", save.song, "Song")->type_name("S");
        saveApp->add_option("--artist", save.artist, "Artist")->type_name("S");
        saveApp->add_option("--album", save.album, "Album")->type_name("S");
        saveApp->add_option("--year", save.year, "Year")->type_name("S");
        saveApp->add_option("--comment", save.comment, "Comment")->type_name("S");
        saveApp->add_option("--genre", save.genre, "Genre: a name, a number of the genre table or (N)")->type_name("S");
        CLI::Option* trackOption =
            saveApp->add_option("--track", track, "Track number; 0 for none")
                ->type_name("N")
                ->check(CLI::Validator(
                    [](const std::string& given) {
                        return trackNumber(given) ? std::string()
                                                  : shownText(given) +
                                                        ": a whole number from 1 to 255 (or 0 for none) is wanted";
                    },
                    ""));
        saveApp->add_flag_callback("--no-read", [this] { save.readFirst = false; }, "Save the given fields without reading FILE first");
        saveApp->footer(kSaveFooter);
        saveApp->callback([this, trackOption] {
            if (trackOption->count() > 0) save.track = trackNumber(track);
            command = [this](HostPlatform& host) { return saveCommand(host, save); };
        });
    }

    void addTcon(CLI::App& app) {
        CLI::App* tconApp = app.add_subcommand("tcon", "Prints DecodeTCON of TEXT, e.g. (17)(RX) as RockRemix");
        tconApp->add_option("TEXT", tconText, "The text of a TCON frame")->required()->type_name("");
        // The text is read from the field when the command runs, since the lambda holds this and
        // not a copy of the text.
        tconApp->callback([this] { command = [this](HostPlatform& host) { return tconCommand(host, tconText); }; });
    }

    void addTypelib(CLI::App& app) {
        CLI::App* typelibApp = app.add_subcommand("typelib", "Prints the type library as IDL");
        // The listing makes no use of the host, but onPlatform still makes one first, so a failure
        // there stops this command as well.
        typelibApp->callback([this] { command = [](HostPlatform&) { return typelibCommand(); }; });
    }

    void addAbout(CLI::App& app) {
        CLI::App* aboutApp = app.add_subcommand("about", "Shows the About box in the terminal, or draws it to a PNG");
        // Without the option pngFile stays empty, which is how aboutCommand knows to show the box
        // and not draw it.
        aboutApp->add_option("--png", pngFile, "Draw the About box to FILE instead")->type_name("FILE");
        aboutApp->callback([this] { command = [this](HostPlatform& host) { return aboutCommand(host, pngFile); }; });
    }

    void addDispatch(CLI::App& app) {
        CLI::App* dispatchApp =
            app.add_subcommand("dispatch", "Drives one control as a scripting host drives it, by requests on stdin");
        dispatchApp->add_flag("--design", design, "Start in design mode");
        dispatchApp->footer(kDispatchFooter);
        dispatchApp->callback([this] { command = [this](HostPlatform& host) { return dispatchCommand(host, design); }; });
    }
};

// The option of the command that the argument names, as "--name",
// "--name=value" or "-n"; null for anything else.
const CLI::Option* optionNamed(const CLI::App& command, std::string_view argument) {
    const bool isLong = argument.substr(0, 2) == "--";
    std::string_view name = argument.substr(isLong ? 2 : 1);
    if (isLong) name = name.substr(0, name.find('='));
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional()) continue;
        for (const std::string& known : isLong ? option->get_lnames() : option->get_snames())
            if (known == name) return option;
    }
    return nullptr;
}

// A batch read names thousands of files, and CLI11 classifies and copies each
// argument several times over, which costs more than reading a small file.
// For "tavrix read ...", the arguments that can only be files are therefore
// taken out of the line before CLI11 parses the rest: those that do not begin
// with '-', between the command's own options and their values. The taking
// stops at the first argument that is not plainly one or the other (an
// unknown option, "-", a negative number): from there on the line is CLI11's
// alone, so that every file it takes comes after the files taken here, and
// in the order CLI11 would have taken them all.
std::vector<std::string> takeReadFiles(const CLI::App* readCommand, int argc, const char* const* argv,
                                       std::vector<const char*>& rest) {
    std::vector<std::string> files;
    if (!readCommand || argc < 2 || std::string_view(argv[1]) != "read") {
        rest.assign(argv, argv + argc);
        return files;
    }
    rest.assign(argv, argv + 2);
    files.reserve(static_cast<std::size_t>(argc));
    int i = 2;
    for (; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.empty() || argument[0] != '-') {
            files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            // CLI11 refuses files after "--" once it has taken some before:
            // the whole line is its own then, so that it says so as before.
            files.clear();
            rest.assign(argv, argv + argc);
            return files;
        }
        const CLI::Option* option = optionNamed(*readCommand, argument);
        if (!option || option->get_items_expected_max() > 1) break;
        rest.push_back(argv[i]);
        // "--pictures DIR": the next argument is the option's, whatever it is.
        if (option->get_items_expected_max() == 1 && argument.find('=') == std::string_view::npos && i + 1 < argc)
            rest.push_back(argv[++i]);
    }
    rest.insert(rest.end(), argv + i, argv + argc);
    return files;
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, HostPlatformMaker makeHost) {
    StandardOutput output;
    CLI::App app("tavrix: the command-line host of the Tavrix control, which reads the tags of MP3 files\n"
                 "and saves their ID3v1.1 tag.",
                 "tavrix");
    app.set_version_flag("--version", "tavrix " TAVRIX_VERSION);
    app.require_subcommand(0, 1);
    // Options are spelt the same on every system, so that "/dir/file.mp3" is a file.
    app.allow_windows_style_options(false);
    app.failure_message(failureMessage);

    // A line that starts with a command's name is parsed with that command
    // alone, since no other can be reached from there; any other line (help,
    // the version, a mistake) with all of them.
    constexpr std::pair<std::string_view, void (Commands::*)(CLI::App&)> kCommands[] = {
        {"read", &Commands::addRead},   {"save", &Commands::addSave},   {"tcon", &Commands::addTcon},
        {"typelib", &Commands::addTypelib}, {"about", &Commands::addAbout}, {"dispatch", &Commands::addDispatch}};
    Commands commands;
    const std::string_view first = argc > 1 ? argv[1] : "";
    const auto named = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [first](const auto& command) { return command.first == first; });
    if (named != std::end(kCommands)) {
        (commands.*named->second)(app);
    } else {
        for (const auto& command : kCommands) (commands.*command.second)(app);
    }
    // Set after the commands, which would take it over as their own.
    app.footer("Without a command, tavrix reads its demo file. 'tavrix COMMAND --help' shows a command's options.");

    std::vector<const char*> rest;
    std::vector<std::string> files = takeReadFiles(commands.readApp, argc, argv, rest);
    try {
        app.parse(static_cast<int>(rest.size()), rest.data());
    } catch (const CLI::ParseError& e) {
        // Help and the version go to standard output with status 0.
        return output.close(app.exit(e) == 0 ? kOk : kUsage);
    }
    if (!files.empty()) {
        // Those CLI11 took come after those taken before it.
        files.insert(files.end(), std::make_move_iterator(commands.read.files.begin()),
                     std::make_move_iterator(commands.read.files.end()));
        commands.read.files = std::move(files);
    }
    if (!commands.command)
        commands.command = [&](HostPlatform& host) { return readCommand(host, commands.read); };
    return output.close(onPlatform(makeHost, commands.command));
}

}  // namespace tavrix::cli
