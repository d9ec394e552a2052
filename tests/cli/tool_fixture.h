// What the tests of the tool share: running it in the test's process or as a program of its own,
// and reading back the pictures it writes.
#pragma once

#include "support/command.h"
#include "support/grey_picture.h"
#include "support/temp_dir.h"
#include "support/tool_process.h"

#include "cli/barcode_job.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace brindle::cli {

// What the tool tests read files and run programs with.
using brindle::testing::GreyPicture;
using brindle::testing::quoted;
using brindle::testing::readFile;
using brindle::testing::runCommand;

// A PNG's pixels as libpng reads them.
inline GreyPicture readPng(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    image.format = PNG_FORMAT_GRAY;
    GreyPicture picture{int(image.width), int(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        return {};
    return picture;
}

// The first barcode zxing finds, of the format when one is given; empty when none is found.
inline std::string decode(const GreyPicture& picture,
                          ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None)
{
    if (picture.pixels.empty())
        return {};
    const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height,
                                ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    if (format != ZXing::BarcodeFormat::None)
        hints.setFormats(format).setTryRotate(true).setTryCode39ExtendedMode(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

// Decodes a PNG's first barcode with zxing; empty when none is found.
inline std::string decodePng(const std::string& bytes)
{
    return decode(readPng(bytes));
}

class Tool : public ::testing::Test
{
protected:
    int tool(std::vector<std::string> args, const std::string& input = {})
    {
        std::istringstream in(input);
        out.str({});
        err.str({});
        return run(args, in, out, err);
    }
    // Runs the installed program through the shell, for what only a process shows.
    int process(const std::string& shellPrefix, const std::string& args)
    {
        const std::string program = testing::programPath();
        if (program.empty())
            return -1;
        const std::string command = shellPrefix + " '" + program + "' " + args + " 2>/dev/null";
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Writes what args make as name in the test's folder, answering the file's content.
    std::string writeFile(const std::string& name, std::vector<std::string> args)
    {
        const std::filesystem::path file = dir / name;
        args.insert(args.begin(), {"-o", file.string()});
        EXPECT_EQ(tool(args), exitWritten) << err.str();
        return testing::readFile(file);
    }

    testing::TempDir temp;
    const std::filesystem::path& dir = temp.path();
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace brindle::cli
