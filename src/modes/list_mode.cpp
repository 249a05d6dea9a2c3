// --list.
#include <cstdio>

#include "modes/modes.h"

int runList(const Options& /*options*/)
{
    std::fprintf(stderr, "quolen: --list is not available in this build\n");
    return 1;
}
