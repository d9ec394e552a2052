// PDF files the tool writes, read by programs we did not write: qpdf checks the structure and the
// encryption, the poppler tools give back information, fonts and text, pdftoppm draws the page
// for zxing-cpp to decode.
#include "support/temp_dir.h"
#include "support/tool_process.h"

#include "cli/barcode_job.h"
#include "pdf/pdf_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <filesystem>
#include <sstream>

namespace brindle::cli {
namespace {

namespace fs = std::filesystem;

using brindle::testing::readFile;
using pdf::test::quoted;
using pdf::test::runCommand;

// The first barcode in the top-left 5 x 5 inches of the page drawn at 300 dpi, where the window's
// page puts the symbol; empty when none is found.
std::string decodePage(const fs::path& pdf, const fs::path& work)
{
    const fs::path picture = work / "page";
    const auto draw = runCommand("pdftoppm -r 300 -gray -x 0 -y 0 -W 1500 -H 1500 -singlefile " +
                                 quoted(pdf) + " " + quoted(picture));
    if (draw.exitCode != 0)
        return {};
    std::istringstream in(readFile(picture.string() + ".pgm"));
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    if (magic != "P5" || maxValue != 255 || width <= 0 || height <= 0)
        return {};
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    const ZXing::ImageView view(pixels.data(), width, height, ZXing::ImageFormat::Lum);
    const ZXing::Result result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true).setTryRotate(true));
    return result.isValid() ? result.text() : std::string();
}

// The value a poppler or qpdf listing gives after "field:", or "" when there is none.
std::string fieldOf(const std::string& listing, const std::string& field)
{
    const std::string key = "\n" + field + ":";
    const std::string text = "\n" + listing;
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = text.find_first_not_of(' ', at + key.size());
    return text.substr(start, text.find('\n', start) - start);
}

class ToolPdf : public ::testing::Test
{
protected:
    int tool(std::vector<std::string> args)
    {
        std::istringstream in;
        out.str({});
        err.str({});
        return run(args, in, out, err);
    }

    testing::TempDir temp;
    const fs::path& dir = temp.path();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ToolPdf, EveryCombinationOfCompressionFontsAndEncryptionPassesQpdf)
{
    const fs::path password = temp.write("user.txt", "open sesame\n");
    const std::vector<std::string> fonts[] = {{}, {"--no-cid-fonts"}, {"--no-embed-fonts"}};
    for (bool compress : {false, true})
        for (const auto& font : fonts)
            for (const char* bits : {"40", "128"})
            {
                SCOPED_TRACE(std::string(compress ? "compressed " : "") + (font.empty() ? "cid" : font[0]) +
                             " " + bits);
                const fs::path file = dir / "check.pdf";
                std::vector<std::string> args{"-s",
                                              "code128",
                                              "-o",
                                              file.string(),
                                              "--encrypt",
                                              bits,
                                              "--user-password-file",
                                              password.string(),
                                              "Check 1"};
                args.insert(args.end(), font.begin(), font.end());
                if (compress)
                    args.push_back("--compress");
                ASSERT_EQ(tool(args), exitWritten) << err.str();
                const auto check = runCommand("qpdf --password='open sesame' --check " + quoted(file));
                EXPECT_EQ(check.exitCode, 0) << check.output;
                EXPECT_NE(check.output.find(bits == std::string("40") ? "R = 2" : "R = 3"), std::string::npos)
                    << check.output;
            }
}

