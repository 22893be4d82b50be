// tavrix dispatch: drives one control through its automation interface from
// lines on standard input, as a scripting host would, and prints one JSON
// line per request, with change notices and events on lines of their own.
#include <array>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "automation/tavrix_dispatch.h"
#include "cli/cli_host.h"
#include "cli/dispatch_values.h"
#include "cli/json_form_bag.h"

namespace tavrix::cli {

namespace {

// The session's output lines all go through here. Bytes that are not valid UTF-8 are replaced,
// where dump would otherwise throw, and the flush lets a program at the other end of a pipe read
// each answer before it sends its next request.
void printLine(std::ostream& out, const Json& line) {
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out.flush();
}

// The container of the script's control: its user mode is the script's to
// set, and it raises Resize when the control's size changes.
class ScriptContainer final : public Container {
public:
    ScriptContainer(std::ostream& out, bool userMode) : out_(out), userMode_(userMode) {}

    bool userMode() override { return userMode_; }
    void setUserMode(bool runTime) { userMode_ = runTime; }
    // Printed the moment the control reports it, so a notice caused by a request comes before that
    // request's own "Ok" line.
    void propertyChanged(const Text& name) override { printLine(out_, {{"PropertyChanged", toUtf8(name)}}); }
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void setWidth(std::int32_t twips) override { change(width_, twips); }
    void setHeight(std::int32_t twips) override { change(height_, twips); }
    // The host's own change of size, which the control then hears of.
    void resizeTo(std::int32_t w, std::int32_t h) {
        // Both extents are stored before the single call, so the control does not see the new
        // width beside the old height. Unlike change, this raises Resize even when the size stays
        // the same.
        width_ = w;
        height_ = h;
        if (onResize) onResize();
    }

    // Empty until the session's constructor has set up its first control; size changes before then
    // raise nothing.
    std::function<void()> onResize;

private:
    // Stores the value before calling onResize and ignores an equal one. A control that sets the
    // same size again from within its Resize therefore stops here and does not recurse without
    // end.
    void change(std::int32_t& extent, std::int32_t twips) {
        if (extent == twips) return;
        extent = twips;
        if (onResize) onResize();
    }

    std::ostream& out_;
    bool userMode_;
    std::int32_t width_ = kControlSizeTwips, height_ = kControlSizeTwips;
};

// The script's event sink, reached by dispatch ID like a script engine's.
class EventPrinter final : public Dispatch {
public:
    explicit EventPrinter(std::ostream& out) : out_(out) {}
    std::optional<DispId> idOfName(std::u16string_view name) override {
        for (const auto& e : typelib::tavrixTypeLibrary().events)
            if (sameNameIgnoringCase(name, e.name)) return e.id;
        return std::nullopt;
    }
    DispatchResult invoke(DispId id, unsigned, std::span<Variant> args) override {
        for (const auto& e : typelib::tavrixTypeLibrary().events) {
            if (e.id != id) continue;
            Json line = {{"Event", std::string(e.name)}};
            // Bounded by both lists: a parameter without an argument is left out of the line, and
            // surplus arguments are ignored.
            for (std::size_t i = 0; i < e.parameters.size() && i < args.size(); ++i)
                line[std::string(e.parameters[i].name)] = variantToJson(args[i]);
            printLine(out_, line);
            return {};
        }
        return DispatchResult::failure(DispatchStatus::MemberNotFound, RuntimeError(err::NoSuchMember));
    }

private:
    std::ostream& out_;
};

// One control with its dispatch adapter; the adapter goes first.
struct Hosted {
    std::unique_ptr<Tavrix> control;
    // Declared after the control because members are destroyed in reverse order: the adapter,
    // built on *control, must be gone before it.
    std::unique_ptr<TavrixDispatch> dispatch;
};

// A request that cannot be understood, as opposed to one that is understood and then fails with a
// RuntimeError. The session prints the first with the request and a reason, the second with a
// number and a description.
struct Malformed : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Strips '\r' as well, which getline leaves at the end of a line that ends in CR LF.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// Splits off the first blank-separated word.
std::string nextWord(std::string& rest) {
    // Trimming first means that the word is empty only when nothing is left. What remains is
    // trimmed too, so callers can test it with empty(), and its inner blanks survive: "save-form
    // my file.json" leaves "my file.json".
    rest = trimmed(rest);
    const auto end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : trimmed(rest.substr(end));
    return word;
}

// Takes values off a stream one at a time, because the text may hold several: 12 "a b" true gives
// three values, and blank text gives none.
std::vector<Json> jsonValues(const std::string& text) {
    std::vector<Json> values;
    std::istringstream in(text);
    while (true) {
        in >> std::ws;
        // Blanks have been skipped by now, so those after the last value are not mistaken for the
        // start of another.
        if (in.peek() == std::char_traits<char>::eof()) break;
        Json value;
        try {
            in >> value;
        } catch (const Json::exception&) {
            // A parse error, or a number no JSON number type holds (1e999).
            throw Malformed("values must be JSON values separated by blanks, such as \"text\", 12 or true");
        }
        values.push_back(std::move(value));
    }
    return values;
}

// The session's loop does not catch a plain std::invalid_argument, so without this translation one
// unsuitable value would end the whole session.
Variant scriptValue(const Json& json) {
    try {
        return variantFromJson(json);
    } catch (const std::invalid_argument& e) {
        throw Malformed(e.what());
    }
}

// Answers request lines for one control at a time. run reads and trims a line, handle picks the
// verb, and the verb's handler checks the rest and prints the answer, through invokeAndReport when
// a member is involved. Problems travel back to run as Malformed or RuntimeError and are printed
// there, so that the next line is still served.
class Session {
public:
    Session(HostPlatform& host, std::ostream& out, bool runTime)
        : host_(host), platform_(host.platform()), out_(out), container_(out, runTime), events_(out) {
        hosted_ = newControl();
        hosted_.control->InitProperties();
        // Connected after InitProperties, so a size that the control sets there raises no Resize.
        // The lambda looks up hosted_ at each call and so reaches the control that load-form has
        // swapped in.
        container_.onResize = [this] { hosted_.control->Resize(); };
    }

