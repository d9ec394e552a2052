#include "pdf/pdf_report_export_options.h"

#include "printing/ini_text.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

// Weak, so that a statically linked program that links nothing else of the name services goes
// without them: their modules (systemd, LDAP, ...) are shared libraries that only a C library of
// the very version the program was linked with could load into it safely, and after an upgrade of
// the system's C library that is no longer the one installed. Such a program reads the password
// file instead.
#pragma weak getpwuid_r

namespace brindle::pdf {

namespace {

// UTF-8 as the user database holds names; a byte that does not belong to a well-formed sequence
// becomes U+FFFD.
std::u16string fromUtf8(std::string_view bytes)
{
    std::u16string result;
    size_t i = 0;
    while (i < bytes.size())
    {
        const auto byte = [&](size_t at) { return uint8_t(bytes[at]); };
        const uint8_t lead = byte(i);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        bool good = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; good && k < length; ++k)
        {
            good = (byte(i + k) & 0xC0) == 0x80;
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        good = good && code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!good)
        {
            result += u'\uFFFD';
            ++i;
            continue;
        }
        if (code >= 0x10000)
        {
            result += char16_t(0xD800 + ((code - 0x10000) >> 10));
            result += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            result += char16_t(code);
        i += length;
    }
    return result;
}

// The first count units, one fewer when the cut would leave half a surrogate pair.
std::u16string cut(std::u16string text, size_t count)
{
    if (text.size() <= count)
        return text;
    if (count > 0 && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF)
        --count;
    text.resize(count);
    return text;
}

// The stored permissions, key by key, in the order they are written.
struct StoredPermission
{
    std::string_view key;
    PSPDFDocumentAction action;
};
constexpr std::array<StoredPermission, 6> storedPermissions{{
    {"AllowComments", PSPDFDocumentAction::pdaComment},
    {"AllowContentCopy", PSPDFDocumentAction::pdaContentCopy},
    {"AllowContentEdit", PSPDFDocumentAction::pdaContentEdit},
    {"AllowDocumentAssemble", PSPDFDocumentAction::pdaDocumentAssemble},
    {"AllowPrint", PSPDFDocumentAction::pdaPrint},
    {"AllowPrintHiResolution", PSPDFDocumentAction::pdaPrintHighResolution},
}};

// The stored key length: the enumeration's index.
constexpr int32_t storedKeyLength40 = 0;
constexpr int32_t storedKeyLength128 = 1;

} // namespace

std::u16string loginNameFromPasswordFile(const char* path, uid_t user)
{
    std::FILE* file = std::fopen(path, "re");
    if (!file)
        return {};
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    std::u16string name;
    for (;;)
    {
        const int error = fgetpwent_r(file, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (size_t(1) << 20))
        {
            // fgetpwent_r has stepped back over the line that did not fit.
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr)
            break;
        if (found->pw_uid == user && found->pw_name != nullptr)
        {
            name = fromUtf8(found->pw_name);
            break;
        }
    }
    std::fclose(file);
    return name;
}

std::u16string systemLoginName()
{
    if (getpwuid_r == nullptr)
        return loginNameFromPasswordFile("/etc/passwd", geteuid());
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? size_t(bufferSize) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE: the entry does not fit; try again with more room, within reason.
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_name == nullptr)
        return {};
    return fromUtf8(found->pw_name);
}

PSPDFReportExportOptions::PSPDFReportExportOptions(LoginNameSource loginName)
    : m_loginName(std::move(loginName))
{}

PSPDFReportExportOptions::PSPDFReportExportOptions(const PSPDFReportExportOptions& other)
    : m_loginName(other.m_loginName)
{
    assign(other);
}

PSPDFReportExportOptions& PSPDFReportExportOptions::operator=(const PSPDFReportExportOptions& other)
{
    assign(other);
    return *this;
}

std::u16string PSPDFReportExportOptions::creator() const
{
    if (m_isCreatorAssigned)
        return m_creator;
    return cut(m_loginName ? m_loginName() : std::u16string(), maxCreatorLength);
}

