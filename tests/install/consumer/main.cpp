// Checks that the library it runs with and the headers it was compiled with both have the
// version given as its argument.
#include <brindle/version.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: consumer VERSION\n");
        return 2;
    }
    const char* expected = argv[1];
    if (std::strcmp(brindle::version(), expected) != 0 || std::strcmp(BRINDLE_VERSION_STRING, expected) != 0)
    {
        std::fprintf(stderr, "version: library %s, headers %s, expected %s\n", brindle::version(),
                     BRINDLE_VERSION_STRING, expected);
        return 1;
    }
    return 0;
}