    void run(std::istream& in) {
        std::string line;
        while (std::getline(in, line)) {
            const std::string request = trimmed(line);
            // Blank lines and lines starting with '#' get no output line, so a script may hold
            // comments.
            if (request.empty() || request.front() == '#') continue;
            try {
                handle(request);
            } catch (const Malformed& e) {
                printLine(out_, {{"Malformed", request}, {"Reason", e.what()}});
            } catch (const RuntimeError& e) {
                printFailure(e);
            }
        }
    }

private:
    // Each control made here is attached to the same container and event printer, so the size and
    // user mode set by earlier requests carry over to a control that load-form makes.
    Hosted newControl() {
        Hosted h;
        h.control = std::make_unique<Tavrix>(platform_);
        h.control->setContainer(&container_);
        h.dispatch = std::make_unique<TavrixDispatch>(*h.control);
        // Advised before the control is handed out, so events raised while a form is being read
        // are printed too.
        h.dispatch->advise(events_);
        return h;
    }

    void printFailure(const RuntimeError& e) {
        printLine(out_, {{"Number", e.number()}, {"Description", e.description()}});
    }

    // The member of that name that can be invoked that way, or a failure as
    // a scripting host reports it.
    const typelib::Member* find(const std::string& name, unsigned flags, DispId& id) {
        // An unknown name and a member that cannot be used in the way the flags ask for end in the
        // same error. id is written only on success.
        const auto found = hosted_.dispatch->idOfName(fromUtf8(name));
        const typelib::Member* m = found ? hosted_.dispatch->member(*found, flags) : nullptr;
        if (!m) throw RuntimeError(err::NoSuchMember);
        id = *found;
        return m;
    }

    // Looks up the member, lends it variables for its by-reference parameters, invokes it, and
    // prints one line with the result and with what those variables hold afterwards.
    void invokeAndReport(const std::string& verb, const std::string& name, unsigned flags, std::vector<Variant> args) {
        DispId id = 0;
        const typelib::Member* m = find(name, flags, id);
        // By-reference parameters get the script's variables.
        std::vector<Variant> variables = args;
        // The references point into variables, so that vector must not grow or go away before the
        // values are read back below. Arguments beyond the declared parameters are passed on as
        // they are, for the adapter to judge.
        for (std::size_t i = 0; i < args.size() && i < m->parameters.size(); ++i)
            if (m->parameters[i].byRef) args[i] = VariantRef{&variables[i]};
        const DispatchResult result = hosted_.dispatch->invoke(id, flags, args);
        // A failed call prints the error alone, without a value or by-reference variables.
        if (!result.ok()) return printFailure(*result.error);
        Json line = {{"Ok", verb + " " + std::string(m->name)}};
        if (m->result != typelib::ValueType::None) line["Value"] = variantToJson(result.value);
        Json byRef = Json::object();
        // Read from variables and not from args, whose entries for these parameters are mere
        // references.
        for (std::size_t i = 0; i < args.size() && i < m->parameters.size(); ++i)
            if (m->parameters[i].byRef) byRef[std::string(m->parameters[i].name)] = variantToJson(variables[i]);
        if (!byRef.empty()) line["ByRef"] = byRef;
        printLine(out_, line);
    }

