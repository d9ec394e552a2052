// The quiet zone of the pictures, measured and decoded by zxing-cpp.
#include "tool_fixture.h"

#include "pdf/pdf_test_support.h"

namespace brindle::cli {
namespace {

namespace fs = std::filesystem;

using brindle::testing::readFile;
using pdf::test::quoted;
using pdf::test::runCommand;

class ToolPictureOptions : public Tool
{
protected:
    std::string write(const std::string& name, std::vector<std::string> args)
    {
        const fs::path file = dir / name;
        args.insert(args.begin(), {"-o", file.string()});
        EXPECT_EQ(tool(args), exitWritten) << err.str();
        return readFile(file);
    }
};

TEST_F(ToolPictureOptions, QuietZoneSetsTheMarginInModules)
{
    const struct
    {
        std::vector<std::string> args;
        int width;
        int height;
    } cases[] = {
        // QR Code "Hello": 21 modules of 5 pixels, 3 modules a side by default.
        {{"Hello"}, 135, 135},
        {{"--quiet-zone", "0", "Hello"}, 105, 105},
        {{"--quiet-zone", "1", "Hello"}, 115, 115},
        {{"--quiet-zone", "20", "Hello"}, 305, 305},
        {{"--quiet-zone", "4", "--rotation", "90", "--text", "Hello"}, 170, 145}, // the text beside it
        // Code 128 "Hello": 90 modules of 2 pixels, 10 a side, and nothing above or below by default.
        {{"-s", "code128", "--no-text", "Hello"}, 220, 64},
        {{"-s", "code128", "--no-text", "--quiet-zone", "0", "Hello"}, 180, 64},
        {{"-s", "code128", "--no-text", "--quiet-zone", "5", "Hello"}, 200, 84},
        // EAN-13: 95 modules; while its text is shown the first digit keeps its 11 modules.
        {{"-s", "ean13", "--no-text", "--quiet-zone", "2", "400638133393"}, 198, 148},
        {{"-s", "ean13", "--quiet-zone", "2", "400638133393"}, 216, 0},
        {{"-s", "ean13", "--quiet-zone", "15", "400638133393"}, 250, 0},
    };
    for (const auto& c : cases)
    {
        const std::string bytes = write("zone.png", c.args);
        const GreyPicture picture = readPng(bytes);
        EXPECT_EQ(picture.width, c.width) << c.args.front() << " " << c.args.at(1);
        if (c.height)
            EXPECT_EQ(picture.height, c.height) << c.args.front() << " " << c.args.at(1);
        const std::string text = c.args.back();
        EXPECT_EQ(decode(picture), text.size() == 12 ? "4006381333931" : text) << c.args.at(1);
    }
    // The PDF's page has the symbol at its margin of half an inch, the quiet zone inside it.
    write("zone.pdf", {"--quiet-zone", "10", "Hello"});
    const auto drawn = runCommand("pdftoppm -r 96 -png -singlefile -x 0 -y 0 -W 200 -H 200 " +
                                  quoted(dir / "zone.pdf") + " " + quoted(dir / "page"));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
    const GreyPicture page = readPng(readFile(dir / "page.png"));
    ASSERT_EQ(page.width, 200);
    int firstDark = -1;
    for (int x = 0; x < page.width && firstDark < 0; ++x)
        if (page.at(x, 120) < 128)
            firstDark = x;
    EXPECT_EQ(firstDark, 48 + 10 * 5);
    // The symbology's own zone, given, changes nothing.
    EXPECT_EQ(write("given.png", {"--quiet-zone", "3", "Hello"}), write("own.png", {"Hello"}));
    EXPECT_EQ(write("given.bmp", {"--quiet-zone", "3", "Hello"}), write("own.bmp", {"Hello"}));
    EXPECT_EQ(tool({"-f", "pattern", "--quiet-zone", "2", "Hello"}), exitBadOption);
    EXPECT_EQ(tool({"-o", "x.png", "--quiet-zone", "21", "Hello"}), exitBadOption);
    EXPECT_EQ(err.str(), "brindleqr: bad value '21' for --quiet-zone: expected a whole number from 0 to 20\n"
                         "Try 'brindleqr --help' for more information.\n");
}

} // namespace
} // namespace brindle::cli
