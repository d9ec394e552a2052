#include "pdf_test_support.h"

#include "graphics/bitmap.h"
#include "pdf/pdf_document_info.h"
#include "pdf/pdf_exception.h"
#include "pdf/pdf_file.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_page_content.h"
#include "pdf/pdf_pattern.h"
#include "pdf/pdf_resources.h"
#include "pdf/pdf_security.h"

#include <gtest/gtest.h>

#include <regex>

namespace brindle::pdf {
namespace {

using test::FixedEnvironment;
using test::quoted;
using test::runCommand;
using test::saveToString;
using test::TempDir;

using enum PSPDFDocumentAction;
using enum PSPDFEncryptKeyLength;

PSPDFSecurityOptions security(PSPDFEncryptKeyLength keyLength, const std::u16string& user,
                              const std::u16string& owner,
                              PSPDFDocumentActions actions = PSPDFDocumentActions::all())
{
    PSPDFSecurityOptions options;
    options.setEnabled(true);
    options.setKeyLength(keyLength);
    options.setUserPassword(user);
    options.setOwnerPassword(owner);
    options.setAllowActions(actions);
    return options;
}

std::string match(const std::string& bytes, const char* pattern)
{
    std::smatch m;
    const std::regex re(pattern);
    if (!std::regex_search(bytes, m, re))
        return {};
    return m[1];
}

struct EncryptionValues
{
    std::string o, u, id;
};

EncryptionValues encryptionValues(const std::string& bytes)
{
    return {match(bytes, "/O <([0-9A-F]{64})>\r\n"), match(bytes, "/U <([0-9A-F]{64})>\r\n"),
            match(bytes, "/ID \\[<([0-9a-f]{32})><\\1>\\]\r\n")};
}

struct PermissionCase
{
    PSPDFEncryptKeyLength keyLength;
    PSPDFDocumentActions actions;
    int expectedP;
};

class PdfPermissionTest : public ::testing::TestWithParam<PermissionCase>
{};

TEST_P(PdfPermissionTest, PFollowsTheAllowedActions)
{
    const PermissionCase& c = GetParam();
    PSPDFFile file;
    file.setSecurityOptions(security(c.keyLength, u"", u"owner", c.actions));
    TempDir dir;
    const auto path = dir.write("p.pdf", saveToString(file));
    const std::string p = std::to_string(c.expectedP);
    EXPECT_NE(test::readFile(path).find("/P " + p + "\r\n"), std::string::npos);
    const auto shown = runCommand("qpdf --show-encryption " + quoted(path));
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find("P = " + p + "\n"), std::string::npos) << shown.output;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PdfPermissionTest,
    ::testing::Values(PermissionCase{pekl40, PSPDFDocumentActions::all(), -4},
                      PermissionCase{pekl40, {}, -64},
                      PermissionCase{pekl128, PSPDFDocumentActions::all(), -772},
                      PermissionCase{pekl128, {}, -3904},
                      PermissionCase{pekl128, {pdaPrint, pdaPrintHighResolution}, -3904 + 4 + 2048},
                      // 40-bit keys know only the four basic permissions.
                      PermissionCase{pekl40, {pdaDocumentAssemble, pdaPrintHighResolution}, -64},
                      PermissionCase{pekl40, {pdaContentCopy, pdaComment}, -64 + 16 + 32}));

TEST(PdfSecurityTest, DisabledSecurityWritesNoEncryption)
{
    PSPDFFile file;
    PSPDFSecurityOptions options = security(pekl128, u"user", u"owner");
    options.setEnabled(false);
    file.setSecurityOptions(options);
    file.documentInfo().setTitle(u"Plain");
    const std::string bytes = saveToString(file);
    EXPECT_EQ(bytes.find("/Encrypt"), std::string::npos);
    EXPECT_EQ(bytes.find("/ID"), std::string::npos);
    EXPECT_EQ(bytes.find("/Standard"), std::string::npos);
    EXPECT_NE(bytes.find("/Title <FEFF0050006C00610069006E>"), std::string::npos);
}

class PdfKeyLengthTest : public ::testing::TestWithParam<PSPDFEncryptKeyLength>
{};

// O depends on the passwords only; the identifier is new each save and the key and U with it.
TEST_P(PdfKeyLengthTest, SamePasswordsShareOnlyTheOwnerKey)
{
    auto save = [&] {
        PSPDFFile file; // the system's random source
        file.setSecurityOptions(security(GetParam(), u"user", u"owner"));
        return encryptionValues(saveToString(file));
    };
    const EncryptionValues first = save();
    const EncryptionValues second = save();
    ASSERT_FALSE(first.o.empty() || first.u.empty() || first.id.empty());
    EXPECT_EQ(first.o, second.o);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.u, second.u);
}

