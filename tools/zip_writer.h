// A small zip writer for .pk3 fixtures and fuzz seeds: stored (uncompressed)
// entries with any names, and hooks to bend a field the way damaged or
// hostile archives do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;
    std::string bytes;
    // The size written in both headers; -1 = the real one. A larger claim
    // is how an archive lies about its contents.
    int64_t claimedSize = -1;
};

inline uint32_t zipCrc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline void zipPut(std::string& out, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

// The whole zip file: local headers with their data, the central directory
// and its end record.
inline std::string zipFileBytes(const std::vector<ZipEntry>& entries)
{
    std::string out;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = zipCrc32(entry.bytes);
        const uint32_t size =
            static_cast<uint32_t>(entry.claimedSize >= 0 ? entry.claimedSize : static_cast<int64_t>(entry.bytes.size()));
        const uint32_t nameLength = static_cast<uint32_t>(entry.name.size());

        zipPut(out, 0x04034b50, 4);
        zipPut(out, 20, 2);  // version needed
        zipPut(out, 0, 2);   // flags
        zipPut(out, 0, 2);   // stored
        zipPut(out, 0, 2);   // time
        zipPut(out, 0x21, 2);  // date: 1980-01-01
        zipPut(out, crc, 4);
        zipPut(out, size, 4);
        zipPut(out, size, 4);
        zipPut(out, nameLength, 2);
        zipPut(out, 0, 2);
        out += entry.name;
        out += entry.bytes;

        zipPut(directory, 0x02014b50, 4);
        zipPut(directory, 20, 2);  // made by
        zipPut(directory, 20, 2);  // needed
        zipPut(directory, 0, 2);
        zipPut(directory, 0, 2);
        zipPut(directory, 0, 2);
        zipPut(directory, 0x21, 2);
        zipPut(directory, crc, 4);
        zipPut(directory, size, 4);
        zipPut(directory, size, 4);
        zipPut(directory, nameLength, 2);
        zipPut(directory, 0, 2);  // extra
        zipPut(directory, 0, 2);  // comment
        zipPut(directory, 0, 2);  // disk
        zipPut(directory, 0, 2);  // internal attributes
        zipPut(directory, 0, 4);  // external attributes
        zipPut(directory, offset, 4);
        directory += entry.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    zipPut(out, 0x06054b50, 4);
    zipPut(out, 0, 2);
    zipPut(out, 0, 2);
    zipPut(out, static_cast<uint32_t>(entries.size()), 2);
    zipPut(out, static_cast<uint32_t>(entries.size()), 2);
    zipPut(out, static_cast<uint32_t>(directory.size()), 4);
    zipPut(out, directoryOffset, 4);
    zipPut(out, 0, 2);
    return out;
}
