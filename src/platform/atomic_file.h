#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brindle {

// A file that could not be written; the message names the file and the system's reason.
class IoError : public std::runtime_error
{
public:
    IoError(const std::string& path, int errorNumber);

    const std::string& path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }

private:
    std::string m_path;
    int m_errorNumber;
};

// Writes bytes to path all or nothing: into a temporary file in the target's folder, then
// renamed over the target (flushed to the disk first when it replaces a file; through a
// symbolic link, the file the link points at is replaced). On any failure the temporary file is removed, an
// existing target is left as it was, and IoError is thrown. A new file gets the permissions of a
// normally created one (0666 less the umask); a replaced file keeps its permissions.
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
void writeFileAtomically(const std::string& path, std::string_view text);

} // namespace brindle
