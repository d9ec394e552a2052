#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

namespace brindle {

namespace {

mode_t currentUmask()
{
    // Reading it from /proc leaves the process umask alone; umask() itself can only be read by
    // setting it, which would race with other threads creating files.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("Umask:", 0) == 0)
        {
            try
            {
                return mode_t(std::stoul(line.substr(6), nullptr, 8)) & 0777;
            }
            catch (const std::logic_error&)
            {
                break;
            }
        }
    }
    mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// The temporary files of the writes in progress, for the signal handler to remove. The handler
// may run at any moment, so each path sits in a fixed buffer it reads without allocating, and
// is published to it by one lock-free state.
class PendingFiles
{
public:
    // The slot now holding path; -1 when the path is too long or every slot is taken, and the
    // file is then left to the writer's own cleanup.
    int add(const std::string& path)
    {
        if (path.size() >= PATH_MAX)
            return -1;
        for (size_t i = 0; i < m_slots.size(); ++i)
        {
            Slot& slot = m_slots[i];
            int expected = vacant;
            if (slot.state.compare_exchange_strong(expected, filling, std::memory_order_acquire))
            {
                std::memcpy(slot.path, path.c_str(), path.size() + 1);
                slot.state.store(ready, std::memory_order_release);
                return int(i);
            }
        }
        return -1;
    }

    void remove(int slot)
    {
        if (slot >= 0)
            m_slots[size_t(slot)].state.store(vacant, std::memory_order_release);
    }