TEST_F(ToolPdf, ReadersGetTheInformationFontsAndText)
{
    const fs::path file = dir / "info.pdf";
    ASSERT_EQ(tool({"-s", "ean13", "-o", file.string(), "--pdf-title", "Étiquette №1", "--pdf-author", "Ann",
                    "--pdf-subject", "Labels", "--pdf-keywords", "retail, ean", "--pdf-creator", "Shop",
                    "400638133393"}),
              exitWritten)
        << err.str();
    const std::string info = runCommand("pdfinfo " + quoted(file)).output;
    EXPECT_EQ(fieldOf(info, "Title"), "Étiquette №1");
    EXPECT_EQ(fieldOf(info, "Author"), "Ann");
    EXPECT_EQ(fieldOf(info, "Subject"), "Labels");
    EXPECT_EQ(fieldOf(info, "Keywords"), "retail, ean");
    EXPECT_EQ(fieldOf(info, "Creator"), "Shop");
    EXPECT_EQ(fieldOf(info, "Producer"), "ZizadudUzizezud System");
    EXPECT_EQ(fieldOf(info, "Pages"), "1");
    EXPECT_EQ(fieldOf(info, "Page size"), "598 x 842 pts (A4)");

    const std::string fonts = runCommand("pdffonts " + quoted(file)).output;
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("yes yes"), std::string::npos) << fonts; // embedded, subset
    std::string text = runCommand("pdftotext " + quoted(file) + " -").output;
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    EXPECT_EQ(text, "4006381333931");

    ASSERT_EQ(tool({"-o", file.string(), "--no-embed-fonts", "--no-cid-fonts", "--text", "Plain"}),
              exitWritten);
    const std::string plain = runCommand("pdffonts " + quoted(file)).output;
    EXPECT_NE(plain.find("TrueType"), std::string::npos) << plain;
    EXPECT_NE(plain.find(" no  no "), std::string::npos) << plain; // neither embedded nor subset
}