    // The two words are tested before the file name, so a file called just "empty" or "nothing"
    // cannot be named that way. "nothing" is the null object, while "empty" asks the loader for a
    // picture without a name.
    Variant pictureArgument(const std::string& what) {
        if (what == "nothing") return ObjectRef::nothing();
        if (what == "empty") return ObjectRef::of(platform_.pictureLoader.loadPicture(Text()));
        return ObjectRef::of(platform_.pictureLoader.loadPicture(host_.fileNameOf(what)));
    }

    // A request: its verb, the arguments it takes as its usage shows them,
    // and the member that carries it out with the rest of the line. A
    // handler that cannot take that rest throws usageOf(verb).
    struct Verb {
        std::string_view name;
        std::string_view arguments;
        void (Session::*handler)(const Verb&, std::string rest);
    };
    // One table serves the choice of handler, the usage texts and the list of known requests. The
    // size is written here and again at the definition; were it larger than the number of entries,
    // the last would have an empty name and a null handler.
    static const std::array<Verb, 9> kVerbs;

    // Returns the exception for the handler to throw: "usage: mode design|run", or just "usage:
    // init" for a verb without arguments.
    static Malformed usageOf(const Verb& verb) {
        std::string usage = "usage: " + std::string(verb.name);
        if (!verb.arguments.empty()) usage += " " + std::string(verb.arguments);
        return Malformed(usage);
    }

    void handle(const std::string& request) {
        std::string rest = request;
        const std::string name = nextWord(rest);
        // Verbs must match exactly, in lower case.
        for (const Verb& verb : kVerbs)
            if (verb.name == name) return (this->*verb.handler)(verb, std::move(rest));
        // Joins the names with commas and puts " and " before the last, so the list ends in
        // "load-form and resize".
        std::string known;
        for (std::size_t i = 0; i < kVerbs.size(); ++i)
            known += std::string(i == 0 ? "" : i + 1 == kVerbs.size() ? " and " : ", ") + std::string(kVerbs[i].name);
        throw Malformed("unknown request \"" + name + "\"; requests are " + known);
    }

    void get(const Verb& verb, std::string rest) {
        const std::string name = nextWord(rest);
        // Text left after the name is an error and is not ignored, so "get A B" shows the usage.
        if (name.empty() || !rest.empty()) throw usageOf(verb);
        invokeAndReport(std::string(verb.name), name, InvokePropertyGet, {});
    }

    void put(const Verb& verb, std::string rest) {
        const std::string name = nextWord(rest);
        // Parsed before the name is checked, so broken JSON is reported as such and not with the
        // usage. A text needs its quotes here, and two values are one too many.
        const auto values = jsonValues(rest);
        if (name.empty() || values.size() != 1) throw usageOf(verb);
        invokeAndReport(std::string(verb.name), name, InvokePropertyPut, {scriptValue(values.front())});
    }

    void putRef(const Verb& verb, std::string rest) {
        const std::string name = nextWord(rest);
        if (name.empty() || rest.empty()) throw usageOf(verb);
        // The whole rest of the line is the file's name, blanks included. The picture is loaded
        // before the member is looked up, so a failure to load is reported ahead of an unknown
        // name.
        Variant picture = pictureArgument(rest);
        invokeAndReport(std::string(verb.name), name, InvokePropertyPutRef, {std::move(picture)});
    }

    void call(const Verb& verb, std::string rest) {
        const std::string name = nextWord(rest);
        if (name.empty()) throw usageOf(verb);
        std::vector<Variant> args;
        // All arguments are converted before the call, so one unsuitable value means that the
        // member is not invoked at all.
        for (const Json& value : jsonValues(rest)) args.push_back(scriptValue(value));
        invokeAndReport(std::string(verb.name), name, InvokeMethod, std::move(args));
    }

