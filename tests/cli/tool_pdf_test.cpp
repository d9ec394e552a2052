// PDF files the tool writes, read by programs we did not write: qpdf checks the structure and the
// encryption, the poppler tools give back information, fonts and text, pdftoppm draws the page
// for zxing-cpp to decode.
#include "support/temp_dir.h"

#include "cli/barcode_job.h"
#include "pdf/pdf_test_support.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

namespace brindle::cli {
namespace {

namespace fs = std::filesystem;

using brindle::testing::readFile;
using pdf::test::quoted;
using pdf::test::runCommand;

// The first barcode in the top-left 5 x 5 inches of the page drawn at 300 dpi, where the window's
// page puts the symbol, or on the whole page; empty when none is found.
enum class PageArea
{
    topLeft,
    whole,
};
std::string decodePage(const fs::path& pdf, const fs::path& work, PageArea area = PageArea::topLeft)
{
    const fs::path picture = work / "page";
    const auto draw = runCommand(std::string("pdftoppm -r 300 -gray ") +
                                 (area == PageArea::topLeft ? "-x 0 -y 0 -W 1500 -H 1500 " : "") +
                                 "-singlefile " + quoted(pdf) + " " + quoted(picture));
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
        // Past what the page's report can place, which would leave the page empty.
        {{"-s", "code128", std::string(8000, 'x')},
         "brindleqr: the symbol would be 176110 x 84 pixels\n"
         "brindleqr: a PDF page takes at most 167772 pixels a side: give a smaller text or module width\n"},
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

// The text pdftotext gives of the page in the order it is drawn, without the marks it puts
// around right-to-left runs and the line and page ends after the text.
std::string pageText(const fs::path& pdf)
{
    std::string text = runCommand("pdftotext -raw " + quoted(pdf) + " -").output;
    for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E"})
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.erase(at, std::string_view(mark).size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f'))
        text.pop_back();
    return text;
}

struct WholePageCase
{
    std::vector<std::string> args;
    const char* read;  // what zxing-cpp gives back from the page
    const char* shown; // the text line pdftotext gives, or null to leave it
    PageArea area;
};

// Each as one page that holds the whole symbol and its text: symbols wider than the 7.3 inches the
// margins leave, shrunk to fit; symbols and text at the very size of their picture.
const WholePageCase wholePageCases[] = {
    {{"-s", "code128", "https://example.com/track?id=1234567890"},
     "https://example.com/track?id=1234567890",
     "https://example.com/track?id=1234567890",
     PageArea::whole},
    {{"-s", "code128", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"},
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ12",
     nullptr,
     PageArea::whole},
    {{"--qr-version", "31", "--module-width", "5", "Version 31"}, "Version 31", nullptr, PageArea::whole},
    {{"-s", "code128", "--size", "1400x300", "Wide"}, "Wide", "Wide", PageArea::whole},
    {{"-s", "ean13", "--size", "226x164", "400638133393"}, "4006381333931", nullptr, PageArea::topLeft},
    {{"-s", "code128", "--size", "308x84", "BrindleQR"}, "BrindleQR", "BrindleQR", PageArea::topLeft},
    {{"-s", "code39", "--size", "273x84", "CODE39"}, "CODE39W", "CODE39W", PageArea::topLeft},
    {{"-s", "upca", "--size", "226x164", "03600029145"}, "036000291452", nullptr, PageArea::topLeft},
    {{"-s", "itf", "--size", "169x84", "1234567"}, "12345670", "12345670", PageArea::topLeft},
    {{"--text", "https://example.com/"}, "https://example.com/", "https://example.com/", PageArea::topLeft},
    {{"--text", "abc \u05E9\u05DC\u05D5\u05DD xyz"},
     "abc \u05E9\u05DC\u05D5\u05DD xyz",
     "abc \u05E9\u05DC\u05D5\u05DD xyz",
     PageArea::topLeft},
};

TEST_F(ToolPdf, TheWholeSymbolAndItsTextAreOnOnePage)
{
    for (const WholePageCase& c : wholePageCases)
    {
        SCOPED_TRACE(c.args.back());
        const fs::path file = dir / "whole.pdf";
        std::vector<std::string> args{"-o", file.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(tool(args), exitWritten) << err.str();
        EXPECT_EQ(fieldOf(runCommand("pdfinfo " + quoted(file)).output, "Pages"), "1");
        EXPECT_EQ(decodePage(file, dir, c.area), c.read);
        if (c.shown)
            EXPECT_EQ(pageText(file), c.shown);
    }
}

TEST_F(ToolPdf, ASizeTooSmallForTheSymbolIsRefusedAsForThePicture)
{
    const fs::path png = dir / "small.png";
    const fs::path pdf = dir / "small.pdf";
    for (const char* size : {"226x163", "225x164"})
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(tool({"-s", "ean13", "--size", size, "-o", png.string(), "400638133393"}),
                  exitCannotEncode);
        const std::string picture = err.str();
        EXPECT_NE(picture.find("The control is too"), std::string::npos) << picture;
        EXPECT_EQ(tool({"-s", "ean13", "--size", size, "-o", pdf.string(), "400638133393"}),
                  exitCannotEncode);
        EXPECT_EQ(err.str(), picture);
    }
    EXPECT_FALSE(fs::exists(pdf));
}

// The size a text operator sets multiplied by the scale the content starts with: the size in
// points the page shows the text at.
std::vector<double> fontSizesOnThePage(const std::string& document)
{
    std::istringstream lines(document);
    std::vector<double> sizes;
    double scale = 0;
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (scale == 0 && w.size() == 7 && w[6] == "cm")
            scale = std::stod(w[0]);
        if (w.size() == 3 && w[2] == "Tf")
            sizes.push_back(std::stod(w[1]) * scale);
    }
    return sizes;
}

TEST_F(ToolPdf, TheRetailDigitsAreThePicturesSize)
{
    // The digits are 8.3 points a pixel of module width, in whole points as the picture has them.
    const struct
    {
        const char* moduleWidth;
        double points;
    } cases[] = {{"2", 16}, {"3", 24}};
    for (const auto& c : cases)
    {
        const fs::path file = dir / "digits.pdf";
        ASSERT_EQ(tool({"-s", "ean13", "--module-width", c.moduleWidth, "-o", file.string(), "400638133393"}),
                  exitWritten)
            << err.str();
        const std::vector<double> sizes = fontSizesOnThePage(readFile(file));
        ASSERT_FALSE(sizes.empty()) << c.moduleWidth;
        for (const double size : sizes)
            EXPECT_NEAR(size, c.points, 0.001) << c.moduleWidth;
    }
}

TEST_F(ToolPdf, ASymbolShrunkBelowWhatScannersReadIsWrittenWithAWarning)
{
    const fs::path file = dir / "long.pdf";
    const std::string text(3000, 'x');
    ASSERT_EQ(tool({"-s", "code128", "-o", file.string(), text}), exitWritten) << err.str();
    EXPECT_EQ(fieldOf(runCommand("pdfinfo " + quoted(file)).output, "Pages"), "1");
    EXPECT_NE(
        err.str().find("brindleqr: warning: the symbol is shrunk to 1.1% to fit the page, which makes its "
                       "modules 0.006 mm wide, narrower than 0.19 mm (7.5 mil): it may not scan\n"),
        std::string::npos)
        << err.str();
    // Shrunk only so far, the modules stay wide enough and nothing is said.
    ASSERT_EQ(tool({"-s", "code128", "-o", file.string(), "https://example.com/track?id=1234567890"}),
              exitWritten);
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace brindle::cli