    // Async-signal-safe.
    void unlinkAll()
    {
        for (Slot& slot : m_slots)
            if (slot.state.load(std::memory_order_acquire) == ready)
                ::unlink(slot.path);
    }

private:
    static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");
    enum State : int
    {
        vacant,
        filling,
        ready,
    };
    struct Slot
    {
        std::atomic<int> state{vacant};
        char path[PATH_MAX]{};
    };
    // More than one at a time only for a program writing from several threads.
    std::array<Slot, 16> m_slots{};
};

constinit PendingFiles pendingFiles;

constexpr std::array cleanupSignals{SIGINT, SIGTERM, SIGHUP};

extern "C" void removePendingFilesAndEnd(int signal)
{
    pendingFiles.unlinkAll();
    // SA_RESETHAND has put the default action back; the signal is delivered again when the
    // handler returns, and ends the process with the status its sender expects.
    raise(signal);
}

// Holds the cleanup signals back for a scope, so that none arrives between creating a file and
// recording it.
class CleanupSignalsBlocked
{
public:
    CleanupSignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : cleanupSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    }
    ~CleanupSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
    CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

// What the path names now, with links followed as opening it would follow them.
struct Target
{
    std::string path;                  // the file to replace or create
    std::optional<struct stat> status; // of the existing file
};

Target examineTarget(const std::string& path)
{
    struct stat status;
    // When this fails the file is new, or its folder is unusable, which creating the temporary
    // file reports.
    if (lstat(path.c_str(), &status) != 0)
        return Target{path, std::nullopt};
    if (!S_ISLNK(status.st_mode))
        return Target{path, status};
    // A link that leads nowhere stays: a file created in its place would cut it.
    if (stat(path.c_str(), &status) != 0)
        throw IoError(path, errno);
    if (!S_ISREG(status.st_mode))
        return Target{path, status};
    // The link stays and the file it points at is replaced.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        throw IoError(path, errno);
    return Target{real.get(), status};
}

// A rename only asks the folder, so the file's own permissions are checked as opening it for
// writing would check them (root passes as it would there).
void checkWritable(const std::string& shownPath, const std::string& target)
{
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        throw IoError(shownPath, errno);
}

// Devices, FIFOs and sockets cannot be replaced by a file; they take the bytes as a shell
// redirection gives them.
void writeInPlace(const std::string& path, std::span<const uint8_t> bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw IoError(path, errno);
    int error = writeAll(fd, bytes.data(), bytes.size());
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw IoError(path, error);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The temporary file: closed and removed on every path that does not commit it.
class TemporaryFile
{
public:
    // Failures name shownPath, the path as the caller gave it.
    TemporaryFile(const std::string& shownPath, const std::string& target, const std::string& folder)
        : m_shownPath(shownPath), m_target(target)
    {
        m_path = folder + "/.brindle-XXXXXX";
        CleanupSignalsBlocked blocked;
        m_fd = mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
        {
            const int error = errno;
            if (error == EACCES || error == EPERM || error == EROFS)
                throw IoError(shownPath, error, folder);
            fail(error);
        }
        m_pending = pendingFiles.add(m_path);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
        pendingFiles.remove(m_pending);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(const uint8_t* data, size_t size)
    {
        if (const int error = writeAll(m_fd, data, size))
            fail(error);
    }

    void setMode(mode_t mode)
    {
        if (fchmod(m_fd, mode) != 0)
            fail(errno);
    }

    // The owner and group only as far as the process may give them: root gives both, others at
    // most a group of their own, and otherwise the file is theirs, as a copy would be. Before the
    // mode, since a change of owner clears the set-user-ID and set-group-ID bits.
    void takeOwnerAndMode(const struct stat& old)
    {
        [[maybe_unused]] const bool given =
            fchown(m_fd, old.st_uid, old.st_gid) == 0 || fchown(m_fd, uid_t(-1), old.st_gid) == 0;
        setMode(old.st_mode & 07777);
    }

    // durable: the data reaches the disk before the rename, so that a crash cannot leave an
    // empty file where the old one was. The data and the size are all that takes: the times and
    // the rest of the inode may follow later.
    void commit(bool durable)
    {
        if (durable && fdatasync(m_fd) != 0)
            fail(errno);
        int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            fail(errno);
        if (::rename(m_path.c_str(), m_target.c_str()) != 0)
            fail(errno);
        m_committed = true;
        pendingFiles.remove(m_pending);
        m_pending = -1;
    }

private:
    [[noreturn]] void fail(int errorNumber) { throw IoError(m_shownPath, errorNumber); }

    std::string m_shownPath;
    std::string m_target;
    std::string m_path;
    int m_fd = -1;
    int m_pending = -1; // the slot in pendingFiles
    bool m_committed = false;
};

} // namespace

int writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= size_t(written);
    }
    return 0;
}

IoError::IoError(const std::string& path, int errorNumber)
    : std::runtime_error("Cannot write \"" + path + "\": " + std::system_category().message(errorNumber)),
      m_path(path), m_errorNumber(errorNumber)
{}

IoError::IoError(const std::string& path, int errorNumber, const std::string& folder)
    : std::runtime_error("Cannot write \"" + path + "\": the folder \"" + folder + "\" is not writable (" +
                         std::system_category().message(errorNumber) + ")"),
      m_path(path), m_errorNumber(errorNumber), m_folder(folder)
{}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    if (path.empty())
        throw IoError(path, ENOENT);
    const Target target = examineTarget(path);
    const bool replacing = target.status.has_value();
    if (replacing && S_ISDIR(target.status->st_mode))
        throw IoError(path, EISDIR);
    if (replacing && !S_ISREG(target.status->st_mode))
    {
        writeInPlace(path, bytes);
        return;
    }
    if (replacing)
        checkWritable(path, target.path);
    const std::string folder = folderOf(target.path);
    TemporaryFile file(path, target.path, folder);
    if (replacing)
        file.takeOwnerAndMode(*target.status);
    else
        file.setMode(0666 & ~currentUmask());
    file.write(bytes.data(), bytes.size());
    // Only a replaced file has something to lose in a crash, and only its data needs to be on the
    // disk before the rename: after a crash the folder then names either the old file or the
    // complete new one. Whether the rename itself survives a crash is left to the file system,
    // as for any other write; flushing the folder as well would double what a script writing
    // thousands of labels waits for, and keep nothing more safe.
    file.commit(replacing);
}

void writeFileAtomically(const std::string& path, std::string_view text)
{
    writeFileAtomically(path,
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void removeTemporaryFilesOnSignals()
{
    static const bool installed = [] {
        for (int signal : cleanupSignals)
        {
            struct sigaction previous
            {};
            if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
                continue;
            struct sigaction action
            {};
            action.sa_handler = removePendingFilesAndEnd;
            sigemptyset(&action.sa_mask);
            for (int other : cleanupSignals)
                sigaddset(&action.sa_mask, other);
            action.sa_flags = SA_RESETHAND;
            sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace brindle