TEST_P(PdfKeyLengthTest, FixedEnvironmentGivesTheSameBytes)
{
    auto save = [&] {
        PSPDFFile file;
        file.setEnvironment(std::make_shared<FixedEnvironment>(7));
        file.setSecurityOptions(security(GetParam(), u"user", u"owner"));
        file.addPage()->content().fillRect(Rect{0, 0, 5, 5}, clBlack);
        return saveToString(file);
    };
    EXPECT_EQ(save(), save());
}

TEST_P(PdfKeyLengthTest, UserPasswordIsNeededToOpen)
{
    PSPDFFile file;
    file.setSecurityOptions(security(GetParam(), u"secret", u"boss"));
    file.addPage()->content().fillRect(Rect{0, 0, 5, 5}, clBlack);
    TempDir dir;
    const auto path = quoted(dir.write("locked.pdf", saveToString(file)));

    const auto withoutPassword = runCommand("qpdf --check " + path);
    EXPECT_NE(withoutPassword.exitCode, 0);
    EXPECT_NE(withoutPassword.output.find("invalid password"), std::string::npos) << withoutPassword.output;
    EXPECT_NE(runCommand("qpdf --password=wrong --check " + path).exitCode, 0);
    EXPECT_EQ(runCommand("qpdf --password=secret --check " + path).exitCode, 0);
    EXPECT_EQ(runCommand("qpdf --password=boss --check " + path).exitCode, 0);
}

// An empty user password protects nothing but the permissions: anyone may open the file.
TEST_P(PdfKeyLengthTest, EmptyUserPasswordOpensWithoutOne)
{
    PSPDFFile file;
    file.setSecurityOptions(security(GetParam(), u"", u"boss"));
    TempDir dir;
    const auto path = quoted(dir.write("open.pdf", saveToString(file)));
    const auto check = runCommand("qpdf --check " + path);
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// Passwords are hashed as their Windows-1252 bytes: "€" is byte 80 (hex), not a PDFDoc or
// UTF-8 form.
TEST_P(PdfKeyLengthTest, PasswordIsHashedAsCodePage1252Bytes)
{
    PSPDFFile file;
    file.setSecurityOptions(security(GetParam(), u"p\u00e4ss\u20ac", u"owner"));
    TempDir dir;
    const auto path = quoted(dir.write("cp1252.pdf", saveToString(file)));
    const auto right = runCommand("qpdf --password-mode=hex-bytes --password=70E4737380 --check " + path);
    EXPECT_EQ(right.exitCode, 0) << right.output;
    EXPECT_NE(runCommand("qpdf --password-mode=hex-bytes --password=70C3A4737380 --check " + path).exitCode,
              0);
}

INSTANTIATE_TEST_SUITE_P(KeyLengths, PdfKeyLengthTest, ::testing::Values(pekl40, pekl128));

TEST(PdfSecurityTest, PasswordsOutsideTheCodePageAreRefused)
{
    const std::u16string accepted[] = {u"", u"abc", u"p\u00e4ss\u20ac", u"\u2026\u0178\u00ff"};
    const std::u16string refused[] = {u"\u5bc6\u7801", u"pass\u0100", u"a\xD83D\xDE00", u"\xD800", u"\u0080"};
    for (const auto& password : accepted)
    {
        PSPDFSecurityOptions options;
        EXPECT_TRUE(PSPDFSecurityOptions::isPasswordAcceptable(password));
        EXPECT_NO_THROW(options.setUserPassword(password));
        EXPECT_NO_THROW(options.setOwnerPassword(password));
    }
    for (const auto& password : refused)
    {
        EXPECT_FALSE(PSPDFSecurityOptions::isPasswordAcceptable(password));
        PSPDFSecurityOptions options;
        options.setUserPassword(u"kept");
        options.setOwnerPassword(u"kept too");
        try
        {
            options.setUserPassword(password);
            ADD_FAILURE() << "a user password outside code page 1252 was accepted";
        }
        catch (const PSPDFException& e)
        {
            EXPECT_NE(std::string(e.what()).find("user password"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("code page 1252"), std::string::npos) << e.what();
        }
        EXPECT_THROW(options.setOwnerPassword(password), PSPDFException);
        EXPECT_EQ(options.userPassword(), u"kept");
        EXPECT_EQ(options.ownerPassword(), u"kept too");
    }
}

} // namespace
} // namespace brindle::pdf
