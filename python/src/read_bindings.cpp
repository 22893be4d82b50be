// The reading functions of the module, which the package's read(),
// read_line() and read_many() call: the report of a file as a dict or as the
// text of its JSON line, one file or many on threads of their own.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "bindings.h"
#include "py_values.h"
#include "reader_host.h"
#include "report_dicts.h"

namespace tavrix::python {

namespace {

enum class Errors { Report, Raise };

Errors errorsOf(const std::string& errors) {
    if (errors == "report") return Errors::Report;
    if (errors == "raise") return Errors::Raise;
    throw py::value_error("errors must be \"report\" or \"raise\", not \"" + errors + "\"");
}

PictureReading picturesOf(const std::string& pictures) {
    if (pictures == "decode") return PictureReading::Decode;
    if (pictures == "header") return PictureReading::Header;
    if (pictures == "none") return PictureReading::None;
    throw py::value_error("pictures must be \"decode\", \"header\" or \"none\", not \"" + pictures + "\"");
}

ReadSettings settingsOf(bool trim, const std::string& pictures, bool pictureData, bool pictureBytes, bool asLine) {
    ReadSettings settings{.choices = {.trim = trim, .pictures = picturesOf(pictures), .pictureData = pictureData},
                          .pictureBytes = pictureBytes,
                          .asLine = asLine};
    if (asLine && pictureBytes) throw py::value_error("picture_bytes has no place in a JSON line");
    // A PNG image is made of the decoded pixels.
    if (pictureBytes && settings.choices.pictures != PictureReading::Decode)
        throw py::value_error("picture_bytes needs the pictures decoded (pictures=\"decode\")");
    return settings;
}

// Threads that each hold a control and read ahead: more than a few for each
// core only wait for one another, and each costs a thread's stack and a
// platform. The bound keeps a mistyped count from exhausting the process.
constexpr unsigned kThreadsPerCore = 4;

int threadLimit() { return static_cast<int>(kThreadsPerCore * std::max(1u, std::thread::hardware_concurrency())); }

// What one file's result is in Python, for the path the caller gave.
py::object resultObject(FileResult& result, const ReadSettings& settings, Errors errors, py::handle path) {
    if (result.failure) std::rethrow_exception(result.failure);
    if (errors == Errors::Raise && result.report.error) {
        const ReportError& e = *result.report.error;
        setPythonError(e.number, e.description, e.detail, path);
        throw py::error_already_set();
    }
    if (settings.asLine) return pyUtf8(result.line);
    return reportDict(result, settings.pictureBytes);
}

// The platforms and controls that read() reads with: one is taken for each
// call and given back after it, so that a program that calls read() again
// and again, from one thread or many, makes only as many as it reads files
// at once. They live as long as the process.
class HostPool {
public:
    std::unique_ptr<ReaderHost> take() {
        {
            const std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<ReaderHost> host = std::move(free_.back());
                free_.pop_back();
                return host;
            }
        }
        return std::make_unique<ReaderHost>();
    }
    void giveBack(std::unique_ptr<ReaderHost> host) {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(host));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<ReaderHost>> free_;
};

HostPool& hostPool() {
    static HostPool& pool = *new HostPool;  // never destroyed: the interpreter may outlive static destructors
    return pool;
}

FileResult readHere(std::string name, const ReadSettings& settings) {
    py::gil_scoped_release released;
    std::unique_ptr<ReaderHost> host = hostPool().take();
    FileResult result = readFile(*host, std::move(name), settings);
    hostPool().giveBack(std::move(host));
    return result;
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
//
// Python threads may share the iterator: their calls of next take turns, as
// each one releases the GIL while it waits for a file. A call made from
// inside another (by the iterable that it takes a path from) raises
// RuntimeError, as a generator that is already running does.
class ManyReader {
public:
    ManyReader(py::iterable paths, int threads, ReadSettings settings, Errors errors)
        : source_(py::iter(paths)), settings_(settings), errors_(errors),
          window_(threads == 1 ? 1 : static_cast<std::size_t>(threads) * kFilesPerThread),
          batch_(threads == 1 ? 1 : kFilesPerThread / 4) {
        if (threads > 1) startWorkers(threads);
    }

    ~ManyReader() { stopWorkers(); }

    ManyReader(const ManyReader&) = delete;
    ManyReader& operator=(const ManyReader&) = delete;

    py::object next() {
        if (turnHolder_ == std::this_thread::get_id()) {
            PyErr_SetString(PyExc_RuntimeError, "read_many iterator already executing");
            throw py::error_already_set();
        }
        std::unique_lock turn(turn_, std::try_to_lock);
        if (!turn.owns_lock()) {
            py::gil_scoped_release released;
            turn.lock();
        }
        turnHolder_ = std::this_thread::get_id();
        struct Release {
            std::thread::id& holder;
            ~Release() { holder = std::thread::id(); }
        } release{turnHolder_};
        return nextInTurn();
    }

private:
    static constexpr std::size_t kFilesPerThread = 32;

    struct Job {
        std::size_t index;
        std::string name;
    };

    // A thread that cannot be started stops those that were, and is the
    // caller's RuntimeError: nothing is left running behind it.
    void startWorkers(int threads) {
        try {
            for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
        } catch (const std::system_error& e) {
            const std::size_t started = workers_.size();
            stopWorkers();
            throw std::runtime_error("read_many: could not start reading thread " + std::to_string(started + 1) +
                                     " of " + std::to_string(threads) + ": " + e.what());
        }
    }

    void stopWorkers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workReady_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    py::object nextInTurn() {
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
            result = readFile(*host_, std::move(names_.front()), settings_);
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
                    result = readFile(*host, std::move(job.name), settings_);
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

    // The caller's side, under the GIL and in turn.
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

    // Whose turn it is: taken by each call of next, and its thread, read and
    // written under the GIL.
    std::mutex turn_;
    std::thread::id turnHolder_;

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
    addReportTypes(m);
    m.def(
        "_read",
        [](py::handle path, bool trim, const std::string& pictures, bool pictureData, bool pictureBytes,
           const std::string& errors) {
            return readOne(path, settingsOf(trim, pictures, pictureData, pictureBytes, false), errorsOf(errors));
        },
        py::arg("path"), py::arg("trim"), py::arg("pictures"), py::arg("picture_data"), py::arg("picture_bytes"),
        py::arg("errors"));
    m.def(
        "_read_line",
        [](py::handle path, bool trim, const std::string& pictures, bool pictureData, const std::string& errors) {
            return readOne(path, settingsOf(trim, pictures, pictureData, false, true), errorsOf(errors));
        },
        py::arg("path"), py::arg("trim"), py::arg("pictures"), py::arg("picture_data"), py::arg("errors"));

    py::class_<ManyReader>(m, "_ManyReader")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &ManyReader::next);
    m.def(
        "_read_many",
        [](py::iterable paths, py::handle threadCount, bool trim, const std::string& pictures, bool pictureData,
           bool pictureBytes, const std::string& errors, bool asJson) {
            if (!PyLong_Check(threadCount.ptr()) || PyBool_Check(threadCount.ptr()))
                throw py::type_error("threads takes an int");
            const long long threads = PyLong_AsLongLong(threadCount.ptr());
            if (threads == -1 && PyErr_Occurred()) PyErr_Clear();
            if (threads < 1 || threads > threadLimit())
                throw py::value_error("threads must be 1 to " + std::to_string(threadLimit()) + " (" +
                                      std::to_string(kThreadsPerCore) + " for each of the machine's " +
                                      std::to_string(threadLimit() / kThreadsPerCore) + " cores), not " +
                                      std::string(py::str(threadCount)));
            const ReadSettings settings = settingsOf(trim, pictures, pictureData, pictureBytes, asJson);
            const Errors how = errorsOf(errors);
            return std::make_unique<ManyReader>(paths, static_cast<int>(threads), settings, how);
        },
        py::arg("paths"), py::arg("threads"), py::arg("trim"), py::arg("pictures"), py::arg("picture_data"),
        py::arg("picture_bytes"), py::arg("errors"), py::arg("as_json"));
    m.attr("_THREADS_PER_CORE") = kThreadsPerCore;
    m.def("_thread_limit", &threadLimit);
}

}  // namespace tavrix::python
