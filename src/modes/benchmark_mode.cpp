// --benchmark.
#include <cstdio>

#include "modes/modes.h"

int runBenchmark(const Options& /*options*/)
{
    std::fprintf(stderr, "quolen: --benchmark is not available in this build\n");
    return 1;
}
