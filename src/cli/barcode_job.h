#pragma once

#include "brindle/brindle.h"

#include "cli/command_line.h"

#include <iosfwd>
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
};

// Runs the tool on args (without the program name); answers its exit status.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The library's options for the symbol and picture the command line asks for.
brindle::Options libraryOptions(const Options& options);

} // namespace brindle::cli
