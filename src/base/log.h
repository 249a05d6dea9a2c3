// Console log: one printf-style message per line on standard output.
#pragma once

#include <cstddef>

// Messages are formatted into a buffer of this many characters, the
// terminating NUL included; a longer message is cut at 499 characters.
constexpr std::size_t kLogBufferSize = 500;

// Formats the message and writes it with one newline. A null format prints
// nothing. Error lines begin with "^1"; the log gives them no other treatment.
void logPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where log lines go instead of standard output (tests collect them).
// Null restores standard output.
using LogSink = void (*)(const char* line, void* user);
void setLogSink(LogSink sink, void* user);
