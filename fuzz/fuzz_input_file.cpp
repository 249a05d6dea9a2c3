// The scratch file that carries a fuzz input to a file loader.
#include "fuzz_input_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string scratchPath;
void removeScratchFile()
{
    std::remove(scratchPath.c_str());
}
}  // namespace

const char* writeFuzzInputFile(const uint8_t* data, size_t size)
{
    std::string& path = scratchPath;
    if (path.empty()) {
        // A memory-backed folder keeps the per-run write cheap (several
        // times more runs a second than a disk-backed /tmp).
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = tmp != nullptr && tmp[0] != '\0' ? tmp : "";
        if (folder.empty()) {
            folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        }
        path = folder + "/quolen_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".bin";
        std::atexit(removeScratchFile);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return nullptr;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        return nullptr;
    }
    return path.c_str();
}