void PSPDFReportExportOptions::setCreator(const std::u16string& value)
{
    if (value == creator())
        return;
    m_creator = value;
    m_isCreatorAssigned = true;
}

std::u16string PSPDFReportExportOptions::title() const
{
    return m_isTitleAssigned ? m_title : std::u16string(defaultTitle);
}

void PSPDFReportExportOptions::setTitle(const std::u16string& value)
{
    if (value == title())
        return;
    m_title = value;
    m_isTitleAssigned = true;
}

std::u16string PSPDFReportExportOptions::defaultFileName() const
{
    return m_defaultFileNameAssigned ? m_defaultFileName : title();
}

void PSPDFReportExportOptions::setDefaultFileName(const std::u16string& value)
{
    if (value == defaultFileName())
        return;
    m_defaultFileName = value;
    m_defaultFileNameAssigned = true;
}

void PSPDFReportExportOptions::assign(const PSPDFReportExportOptions& source)
{
    if (&source == this)
        return;
    m_author = source.m_author;
    m_compressStreams = source.m_compressStreams;
    m_creator = source.m_creator;
    m_defaultFileName = source.m_defaultFileName;
    m_defaultFileNameAssigned = source.m_defaultFileNameAssigned;
    m_embedFonts = source.m_embedFonts;
    m_isCreatorAssigned = source.m_isCreatorAssigned;
    m_isTitleAssigned = source.m_isTitleAssigned;
    m_jpegQuality = source.m_jpegQuality;
    m_keywords = source.m_keywords;
    m_openDocumentAfterExport = source.m_openDocumentAfterExport;
    m_pageRangeInfo = source.m_pageRangeInfo;
    m_securityOptions.assign(source.m_securityOptions);
    m_subject = source.m_subject;
    m_title = source.m_title;
    m_useCIDFonts = source.m_useCIDFonts;
    m_useJPEGCompression = source.m_useJPEGCompression;
}

void PSPDFReportExportOptions::loadFromIniFile(const printing::IniText& ini, std::string_view section)
{
    if (!ini.sectionExists(section))
        return;
    m_compressStreams = ini.readBool(section, "CompressStreams", false);
    m_embedFonts = ini.readBool(section, "EmbedFonts", true);
    m_useCIDFonts = ini.readBool(section, "UseCIDFonts", true);
    m_openDocumentAfterExport = ini.readBool(section, "OpenDocumentAfterExport", false);
    m_useJPEGCompression = ini.readBool(section, "UseJPEGCompression", true);
    m_jpegQuality = ini.readInteger(section, "JPEGQuality", defaultJPEGQuality);
    // A number that names no key length takes the default rather than an undefined one.
    m_securityOptions.setKeyLength(ini.readInteger(section, "KeyLength", storedKeyLength128) ==
                                           storedKeyLength40
                                       ? PSPDFEncryptKeyLength::pekl40
                                       : PSPDFEncryptKeyLength::pekl128);
    PSPDFDocumentActions actions;
    for (const StoredPermission& permission : storedPermissions)
        if (ini.readBool(section, permission.key, true))
            actions.include(permission.action);
    m_securityOptions.setAllowActions(actions);
}

void PSPDFReportExportOptions::saveToIniFile(printing::IniText& ini, std::string_view section) const
{
    ini.writeBool(section, "CompressStreams", m_compressStreams);
    ini.writeBool(section, "EmbedFonts", m_embedFonts);
    ini.writeBool(section, "UseCIDFonts", m_useCIDFonts);
    ini.writeBool(section, "OpenDocumentAfterExport", m_openDocumentAfterExport);
    ini.writeBool(section, "UseJPEGCompression", m_useJPEGCompression);
    ini.writeInteger(section, "JPEGQuality", m_jpegQuality);
    ini.writeInteger(section, "KeyLength",
                     m_securityOptions.keyLength() == PSPDFEncryptKeyLength::pekl40 ? storedKeyLength40
                                                                                    : storedKeyLength128);
    for (const StoredPermission& permission : storedPermissions)
        ini.writeBool(section, permission.key, m_securityOptions.allowActions().contains(permission.action));
}

} // namespace brindle::pdf
