#pragma once

#include "barcode/control/bar_code.h"
#include "cli/command_line.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace brindle::cli {

enum ExitStatus
{
    exitWritten = 0,
    exitCannotEncode = 1,
    exitBadOption = 2,
    exitCannotWrite = 3,
    exitInternalError = 4,
    exitNotVerified = 5, // --verify did not read the written picture back as its text
};

// Runs the tool on args (without the program name); answers its exit status. Without a text on
// the command line the text is read from in unless inputIsTerminal.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal = true);

// Sets the control up as the window does on the symbology's tab, then applies the options.
void configureBarCode(BarCode& control, const Options& options, const std::u16string& text);

// Strict UTF-8 to UTF-16; nullopt for malformed input (overlong forms, surrogates, truncation).
std::optional<std::u16string> utf8ToUtf16(std::string_view text);

} // namespace brindle::cli
