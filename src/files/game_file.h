// Game files: opening a program path in the search path, with its
// backslashes mapped to the tree's '/' and its case forgiven where the exact
// name is missing, and reading the whole file into bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Results of readGameFile.
constexpr int kGameFileRead = 1;
constexpr int kGameFileMissing = 0;
constexpr int kGameFileRefused = -1;  // ".." or an absolute path; one "^1" line
constexpr int kGameFileBroken = -2;   // cannot be read whole; one "^1" line

// The most bytes a game file may hold. A claim above it (an archive entry
// saying it is 4 GB) is refused before anything is allocated.
constexpr int64_t kMaxGameFileSize = int64_t{256} << 20;

// True when the path stays inside the search path: no ".." component, not
// absolute. Paths read from files (skin textures, MD3 shader names) are
// checked with this before they are opened.
bool pathStaysInside(const char* programPath);

// The tree path that a program path names, the case of each missing
// component matched in its folder: the exact name wins, and among several
// names that differ only in case the first in byte order. False when no
// file or folder matches, or the path leaves the search path.
bool findGamePath(const char* programPath, std::string& treePath);

// Reads the whole file. Missing files are silent; refused and broken ones
// log one "^1" line naming the path.
int readGameFile(const char* programPath, std::vector<uint8_t>& bytes);

// 1 if the path names a file that can be opened for reading, else 0. Silent.
int gameFileExists(const char* programPath);

// Sequential reading of bytes already in memory, for the text and image
// readers: next() gives -1 past the end, like fgetc's EOF.
struct ByteReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    int next() { return position < size ? data[position++] : -1; }
    void skip(size_t count) { position = count < size - position ? position + count : size; }
};
