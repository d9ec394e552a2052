#include "cli/barcode_job.h"
#include "platform/atomic_file.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // An interrupted run leaves no temporary file behind.
    brindle::removeTemporaryFilesOnSignals();
    try
    {
        return brindle::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                                 std::cerr);
    }
    catch (const std::exception& e) // run answers for its own failures; this is only what precedes it
    {
        std::cerr << "brindleqr: internal error: " << e.what() << "\n";
        return brindle::cli::exitInternalError;
    }
}
