// read(), read_line() and read_many(): the read command's report of a file as
// a Python object or as the text of its JSON line.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "bindings.h"
#include "member_docs.h"
#include "reader_host.h"

namespace tavrix::python {

namespace {

enum class Errors { Report, Raise };

Errors errorsOf(const std::string& errors) {
    if (errors == "report") return Errors::Report;
    if (errors == "raise") return Errors::Raise;
    throw py::value_error("errors must be \"report\" or \"raise\", not \"" + errors + "\"");
}

// The report's keys are a few dozen names, the same in every file: each is
// made once, interned, and shared by every dict.
PyObject* keyOf(std::string_view key) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static std::unordered_map<std::string, PyObject*, Hash, std::equal_to<>> keys;  // under the GIL; never freed
    auto found = keys.find(key);
    if (found == keys.end()) {
        const std::string name(key);
        PyObject* interned = PyUnicode_InternFromString(name.c_str());
        if (!interned) throw py::error_already_set();
        found = keys.emplace(name, interned).first;
    }
    return found->second;
}

// The Python object of the item at next, and of everything inside it.
py::object toPython(const FlatReport& report, std::size_t& next) {
    using Kind = FlatReport::Kind;
    const FlatReport::Item& item = report.items[next++];
    auto text = [&](const FlatReport::Item& i) {
        return std::string_view(report.text).substr(static_cast<std::size_t>(i.value), i.size);
    };
    switch (item.kind) {
        case Kind::Object: {
            py::dict d;
            for (std::uint32_t n = 0; n < item.size; ++n) {
                PyObject* key = keyOf(text(report.items[next++]));
                const py::object value = toPython(report, next);
                if (PyDict_SetItem(d.ptr(), key, value.ptr()) != 0) throw py::error_already_set();
            }
            return d;
        }
        case Kind::Array: {
            py::list l(item.size);
            for (std::uint32_t n = 0; n < item.size; ++n)
                PyList_SET_ITEM(l.ptr(), n, toPython(report, next).release().ptr());
            return l;
        }
        case Kind::String: return pyUtf8(text(item));
        case Kind::Integer: return py::int_(item.value);
        case Kind::True: return py::bool_(true);
        case Kind::False: return py::bool_(false);
        case Kind::Key:
        case Kind::Null: break;
    }
    return py::none();
}

// What one file's result is in Python, for the path the caller gave.
py::object resultObject(FileResult& result, const ReadSettings& settings, Errors errors, py::handle path) {
    if (result.failure) std::rethrow_exception(result.failure);
    if (errors == Errors::Raise && result.error) throwPythonError(*result.error, path);
    if (settings.asLine) return pyUtf8(result.line);
    std::size_t first = 0;
    py::object report = toPython(result.report, first);
    if (settings.pictureBytes) {
        const py::list pictures = report["Pictures"];
        for (std::size_t i = 0; i < result.pngs.size() && i < pictures.size(); ++i) {
            const auto& png = result.pngs[i];
            pictures[i]["Png"] = png ? py::bytes(reinterpret_cast<const char*>(png->data()), png->size())
                                     : py::object(py::none());
        }
    }
    return report;
}

FileResult readHere(const std::string& name, const ReadSettings& settings) {
    py::gil_scoped_release released;
    ReaderHost host;
    return readFile(host, name, settings);
}

py::object readOne(py::handle path, const ReadSettings& settings, Errors errors) {
    FileResult result = readHere(nativeNameOf(path), settings);
    return resultObject(result, settings, errors, path);
}

// The iterator of read_many. The caller's thread takes the paths from the
// iterable and turns the results into Python objects; with more than one
// thread, workers that never touch Python read the files ahead of it, a
// window of files at a time, so that a long or endless iterable is read as
// it goes. Paths go to the workers and results come back in batches, so that
// a thread seldom waits for another one file at a time.
class ManyReader {
public:
    ManyReader(py::iterable paths, int threads, ReadSettings settings, Errors errors)
        : source_(py::iter(paths)), settings_(settings), errors_(errors),
          window_(threads == 1 ? 1 : static_cast<std::size_t>(threads) * kFilesPerThread),
          batch_(threads == 1 ? 1 : kFilesPerThread / 4) {
        if (threads > 1)
            for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    }

    ~ManyReader() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workReady_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    ManyReader(const ManyReader&) = delete;
    ManyReader& operator=(const ManyReader&) = delete;

    py::object next() {
        if (paths_.size() <= window_ / 2) fill();
        if (paths_.empty()) {
            if (pullError_) {
                auto error = std::move(*pullError_);
                pullError_.reset();
                throw error;
            }
            throw py::stop_iteration();
        }
        FileResult result;
        if (workers_.empty()) {
            py::gil_scoped_release released;
            if (!host_) host_.emplace();
            result = readFile(*host_, names_.front(), settings_);
            names_.pop_front();
        } else {
            if (ready_.empty()) {
                py::gil_scoped_release released;
                std::unique_lock lock(mutex_);
                resultReady_.wait(lock, [&] { return done_.contains(yielded_); });
                // Everything that is ready in order, taken at once.
                for (auto found = done_.find(yielded_ + ready_.size()); found != done_.end();
                     found = done_.find(yielded_ + ready_.size())) {
                    ready_.push_back(std::move(found->second));
                    done_.erase(found);
                }
            }
            result = std::move(ready_.front());
            ready_.pop_front();
        }
        ++yielded_;
        const py::object path = std::move(paths_.front());
        paths_.pop_front();
        return resultObject(result, settings_, errors_, path);
    }

private:
    static constexpr std::size_t kFilesPerThread = 32;

