// The scratch file that carries a fuzz input to a file loader.
#include "fuzz_input_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

const char* writeFuzzInputFile(const uint8_t* data, size_t size)
{
    static std::string path;
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/quolen_fuzz_" +
               std::to_string(static_cast<long>(getpid())) + ".bin";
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
