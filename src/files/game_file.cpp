// Game files: program paths opened in the search path and read whole.
#include "files/game_file.h"

#include <physfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/host_path.h"
#include "base/log.h"
#include "base/problems.h"
#include "files/search_path.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// A claimed size is believed this far for the first allocation.
constexpr int64_t kReserveLimit = int64_t{16} << 20;

// A program path taken apart: its components with "." and empty ones
// dropped, and what the path as a whole is.
struct TreePath {
    std::vector<std::string> components;
    // Set by a leading '/' or, below, by a ':' in the first component.
    bool absolute = false;
    bool leavesTree = false;  // a ".." component
};

// Splits the text given by hostPath on '/'. The loop runs while start <= size, so a trailing empty
// piece is seen and dropped. "a//./b/" gives {a, b}; "a/../b" gives {a, b} with leavesTree set.
TreePath splitPath(const char* programPath)
{
    TreePath path;
    const std::string text = hostPath(programPath);
    path.absolute = !text.empty() && text[0] == '/';
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string component = text.substr(start, end - start);
        if (component == "..") {
            path.leavesTree = true;
        } else if (!component.empty() && component != ".") {
            path.components.push_back(std::move(component));
        }
        start = end + 1;
    }
    // A drive ("c:") is absolute on the system the files were made on.
    if (!path.components.empty() && path.components[0].find(':') != std::string::npos) {
        path.absolute = true;
    }
    return path;
}

std::string joinPath(const std::vector<std::string>& components, size_t count)
{
    std::string joined;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            joined += '/';
        }
        joined += components[i];
    }
    return joined;
}

// Folds ASCII letters only. Both strings must end together, so "ab" does not match "abc".
bool sameIgnoringCase(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        const int foldedX = x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x;
        const int foldedY = y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y;
        if (foldedX != foldedY) {
            return false;
        }
    }
    return a[i] == '\0' && i == b.size();
}

// The name in folder that matches component ignoring case: the first in byte
// order among several. False when none does.
bool matchInFolder(const std::string& folder, const std::string& component, std::string& match)
{
    char** names = PHYSFS_enumerateFiles(folder.c_str());
    if (names == nullptr) {
        return false;
    }
    bool found = false;
    for (char** name = names; *name != nullptr; ++name) {
        // Keeps the least name in byte order among case matches, so the answer does not depend on
        // enumeration order: "Sarge" beats "sarge".
        if (sameIgnoringCase(*name, component) && (!found || std::strcmp(*name, match.c_str()) < 0)) {
            match = *name;
            found = true;
        }
    }
    PHYSFS_freeList(names);
    return found;
}

void logRefused(const char* programPath)
{
    logPrint("^1%s: refused, the path leads outside the game folders", programPath);
    noteProblem(ProblemSeverity::Error, programPath, "refused-path", "name a path inside the game folders",
                "refused, the path leads outside the game folders");
}

// Reads what the source gives, chunk by chunk, up to the size limit: a
// claimed size is never trusted for the allocation. readChunk returns the
// bytes read, 0 at the end, -1 on an error.
template <typename ReadChunk>
int readAll(const char* programPath, int64_t claimedSize, std::vector<uint8_t>& bytes, ReadChunk readChunk)
{
    // Checked before anything is reserved, so a huge claim never reaches an allocation.
    if (claimedSize > kMaxGameFileSize) {
        logPrint("^1%s: claims %lld bytes, more than the %lld a game file may hold", programPath,
                 static_cast<long long>(claimedSize), static_cast<long long>(kMaxGameFileSize));
        return kGameFileBroken;
    }
    try {
        bytes.clear();
        if (claimedSize > 0) {
            bytes.reserve(static_cast<size_t>(std::min<int64_t>(claimedSize, kReserveLimit)) + 1);
        }
        // Each pass grows the vector by one chunk, reads into it and shrinks it to what arrived. A
        // 100 KB file takes 65536 bytes, then 36864, then 0, which ends the loop.
        for (;;) {
            const size_t used = bytes.size();
            bytes.resize(used + kReadChunk);
            const int64_t count = readChunk(bytes.data() + used, kReadChunk);
            if (count < 0) {
                bytes.clear();
                logPrint("^1%s: the file cannot be read", programPath);
                return kGameFileBroken;
            }
            bytes.resize(used + static_cast<size_t>(count));
            if (count == 0) {
                break;
            }
            // Checked after each chunk, so at most one chunk past the limit is ever held.
            if (static_cast<int64_t>(bytes.size()) > kMaxGameFileSize) {
                bytes.clear();
                logPrint("^1%s: holds more than the %lld bytes a game file may hold", programPath,
                         static_cast<long long>(kMaxGameFileSize));
                return kGameFileBroken;
            }
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        logPrint("^1%s: not enough memory to read the file", programPath);
        return kGameFileBroken;
    }
    // A claimed size of -1 means unknown (host files, or a length PhysicsFS cannot give) and skips
    // the check. Any other mismatch discards the bytes.
    if (claimedSize >= 0 && static_cast<int64_t>(bytes.size()) != claimedSize) {
        logPrint("^1%s: holds %zu bytes, not the %lld its archive claims", programPath, bytes.size(),
                 static_cast<long long>(claimedSize));
        bytes.clear();
        return kGameFileBroken;
    }
    return kGameFileRead;
}

// An absolute path handed in by the program itself (a test's scratch file),
// opened on the host while the current folder is the only root.
int readHostFile(const char* programPath, std::vector<uint8_t>& bytes)
{
    std::FILE* file = openProgramFile(programPath, "rb");
    if (file == nullptr) {
        return kGameFileMissing;
    }
    const int result = readAll(programPath, -1, bytes, [file](uint8_t* into, size_t count) -> int64_t {
        const size_t got = std::fread(into, 1, count, file);
        // A zero read is an error only when the stream's error flag is set; otherwise it is the
        // end of the file.
        return got == 0 && std::ferror(file) != 0 ? -1 : static_cast<int64_t>(got);
    });
    std::fclose(file);
    return result;
}

}  // namespace