    void mode(const Verb& verb, std::string rest) {
        const std::string wanted = nextWord(rest);
        if ((wanted != "design" && wanted != "run") || !rest.empty()) throw usageOf(verb);
        // Changes only what the container answers from now on; the control is not called here.
        container_.setUserMode(wanted == "run");
        printLine(out_, {{"Ok", "mode " + wanted}, {"UserMode", wanted == "run"}});
    }

    void init(const Verb& verb, std::string rest) {
        if (!rest.empty()) throw usageOf(verb);
        // Works on the control in place and makes no new one; unlike at the session's start, a
        // change of size now raises Resize.
        hosted_.control->InitProperties();
        printLine(out_, {{"Ok", "init"}});
    }

    void saveForm(const Verb& verb, std::string rest) {
        if (rest.empty()) throw usageOf(verb);
        JsonFormBag bag(host_.png());
        // The control writes to the bag in memory first, so an error there leaves an existing file
        // as it was.
        hosted_.control->WriteProperties(bag);
        bag.save(platform_.files, host_.fileNameOf(rest));
        printLine(out_, {{"Ok", "save-form " + rest}});
    }

    void loadForm(const Verb& verb, std::string rest) {
        if (rest.empty()) throw usageOf(verb);
        auto bag = JsonFormBag::load(platform_.files, host_.fileNameOf(rest), host_.png());
        // The form is read into a second control while the first stays in place, so a form that
        // fails to load leaves the session with the control it had.
        Hosted loaded = newControl();
        loaded.control->ReadProperties(bag);
        // Swapped and not assigned: member by member, an assignment would destroy the old control
        // before its adapter. This way the old pair goes with loaded at the end of the function,
        // adapter first.
        std::swap(hosted_, loaded);
        printLine(out_, {{"Ok", "load-form " + rest}});
    }

    void resize(const Verb& verb, std::string rest) {
        const auto values = jsonValues(rest);
        // Accepts whole numbers from 0 to the 32-bit maximum. The comparison is made in 64 bits,
        // so 3000000000 is refused and not cut to fit, and 1500.0 is refused because JSON holds it
        // as a floating-point number.
        const auto twips = [](const Json& v) {
            return v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= INT32_MAX;
        };
        // The count is tested first, since the other tests index both values.
        if (values.size() != 2 || !twips(values[0]) || !twips(values[1])) throw usageOf(verb);
        container_.resizeTo(values[0].get<std::int32_t>(), values[1].get<std::int32_t>());
        // Read back from the container, because the control may have changed its size again during
        // Resize; the line shows the size that stands.
        printLine(out_, {{"Ok", "resize"}, {"Width", container_.width()}, {"Height", container_.height()}});
    }

    HostPlatform& host_;
    Platform& platform_;
    std::ostream& out_;
    ScriptContainer container_;
    EventPrinter events_;
    // Declared last so that it is destroyed first, while the container and the event printer that
    // its control uses still exist.
    Hosted hosted_;
};

const std::array<Session::Verb, 9> Session::kVerbs{{
    {"get", "NAME", &Session::get},
    {"put", "NAME VALUE, the value in JSON", &Session::put},
    {"putref", "NAME PICTUREFILE|empty|nothing", &Session::putRef},
    {"call", "NAME [ARG...]", &Session::call},
    {"mode", "design|run", &Session::mode},
    {"init", "", &Session::init},
    {"save-form", "FILE", &Session::saveForm},
    {"load-form", "FILE", &Session::loadForm},
    {"resize", "WIDTH HEIGHT, in twips", &Session::resize},
}};

}  // namespace

// The flag asks for design mode while the session takes run time, hence the negation. Failed
// requests show only in the output; the exit status stays kOk.
int dispatchCommand(HostPlatform& host, bool design) {
    runDispatchSession(host, std::cin, std::cout, !design);
    return kOk;
}

void runDispatchSession(HostPlatform& host, std::istream& in, std::ostream& out, bool runTime) {
    // The control lives for this call alone and is destroyed once the input has ended.
    Session session(host, out, runTime);
    session.run(in);
}

}  // namespace tavrix::cli
