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
        // One line, so a script or a build log shows what was wrong.
        return reportBadUsage(error);
    }
    return runMode(options, argc, argv, envp);
}
