#include "linux/posix_temp_files.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "linux/native_names.h"
#include "linux/posix_file_access.h"

namespace tavrix::linux_platform {

namespace {

// The files made and not yet removed, in fixed slots that a signal handler
// may read: no lock and no allocation. A slot is filled by the thread that
// made the file and emptied by the one that removes it, found by a hash of
// the name so that no thread reads a name another may be writing. More
// files at once than slots, or a name longer than a slot, go unrecorded:
// they are removed as ever, only not behind a stopped process.
constexpr std::size_t kSlots = 256;
constexpr std::size_t kLongestName = 1024;

enum SlotState : int { Free, Filling, Held };

struct Slot {
    std::atomic<int> state{Free};
    std::atomic<std::uint64_t> key{0};
    // The process that made the file: a child forked while the file was
    // there must not remove its parent's.
    std::atomic<pid_t> owner{0};
    char name[kLongestName];
};

Slot g_slots[kSlots];

// Set by the handler before it looks at the slots. A thread about to make
// a file counts itself in g_making first and then looks at g_stopping: as
// the order of these atomics ensures one of the two sees the other, either
// the thread makes nothing, or the handler waits until the thread's file is
// in its slot.
std::atomic<bool> g_stopping{false};
std::atomic<int> g_making{0};

// The signals whose handler removes the files.
constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

// While a thread makes a file and fills its slot, the stopping signals wait
// for it, so that the handler never runs on that thread in between (it
// would wait for the thread forever).
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        const sigset_t held = stopSignals();
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

std::uint64_t keyOf(const std::string& name) {
    // FNV-1a, 64 bits: two files there at once whose names hash alike are
    // not to be expected.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

void remember(const std::string& name) {
    if (name.size() >= kLongestName) return;
    for (Slot& slot : g_slots) {
        int expected = Free;
        if (!slot.state.compare_exchange_strong(expected, Filling, std::memory_order_acquire)) continue;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.key.store(keyOf(name), std::memory_order_relaxed);
        slot.owner.store(::getpid(), std::memory_order_relaxed);
        slot.state.store(Held);
        return;
    }
}

void forget(const std::string& name) {
    const std::uint64_t key = keyOf(name);
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == Held && slot.key.load(std::memory_order_relaxed) == key) {
            slot.state.store(Free, std::memory_order_release);
            return;
        }
}

// Runs in the signal's handler: only calls that are safe there.
extern "C" void removeAndStop(int signal) {
    const int savedErrno = errno;
    g_stopping.store(true);
    // A file being made on another thread is in its slot soon.
    while (g_making.load() > 0) ::sched_yield();
    const pid_t self = ::getpid();
    for (Slot& slot : g_slots)
        if (slot.state.load() == Held && slot.owner.load(std::memory_order_relaxed) == self) ::unlink(slot.name);
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: the signal, blocked
    // while this runs, ends the process as this returns.
    ::raise(signal);
}

}  // namespace

Text PosixTempFiles::createUnique(const Text& namePrefix) {
    const char* env = ::getenv("TMPDIR");
    std::string dir = env && *env ? env : "/tmp";
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string pattern = dir + "/" + nativeNameOf(namePrefix) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    std::string made;
    {
        const StopSignalsHeld held;
        g_making.fetch_add(1);
        if (g_stopping.load()) {
            // The process is ending by a signal: nothing more is made.
            g_making.fetch_sub(1);
            for (;;) ::pause();
        }
        // mkstemp creates the file exclusively, so no existing name is reused.
        const int fd = ::mkstemp(buffer.data());
        const int openError = errno;
        if (fd >= 0) {
            ::close(fd);
            made = buffer.data();
            remember(made);
        }
        g_making.fetch_sub(1);
        if (fd < 0) raise(errorNumberFor(openError));
    }
    try {
        return textOfNativeName(made);
    } catch (...) {
        // Without its name the caller could never remove the file.
        ::unlink(made.c_str());
        forget(made);
        throw;
    }
}

void PosixTempFiles::remove(const Text& path) {
    const std::string native = nativeNameOf(path);
    if (::unlink(native.c_str()) != 0) raise(errorNumberFor(errno));
    // Forgotten once it is gone: a signal in between removes it twice, which
    // does no harm, where the other order could leave it behind.
    forget(native);
}

void removeTemporaryFilesOnStop() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : kStopSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = removeAndStop;
            // The other stopping signals wait while one removes the files.
            action.sa_mask = stopSignals();
            action.sa_flags = SA_RESETHAND;
            ::sigaction(signal, &action, nullptr);
        }
    });
}

}  // namespace tavrix::linux_platform
