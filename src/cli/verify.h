#pragma once

#include "barcode/control/bar_code.h"
#include "cli/command_line.h"
#include "graphics/bitmap.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace brindle::cli {

// The reader --verify reads pictures back with: zxing-cpp, in a program of its own that is run
// from lib/brindleqr/ beside the program's folder only when it is asked for.
class BarcodeReader
{
public:
    // nullptr after saying on err why the reader cannot be run.
    static std::unique_ptr<BarcodeReader> load(std::ostream& err);

    struct Reading
    {
        int result = 0;     // 1 read, 0 nothing read, -1 the reader failed
        std::string format; // the symbology read
        std::string text;   // UTF-8; the reader's message when it failed
    };
    struct Settings
    {
        const char* format = ""; // zxing-cpp's name of the symbology
        bool code39Extended = false;
        bool code39CheckSum = false;
        bool itfCheckSum = false;
    };
    // Runs the reader on the picture; safe to call from several threads at once.
    Reading read(const Bitmap& picture, const Settings& settings) const;

    // Where the reader is looked for: lib/brindleqr/ beside the folder of the program's real path,
    // or, when that is unknown (no /proc), in the installation folder the build was made for;
    // empty when neither is known.
    static std::string programPath();

private:
    explicit BarcodeReader(std::string program) : m_program(std::move(program)) {}

    std::string m_program;
};

// Reads the symbol back from picture, which the options made from the control: true when it
// gives back what the control encodes, false after saying on err what was read instead, or that
// nothing was. Code 11, MSI and Interleaved 2 of 5 of fewer than six digits, which zxing-cpp does
// not read, are measured instead: some row or column of the picture must cross the symbol's bars
// and spaces, each as many modules wide as the symbol's pattern says.
bool verifyPicture(const BarcodeReader& reader, BarCode& control, const Options& options,
                   const Bitmap& picture, std::ostream& err);

} // namespace brindle::cli
