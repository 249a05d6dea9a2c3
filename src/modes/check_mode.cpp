// --check.
#include <cstdio>

#include "modes/modes.h"

int runCheck(const Options& /*options*/)
{
    std::fprintf(stderr, "quolen: --check is not available in this build\n");
    return 1;
}