    struct Job {
        std::size_t index;
        std::string name;
    };

    // Takes paths from the iterable until the window is full. An error of the
    // iterable, or a path of the wrong type, is raised after the results of
    // the paths before it.
    void fill() {
        std::vector<Job> jobs;
        while (!exhausted_ && paths_.size() < window_) {
            PyObject* item = PyIter_Next(source_.ptr());
            if (!item) {
                exhausted_ = true;
                if (PyErr_Occurred()) pullError_.emplace();
                break;
            }
            auto path = py::reinterpret_steal<py::object>(item);
            std::string name;
            try {
                name = nativeNameOf(path);
            } catch (py::error_already_set& e) {
                exhausted_ = true;
                pullError_.emplace(std::move(e));
                break;
            }
            paths_.push_back(path);
            if (workers_.empty())
                names_.push_back(std::move(name));
            else
                jobs.push_back({issued_, std::move(name)});
            ++issued_;
        }
        if (jobs.empty()) return;
        {
            const std::lock_guard lock(mutex_);
            for (Job& job : jobs) queue_.push_back(std::move(job));
        }
        workReady_.notify_all();
    }

    void work() {
        std::optional<ReaderHost> host;
        std::exception_ptr broken;
        try {
            host.emplace();
        } catch (...) {
            broken = std::current_exception();
        }
        std::vector<Job> jobs;
        std::vector<std::pair<std::size_t, FileResult>> results;
        while (true) {
            jobs.clear();
            {
                std::unique_lock lock(mutex_);
                workReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                while (!queue_.empty() && jobs.size() < batch_) {
                    jobs.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
            results.clear();
            for (Job& job : jobs) {
                FileResult result;
                if (host)
                    result = readFile(*host, job.name, settings_);
                else
                    result.failure = broken;
                results.emplace_back(job.index, std::move(result));
            }
            {
                const std::lock_guard lock(mutex_);
                for (auto& [index, result] : results) done_.emplace(index, std::move(result));
            }
            resultReady_.notify_one();
        }
    }

    // The caller's side, under the GIL.
    py::iterator source_;
    const ReadSettings settings_;
    const Errors errors_;
    const std::size_t window_;
    const std::size_t batch_;
    std::deque<py::object> paths_;      // given and not yet yielded
    std::deque<std::string> names_;     // with no workers: their names, read when due
    std::optional<ReaderHost> host_;    // with no workers: the platform they are read on
    std::deque<FileResult> ready_;      // taken from the workers, in order
    std::optional<py::error_already_set> pullError_;
    bool exhausted_ = false;
    std::size_t issued_ = 0;
    std::size_t yielded_ = 0;

    // Shared with the workers, under mutex_.
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable resultReady_;
    std::deque<Job> queue_;
    std::unordered_map<std::size_t, FileResult> done_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

void bindReading(py::module_& m) {
    m.def(
        "read",
        [](py::handle path, bool trim, bool pictureBytes, const std::string& errors) {
            return readOne(path, {.trim = trim, .pictureBytes = pictureBytes}, errorsOf(errors));
        },
        py::arg("path"), py::arg("trim") = true, py::arg("picture_bytes") = false, py::arg("errors") = "report",
        docstring(kReadDoc).c_str());
    m.def(
        "read_line",
        [](py::handle path, bool trim, const std::string& errors) {
            return readOne(path, {.trim = trim, .asLine = true}, errorsOf(errors));
        },
        py::arg("path"), py::arg("trim") = true, py::arg("errors") = "report", docstring(kReadLineDoc).c_str());

    py::class_<ManyReader>(m, "_ManyReader")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &ManyReader::next);
    m.def(
        "read_many",
        [](py::iterable paths, int threads, bool trim, bool pictureBytes, const std::string& errors, bool asJson) {
            if (threads < 1) throw py::value_error("threads must be 1 or more");
            if (asJson && pictureBytes) throw py::value_error("picture_bytes has no place in a JSON line");
            return std::make_unique<ManyReader>(paths, threads,
                                                ReadSettings{.trim = trim, .pictureBytes = pictureBytes, .asLine = asJson},
                                                errorsOf(errors));
        },
        py::arg("paths"), py::arg("threads") = 1, py::arg("trim") = true, py::arg("picture_bytes") = false,
        py::arg("errors") = "report", py::arg("as_json") = false, docstring(kReadManyDoc).c_str());
}

}  // namespace tavrix::python
