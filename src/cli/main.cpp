#include "cli/barcode_job.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    try
    {
        return brindle::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                                 std::cerr);
    }
    catch (const std::exception& e)
    {
        std::cerr << "brindleqr: " << e.what() << "\n";
        return 1;
    }
}
