// Console log.
#include "base/log.h"

#include <cstdarg>
#include <cstdio>

namespace {
LogSink logSink = nullptr;
void* logSinkUser = nullptr;
}

void setLogSink(LogSink sink, void* user)
{
    logSink = sink;
    logSinkUser = user;
}

void logPrint(const char* format, ...)
{
    if (format == nullptr) {
        return;
    }
    char line[kLogBufferSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts an overlong message at 499 characters and terminates it.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);

    if (logSink != nullptr) {
        logSink(line, logSinkUser);
        return;
    }
    std::printf("%s\n", line);
    // The log is the console: a watcher (a user, a test reading the pipe)
    // sees each line as it happens. Nothing logs per frame.
    std::fflush(stdout);
}