// Checks only the shape of the path; the file need not exist.
bool pathStaysInside(const char* programPath)
{
    if (programPath == nullptr) {
        return false;
    }
    const TreePath path = splitPath(programPath);
    return !path.absolute && !path.leavesTree;
}

bool findGamePath(const char* programPath, std::string& treePath)
{
    if (programPath == nullptr) {
        return false;
    }
    const TreePath path = splitPath(programPath);
    // A path with no components left, such as "" or "./", names nothing.
    if (path.absolute || path.leavesTree || path.components.empty()) {
        return false;
    }
    // Called only to start the library; its result does not matter here.
    searchPathIsCurrentFolder();  // starts the library on first use
    const std::string exact = joinPath(path.components, path.components.size());
    if (PHYSFS_exists(exact.c_str()) != 0) {
        treePath = exact;
        return true;
    }
    // Component by component: an exact name wins over a match in case.
    std::string found;
    // Walks component by component, trying the exact name under the folder found so far and
    // falling back to a case match in it. For "Models/Players/sarge" with models/players/sarge in
    // the tree, this finds "models", then "models/players", then keeps "sarge" as it is.
    for (size_t i = 0; i < path.components.size(); ++i) {
        const std::string& component = path.components[i];
        const std::string candidate = found.empty() ? component : found + "/" + component;
        if (PHYSFS_exists(candidate.c_str()) != 0) {
            found = candidate;
            continue;
        }
        std::string match;
        if (!matchInFolder(found, component, match)) {
            return false;
        }
        found = found.empty() ? match : found + "/" + match;
    }
    treePath = found;
    return true;
}

int readGameFile(const char* programPath, std::vector<uint8_t>& bytes)
{
    if (programPath == nullptr) {
        return kGameFileMissing;
    }
    const TreePath path = splitPath(programPath);
    // An absolute host path is read only while the current folder is the only root and the path
    // has no ".."; once something is mounted, the next check refuses it.
    if (path.absolute && !path.leavesTree && searchPathIsCurrentFolder()) {
        return readHostFile(programPath, bytes);
    }
    if (path.absolute || path.leavesTree) {
        logRefused(programPath);
        return kGameFileRefused;
    }
    std::string treePath;
    if (!findGamePath(programPath, treePath)) {
        return kGameFileMissing;
    }
    // The warning is only noted; the file found in a different case is still read.
    if (treePath != joinPath(path.components, path.components.size())) {
        noteProblem(ProblemSeverity::Warning, programPath, "name-case",
                    "give the file and the name that asks for it the same case: games on a case-sensitive file "
                    "system find only the exact name",
                    "found only as %s, which differs in case", treePath.c_str());
    }
    PHYSFS_Stat stat;
    // A folder is treated as missing, silently, just like a name that fails to stat.
    if (PHYSFS_stat(treePath.c_str(), &stat) == 0 || stat.filetype == PHYSFS_FILETYPE_DIRECTORY) {
        return kGameFileMissing;
    }
    PHYSFS_File* file = PHYSFS_openRead(treePath.c_str());
    if (file == nullptr) {
        logPrint("^1%s: the file cannot be opened: %s", programPath,
                 PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        return kGameFileBroken;
    }
    const int result = readAll(programPath, PHYSFS_fileLength(file), bytes, [file](uint8_t* into, size_t count) {
        return static_cast<int64_t>(PHYSFS_readBytes(file, into, count));
    });
    PHYSFS_close(file);
    // The record is noted only when readAll fails.
    if (result == kGameFileBroken) {
        noteProblem(ProblemSeverity::Error, programPath, "unreadable-file", nullptr,
                    "the file cannot be read whole (the archive may be damaged)");
    }
    return result;
}

int gameFileExists(const char* programPath)
{
    if (programPath == nullptr) {
        return 0;
    }
    const TreePath path = splitPath(programPath);
    // Follows readGameFile's choice of host or tree. A refused path fails in findGamePath and
    // gives 0 without any log line or record.
    if (path.absolute && !path.leavesTree && searchPathIsCurrentFolder()) {
        std::FILE* file = openProgramFile(programPath, "rb");
        if (file == nullptr) {
            return 0;
        }
        std::fclose(file);
        return 1;
    }
    std::string treePath;
    PHYSFS_Stat stat;
    return findGamePath(programPath, treePath) && PHYSFS_stat(treePath.c_str(), &stat) != 0 &&
                   stat.filetype != PHYSFS_FILETYPE_DIRECTORY
               ? 1
               : 0;
}
