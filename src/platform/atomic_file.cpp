#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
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

// Writing through a symbolic link keeps the link and replaces the file it points at, as
// writing to the link would. A dangling link is replaced itself.
std::string resolveLink(const std::string& path)
{
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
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
        m_fd = mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
            fail(errno);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(const uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            ssize_t written = ::write(m_fd, data, size);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            data += written;
            size -= size_t(written);
        }
    }

    void setMode(mode_t mode)
    {
        if (fchmod(m_fd, mode) != 0)
            fail(errno);
    }

    // durable: the data reaches the disk before the rename, so that a crash cannot leave an
    // empty file where the old one was.
    void commit(bool durable)
    {
        if (durable && fsync(m_fd) != 0)
            fail(errno);
        int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            fail(errno);
        if (::rename(m_path.c_str(), m_target.c_str()) != 0)
            fail(errno);
        m_committed = true;
    }

private:
    [[noreturn]] void fail(int errorNumber) { throw IoError(m_shownPath, errorNumber); }

    std::string m_shownPath;
    std::string m_target;
    std::string m_path;
    int m_fd = -1;
    bool m_committed = false;
};

// Makes the rename itself durable; a failure here no longer puts the new file at risk of being
// half written, so it is not reported.
void syncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

} // namespace

IoError::IoError(const std::string& path, int errorNumber)
    : std::runtime_error("Cannot write \"" + path + "\": " + std::system_category().message(errorNumber)),
      m_path(path), m_errorNumber(errorNumber)
{}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    if (path.empty())
        throw IoError(path, ENOENT);
    const std::string target = resolveLink(path);
    const std::string folder = folderOf(target);
    struct stat existing;
    const bool replacing = stat(target.c_str(), &existing) == 0;
    const mode_t mode =
        replacing && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : 0666 & ~currentUmask();
    TemporaryFile file(path, target, folder);
    file.setMode(mode);
    file.write(bytes.data(), bytes.size());
    // Only a replaced file has something to lose in a crash; a new one is not worth the two disk
    // flushes that would dominate a script writing thousands of small pictures.
    file.commit(replacing);
    if (replacing)
        syncFolder(folder);
}

void writeFileAtomically(const std::string& path, std::string_view text)
{
    writeFileAtomically(path,
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace brindle
