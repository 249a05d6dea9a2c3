// quolen: an interactive viewer for animated MD3 characters.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "base/allocator.h"
#include "modes/modes.h"

int main(int argc, char** argv, char** envp)
{
    settleAllocator();
    Options options;
    std::string error;
    if (parseOptions(argc, argv, options, error) == ParseResult::BadUsage) {
        std::fprintf(stderr, "quolen: %s\n", error.c_str());
        printUsage(stderr);
        return 2;
    }
    return runMode(options, argc, argv, envp);
}
