// Run-mode dispatch.
#include "modes/modes.h"

#include <cstdio>

int runMode(const Options& options, int argc, char** argv, char** envp)
{
    // Each mode's return value is the process exit code, passed straight back.
    switch (options.mode) {
    case RunMode::Help:
        printUsage(stdout);
        return 0;
    case RunMode::Version:
        std::printf("%s\n", versionText());
        return 0;
    case RunMode::Window:
        return runWindow(options, argc, argv, envp);
    case RunMode::List:
        return runList(options);
    case RunMode::Picture:
        return runPicture(options);
    case RunMode::Benchmark:
        return runBenchmark(options);
    case RunMode::Check:
        return runCheck(options);
    case RunMode::Sheet:
        return runSheet(options);
    }
    // Reached only when options.mode holds a value that no case names; it counts as a failure.
    return 1;
}
