// Program paths use a single backslash as the directory separator
// ("plasma\plasma.md3"); the host file system uses '/'. The mapping happens
// only here, where a file is opened, so every path the program builds and
// logs keeps its backslashes.
#pragma once

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

// The host form of a program path: every backslash becomes '/'.
std::string hostPath(const char* programPath);

// fopen on the host form of a program path.
std::FILE* openProgramFile(const char* programPath, const char* mode);

// Writes the bytes as the whole file at a program path. 1 = written and closed.
int writeProgramFile(const char* programPath, const std::vector<uint8_t>& bytes);
