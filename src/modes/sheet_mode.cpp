// --sheet.
#include <cstdio>

#include "modes/modes.h"

int runSheet(const Options& /*options*/)
{
    std::fprintf(stderr, "quolen: --sheet is not available in this build\n");
    return 1;
}
