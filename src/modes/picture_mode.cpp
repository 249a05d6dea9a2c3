// --picture.
#include <cstdio>

#include "modes/modes.h"

int runPicture(const Options& /*options*/)
{
    std::fprintf(stderr, "quolen: --picture is not available in this build\n");
    return 1;
}
