// What the program can do, one entry per run mode: each takes the settings
// and returns the process's exit code (0 success, 1 failure, 2 bad usage).
#pragma once

#include "app/options.h"

// Runs the mode the options ask for. The arguments are handed on unchanged
// to the interactive viewer.
int runMode(const Options& options, int argc, char** argv, char** envp);

int runWindow(const Options& options, int argc, char** argv, char** envp);
int runList(const Options& options);
int runPicture(const Options& options);
int runBenchmark(const Options& options);
int runCheck(const Options& options);
int runSheet(const Options& options);
