// Program path to host path mapping.
#include "base/host_path.h"

// A null path gives an empty string. Only backslashes change, so "plasma\plasma.md3" becomes
// "plasma/plasma.md3", and a path already using '/' comes back unchanged.
std::string hostPath(const char* programPath)
{
    std::string path = programPath != nullptr ? programPath : "";
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::FILE* openProgramFile(const char* programPath, const char* mode)
{
    if (programPath == nullptr) {
        return nullptr;
    }
    return std::fopen(hostPath(programPath).c_str(), mode);
}

int writeProgramFile(const char* programPath, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = openProgramFile(programPath, "wb");
    if (file == nullptr) {
        return 0;
    }
    // The file is closed whether or not the write completed. Success needs both a full write and a
    // clean close, since a close can fail while flushing buffered bytes.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}
