// Zip directory check of a .pk3 archive before it is mounted.
#include "files/archive_check.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/log.h"
#include "files/game_file.h"

namespace {

// Each signature is compared with a four-byte little-endian read taken where a record should
// begin.
constexpr uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr uint32_t kDirectoryEntrySignature = 0x02014b50;
// Fixed parts only: the end record without its comment, and a directory entry up to its name.
// Variable-length fields follow both.
constexpr int64_t kEndOfDirectorySize = 22;
constexpr int64_t kDirectoryEntrySize = 46;
// The comment length is a two-byte field, so the end record begins no further than 22 + 65535
// bytes before the end of the file.
constexpr int64_t kLongestComment = 0xFFFF;

// Builds the value from the last byte down, so bytes[0] ends up least significant: {0x34, 0x12}
// with count 2 gives 0x1234. Count must be 1 to 4.
uint32_t readLittle(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Succeeds only when every byte of the vector is filled; a short read counts as a failure.
bool readAt(std::FILE* file, int64_t offset, std::vector<uint8_t>& bytes)
{
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The archive's own reason to be refused, or "" when its directory is sound.
// badNames collects the entry names that would lead outside the tree.
std::string readDirectory(std::FILE* file, std::vector<std::string>& badNames)
{
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return "it cannot be read";
    }
    // A failing ftell gives -1, which the next check reports as too short.
    const int64_t fileSize = std::ftell(file);
    if (fileSize < kEndOfDirectorySize) {
        return "it is too short to be a zip file";
    }
    // The end record sits at the very end, followed only by its comment.
    const int64_t tailSize = std::min(fileSize, kEndOfDirectorySize + kLongestComment);
    // A 100-byte file is read whole; any file longer than 65557 bytes gives only its last 65557.
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    if (!readAt(file, fileSize - tailSize, tail)) {
        return "it cannot be read";
    }
    int64_t endRecord = -1;
    // Scans backwards from the last place a whole 22-byte record fits, so the signature nearest
    // the end wins.
    for (int64_t at = tailSize - kEndOfDirectorySize; at >= 0; --at) {
        if (readLittle(&tail[static_cast<size_t>(at)], 4) == kEndOfDirectorySignature) {
            endRecord = at;
            break;
        }
    }
    if (endRecord < 0) {
        return "no zip directory at its end (cut short, or not a zip file)";
    }
    const uint8_t* end = &tail[static_cast<size_t>(endRecord)];
    // End record fields: the entry count at offset 10, the directory size at 12, and the
    // directory's file offset at 16.
    const uint32_t entryCount = readLittle(end + 10, 2);
    const int64_t directorySize = readLittle(end + 12, 4);
    const int64_t directoryOffset = readLittle(end + 16, 4);
    if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        return "";  // zip64: PhysicsFS reads its larger records itself
    }
    // The tail's index becomes a file offset: a 1000-byte file read whole with the record at index
    // 978 gives 978.
    const int64_t endRecordOffset = fileSize - tailSize + endRecord;
    // The sum is computed in 64 bits, so two large 32-bit fields cannot wrap. The directory must
    // end at or before the end record, which also bounds the allocation below by the file size.
    if (directoryOffset + directorySize > endRecordOffset) {
        return "its zip directory lies past the end of the file (cut short?)";
    }
    std::vector<uint8_t> directory(static_cast<size_t>(directorySize));
    if (!readAt(file, directoryOffset, directory)) {
        return "it cannot be read";
    }
    int64_t at = 0;
    // Each entry must fit inside the directory and start with its signature before any of its
    // fields are read.
    for (uint32_t i = 0; i < entryCount; ++i) {
        if (at + kDirectoryEntrySize > directorySize ||
            readLittle(&directory[static_cast<size_t>(at)], 4) != kDirectoryEntrySignature) {
            return "its zip directory is damaged";
        }
        const uint8_t* entry = &directory[static_cast<size_t>(at)];
        // Entry fields: the name length at offset 28, the extra length at 30, and the comment
        // length at 32.
        const int64_t nameLength = readLittle(entry + 28, 2);
        const int64_t extraLength = readLittle(entry + 30, 2);
        const int64_t commentLength = readLittle(entry + 32, 2);
        // Only the name has to lie inside the directory here. Extra and comment bytes are only
        // stepped over, and the next entry's bounds check catches a step past the end.
        if (at + kDirectoryEntrySize + nameLength > directorySize) {
            return "its zip directory is damaged";
        }
        const std::string name(reinterpret_cast<const char*>(entry + kDirectoryEntrySize),
                               static_cast<size_t>(nameLength));
        // A NUL inside a name would cut it short once it is passed on as a C string, so such a
        // name counts as bad as well.
        if (name.find('\0') != std::string::npos || !pathStaysInside(name.c_str())) {
            badNames.push_back(name);
        }
        at += kDirectoryEntrySize + nameLength + extraLength + commentLength;
    }
    return "";
}

}  // namespace

// A bad_alloc from either vector in readDirectory becomes an ordinary refusal. The file is closed
// before anything is logged on every path after a successful open.
int checkArchive(const char* hostPath)
{
    std::FILE* file = std::fopen(hostPath, "rb");
    if (file == nullptr) {
        logPrint("^1%s: not a usable archive: it cannot be opened", hostPath);
        return 0;
    }
    std::vector<std::string> badNames;
    std::string fault;
    try {
        fault = readDirectory(file, badNames);
    } catch (const std::bad_alloc&) {
        fault = "not enough memory for its zip directory";
    }
    std::fclose(file);
    if (!fault.empty()) {
        logPrint("^1%s: not a usable archive: %s", hostPath, fault.c_str());
        return 0;
    }
    // However many names are bad, only one line is logged, naming the first with ", ..." when
    // there are more. The archive still returns 1.
    if (!badNames.empty()) {
        // The search path never opens these; the line tells the modder why
        // the files are not there.
        logPrint("^1%s: %zu entries named outside the archive left out (%s%s)", hostPath, badNames.size(),
                 badNames.front().c_str(), badNames.size() > 1 ? ", ..." : "");
    }
    return 1;
}
