// The check report: problem records as text lines for people, or as one
// JSON array for build pipelines.
#pragma once

#include <string>

#include "base/problems.h"

// One line, without the newline:
// "FILE: error: KIND: MESSAGE (named in SOURCE); fix: FIX". Paths are shown
// with '/' separators; the source and the fix appear when known.
std::string problemLine(const Problem& problem);

// A JSON array with one object per record: severity ("error" or "warning"),
// file, kind, message, and fix and source (empty strings when unknown).
std::string problemsJson(const Problem* records, int count);
