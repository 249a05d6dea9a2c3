// Problem records: what the loaders found wrong with the files they read.
// A loader keeps its log line as it is and also notes a record here, with
// the file, a short kind, what is wrong and, where it can tell, the fix, so
// that a report (quolen --check) can list the faults plainly. Noting happens
// while files load, never per frame.
#pragma once

#include <cstddef>

enum class ProblemSeverity { Warning, Error };

constexpr int kMaxProblems = 512;
constexpr std::size_t kProblemFileSize = 260;
constexpr std::size_t kProblemKindSize = 32;
constexpr std::size_t kProblemTextSize = 320;

struct Problem {
    ProblemSeverity severity = ProblemSeverity::Error;
    char file[kProblemFileSize] = {};     // program path of the file at fault
    char kind[kProblemKindSize] = {};     // e.g. "missing-texture", stable for scripts
    char message[kProblemTextSize] = {};  // what is wrong
    char fix[kProblemTextSize] = {};      // what to do about it; empty when unknown
    char source[kProblemFileSize] = {};   // the file that named the one at fault; may be empty
};

// The records noted since the last reset, in the order noted. A record equal
// to one already held (same file, kind, message and source) is not noted again: the
// parts of a character load once per skin. Past kMaxProblems records are
// counted in `dropped` and not kept.
struct ProblemList {
    Problem records[kMaxProblems];
    int count = 0;
    int dropped = 0;
    int calls = 0;  // every noteProblem since the reset, repeats included
};

extern ProblemList problemList;

// Empties the list (each check run, tests).
void resetProblems();

// The file being read whose names lead to the files opened now (a skin
// naming textures): records noted until it is cleared carry it as their
// source. Null clears it.
void setProblemSource(const char* source);

// While muted, noteProblem notes nothing (a caller that has noted the fault
// in its own words already).
void muteProblems(bool muted);

// Notes one record. `fix` may be null. The message is printf-style; texts
// too long for their fields are cut.
void noteProblem(ProblemSeverity severity, const char* file, const char* kind, const char* fix,
                 const char* format, ...) __attribute__((format(printf, 5, 6)));
