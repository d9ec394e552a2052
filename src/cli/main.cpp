#include "cli/barcode_job.h"
#include "platform/atomic_file.h"
#include "platform/font_engine.h"
#include "platform/font_face_cache.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // An interrupted run leaves no temporary file behind.
    brindle::removeTemporaryFilesOnSignals();
    // One run per label: the face found for the last label serves this one without starting
    // fontconfig, while nothing it came from has changed.
    const std::shared_ptr<brindle::FontEngine> fonts = brindle::FontEngine::shared();
    fonts->enableFaceCache(brindle::FontFaceCache::forUser());
    try
    {
        const int status = brindle::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin,
                                             std::cout, std::cerr, isatty(STDIN_FILENO) == 1);
        fonts->saveFaceCache(); // the text's advances at the sizes measured, for the next label
        return status;
    }
    catch (const std::exception& e) // run answers for its own failures; this is only what precedes it
    {
        std::cerr << "brindleqr: internal error: " << e.what() << "\n";
        return brindle::cli::exitInternalError;
    }
}
