// Problem records noted by the loaders.
#include "base/problems.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ProblemList problemList;

namespace {

// The file being loaded when a problem is noted. Each problem records it as its source, so a fault
// in a referenced file names the file that referred to it.
char problemSource[kProblemFileSize] = {};
bool problemsMuted = false;

// A null text gives an empty string. A longer text is cut to fit and always NUL-terminated.
void copyText(char* out, std::size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

bool sameProblem(const Problem& a, const Problem& b)
{
    return std::strcmp(a.file, b.file) == 0 && std::strcmp(a.kind, b.kind) == 0 &&
           std::strcmp(a.message, b.message) == 0 && std::strcmp(a.source, b.source) == 0;
}

}  // namespace

void resetProblems()
{
    problemList.count = 0;
    problemList.dropped = 0;
    problemList.calls = 0;
    problemSource[0] = '\0';
    problemsMuted = false;
}

void muteProblems(bool muted)
{
    problemsMuted = muted;
}

void setProblemSource(const char* source)
{
    copyText(problemSource, sizeof problemSource, source);
}

void noteProblem(ProblemSeverity severity, const char* file, const char* kind, const char* fix, const char* format,
                 ...)
{
    // Counted before the mute and duplicate checks, so calls includes problems that were never
    // stored.
    problemList.calls++;
    if (problemsMuted) {
        return;
    }
    Problem problem;
    problem.severity = severity;
    copyText(problem.file, sizeof problem.file, file);
    copyText(problem.kind, sizeof problem.kind, kind);
    copyText(problem.fix, sizeof problem.fix, fix);
    // A file is not its own source: the skin's own faults name it once.
    if (std::strcmp(problem.file, problemSource) != 0) {
        copyText(problem.source, sizeof problem.source, problemSource);
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(problem.message, sizeof problem.message, format, args);
    va_end(args);

    // Severity and fix are not compared, so a repeat differing only in those is dropped. A repeat
    // is found before the capacity check and never counts toward dropped.
    for (int i = 0; i < problemList.count; ++i) {
        if (sameProblem(problemList.records[i], problem)) {
            return;
        }
    }
    // Once the list is full, each further distinct problem only raises dropped.
    if (problemList.count >= kMaxProblems) {
        problemList.dropped++;
        return;
    }
    problemList.records[problemList.count++] = problem;
}