TEST_F(ToolPdf, EncryptionKeepsThePermissionsAndAsksForTheUserPassword)
{
    const fs::path user = temp.write("user.txt", "Üser pass\r\nsecond line ignored\n");
    const fs::path owner = temp.write("owner.txt", "boss");
    const fs::path file = dir / "locked.pdf";
    ASSERT_EQ(tool({"-o", file.string(), "--encrypt", "128", "--user-password-file", user.string(),
                    "--owner-password-file", owner.string(), "--permissions", "print,copy", "Secret"}),
              exitWritten)
        << err.str();
    EXPECT_NE(runCommand("pdfinfo " + quoted(file)).exitCode, 0);
    const auto shown = runCommand("qpdf --password='Üser pass' --show-encryption " + quoted(file));
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find("R = 3"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("print low resolution: allowed"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("extract for any purpose: allowed"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("modify anything: not allowed"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("print high resolution: not allowed"), std::string::npos) << shown.output;
    EXPECT_EQ(runCommand("qpdf --password=boss --check " + quoted(file)).exitCode, 0);

    ASSERT_EQ(tool({"-o", file.string(), "--encrypt", "40", "Open"}), exitWritten) << err.str();
    const auto open = runCommand("qpdf --show-encryption " + quoted(file));
    EXPECT_NE(open.output.find("R = 2"), std::string::npos) << open.output;
    EXPECT_NE(open.output.find("modify anything: allowed"), std::string::npos) << open.output;
}

TEST_F(ToolPdf, PasswordsOnTheCommandLineAreRefusedPointingAtTheFiles)
{
    for (const char* option : {"--user-password=secret", "--owner-password", "--password"})
    {
        SCOPED_TRACE(option);
        EXPECT_EQ(tool({"-o", (dir / "x.pdf").string(), option, "secret", "Text"}), exitBadOption);
        EXPECT_NE(err.str().find("--user-password-file"), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("secret"), std::string::npos) << err.str();
    }
    EXPECT_TRUE(fs::is_empty(dir));
    const fs::path password = temp.write("p.txt", "x");
    EXPECT_EQ(tool({"-o", (dir / "x.pdf").string(), "--user-password-file", password.string(), "T"}),
              exitBadOption);
    EXPECT_EQ(tool({"-o", (dir / "x.png").string(), "--compress", "T"}), exitBadOption);
    EXPECT_EQ(tool({"-o", (dir / "x.pdf").string(), "--permissions", "print,fly", "--encrypt", "40", "T"}),
              exitBadOption);
    EXPECT_FALSE(fs::exists(dir / "x.pdf"));
}

// Standard input serves one reader: the text, a batch or a password, by whatever name it is given.
// Every password is read once, before any text or label, so that every file of a batch gets it.
TEST_F(ToolPdf, APasswordFromStandardInputOrAPipeProtectsEveryFileOrIsRefused)
{
    if (testing::programPath().empty())
        GTEST_SKIP() << "brindleqr not found: set BRINDLEQR";
    const fs::path fifo = dir / "password.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path batch = temp.write("batch.txt", "one\ntwo\nthree\n");
    const fs::path errors = dir / "errors.txt";
    const auto runWithInput = [&](const std::vector<std::string>& args) {
        int input[2];
        EXPECT_EQ(pipe(input), 0);
        const std::string given = "secret\n";
        EXPECT_EQ(write(input[1], given.data(), given.size()), ssize_t(given.size()));
        close(input[1]);
        // The test holds the pipe open for writing, with the password in it: a program that read
        // it to its end rather than to its first line would wait for ever.
        const int password = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(write(password, given.data(), given.size()), ssize_t(given.size()));
        testing::Launch launch;
        launch.args = args;
        launch.standardInput = input[0];
        launch.standardError = errors.string();
        const int status = testing::exitStatusOf(launch, 60);
        close(input[0]);
        close(password);
        return status;
    };
    const auto protectedBySecret = [&](const fs::path& file) {
        return runCommand("qpdf --requires-password " + quoted(file)).exitCode == 0 &&
               runCommand("qpdf --password=secret --check " + quoted(file)).exitCode == 0;
    };
    const std::string fromStandardInput[] = {"-", "/dev/stdin", "/proc/self/fd/0", "/dev/fd/0"};
    for (const std::string& source : fromStandardInput)
    {
        SCOPED_TRACE(source);
        const std::vector<std::string> texts[] = {{}, {"--text-file", "-"}, {"--text-file", "/dev/stdin"}};
        for (const std::vector<std::string>& text : texts)
        {
            std::vector<std::string> args{"--encrypt", "128", "--user-password-file",
                                          source,      "-o",  (dir / "text.pdf").string()};
            args.insert(args.end(), text.begin(), text.end());
            EXPECT_EQ(runWithInput(args), exitBadOption) << readFile(errors);
            EXPECT_NE(readFile(errors).find("would both be read from standard input"), std::string::npos)
                << readFile(errors);
        }
        EXPECT_EQ(runWithInput({"--encrypt", "40", "--owner-password-file", source, "--batch", "-", "-o",
                                (dir / "in-{n}.pdf").string()}),
                  exitBadOption);
        EXPECT_NE(readFile(errors).find("the batch and the owner password"), std::string::npos)
            << readFile(errors);
        EXPECT_FALSE(fs::exists(dir / "text.pdf"));
        EXPECT_FALSE(fs::exists(dir / "in-1.pdf"));
    }
    for (const std::string& source :
         {std::string("-"), std::string("/dev/stdin"), std::string("/proc/self/fd/0"), fifo.string()})
    {
        SCOPED_TRACE(source);
        ASSERT_EQ(runWithInput({"--encrypt", "128", "--user-password-file", source, "--batch", batch.string(),
                                "-o", (dir / "{text}.pdf").string()}),
                  exitWritten)
            << readFile(errors);
        for (const char* name : {"one.pdf", "two.pdf", "three.pdf"})
        {
            EXPECT_TRUE(protectedBySecret(dir / name)) << name;
            fs::remove(dir / name);
        }
    }
    ASSERT_EQ(runWithInput({"--encrypt", "128", "--user-password-file", fifo.string(), "-o",
                            (dir / "piped.pdf").string()}),
              exitWritten)
        << readFile(errors);
    EXPECT_TRUE(protectedBySecret(dir / "piped.pdf"));
}

// What a password file holds beyond the characters of a PDF password.
TEST_F(ToolPdf, APasswordFileIsReadAsItsFirstLineAndSaysWhatAPdfCannotKeep)
{
    const fs::path file = dir / "doc.pdf";
    // A byte order mark marks the file, not the password.
    const fs::path marked = temp.write("marked.txt", "\xEF\xBB\xBFsecret\r\n");
    ASSERT_EQ(tool({"-o", file.string(), "--encrypt", "128", "--user-password-file", marked.string(), "T"}),
              exitWritten)
        << err.str();
    EXPECT_EQ(runCommand("qpdf --password=secret --check " + quoted(file)).exitCode, 0);

    // Only the first 32 characters of a longer one count, and the program says so.
    const std::string longer = "correct horse battery staple and more";
    const fs::path overlong = temp.write("long.txt", longer + "\n");
    ASSERT_EQ(tool({"-o", file.string(), "--encrypt", "128", "--user-password-file", overlong.string(), "T"}),
              exitWritten);
    EXPECT_EQ(err.str(), "brindleqr: warning: the user password from '" + overlong.string() +
                             "' has 37 characters; a PDF keeps only the first 32, and those alone open the "
                             "document\n");
    EXPECT_EQ(runCommand("qpdf --password='" + longer.substr(0, 32) + "' --check " + quoted(file)).exitCode,
              0);

    const struct
    {
        std::string content;
        std::string says;
    } refused[] = {
        {"caf\xE9\n", "' is not valid UTF-8\nbrindleqr: malformed UTF-8 at byte 4\n"},
        {std::string(5000, 'p'), "' is too long: its line has more than 4096 bytes\n"},
    };
    for (const auto& c : refused)
    {
        const fs::path password = temp.write("bad.txt", c.content);
        EXPECT_EQ(tool({"-o", (dir / "bad.pdf").string(), "--encrypt", "40", "--owner-password-file",
                        password.string(), "T"}),
                  exitBadOption);
        EXPECT_EQ(err.str(), "brindleqr: the owner password from '" + password.string() + c.says);
    }
    EXPECT_FALSE(fs::exists(dir / "bad.pdf"));
}

TEST_F(ToolPdf, ATextThatCannotBeEncodedLeavesAnExistingDocumentAlone)
{
    const fs::path file = temp.write("keep.pdf", "precious");
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--mode", "alphanumeric", "lower case"},
         "brindleqr: Invalid characters in the text\n"
         "brindleqr: the character 'l' at position 1 is not allowed in alphanumeric mode\n"},
        {{"--qr-version", "1", std::string(100, 'x')},
         "brindleqr: Invalid text format\n"
         "brindleqr: the text needs 100 bytes, and version 1-M holds 14 in byte mode: 86 bytes too many\n"},
        {{"-s", "ean13", "12345x"},
         "brindleqr: Invalid characters in the text\n"
         "brindleqr: the character 'x' at position 6 is not allowed in EAN-13\n"},
        {{"--size", "10x10", "Hello"},
         "brindleqr: The control is too narrow to display a barcode\n"
         "brindleqr: the symbol needs 135 x 135 pixels, and the picture is 10 x 10 pixels\n"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args{"-o", file.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(tool(args), exitCannotEncode) << c.message;
        EXPECT_EQ(err.str(), c.message);
    }
    EXPECT_EQ(readFile(file), "precious");
    EXPECT_EQ(fs::directory_iterator(dir)->path(), file);
}

TEST_F(ToolPdf, WritesToStandardOutput)
{
    ASSERT_EQ(tool({"--format", "pdf", "-o", "-", "Piped"}), exitWritten) << err.str();
    const fs::path file = temp.write("piped.pdf", out.str());
    EXPECT_EQ(decodePage(file, dir), "Piped");
}

struct DecodeCase
{
    const char* symbology;
    const char* text;
    const char* rotation;
    const char* read; // what zxing-cpp gives back
};

// Each symbology zxing-cpp reads once, the rotations taken in turn.
const DecodeCase decodeCases[] = {
    {"qrcode", "Grüße aus PDF", "0", "Grüße aus PDF"},
    {"qrcode", "QR turned", "90", "QR turned"},
    {"qrcode", "QR turned", "-90", "QR turned"},
    {"qrcode", "QR turned", "180", "QR turned"},
    {"code39", "CODE 39", "90", "CODE 39"},
    {"code39ext", "ABC39", "-90", "ABC39"},
    {"code93", "CODE 93", "180", "CODE 93"},
    {"code93ext", "ABC-93", "0", "ABC-93"},
    {"code128", "Code 128", "90", "Code 128"},
    {"ean8", "9638507", "-90", "96385074"},
    {"ean13", "400638133393", "180", "4006381333931"},
    {"itf", "1234567", "0", "01234567"},
    {"upca", "03600029145", "90", "036000291452"},
    {"upce", "0123456", "-90", "01234565"},
};

TEST_F(ToolPdf, ThePageDecodesToTheTextInEveryRotation)
{
    for (const DecodeCase& c : decodeCases)
    {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.rotation);
        const fs::path file = dir / "symbol.pdf";
        ASSERT_EQ(
            tool({"-s", c.symbology, "--rotation", c.rotation, "--no-checksum", "-o", file.string(), c.text}),
            exitWritten)
            << err.str();
        EXPECT_EQ(decodePage(file, dir), c.read);
    }
}

} // namespace
} // namespace brindle::cli
