// Fuzz target: the TGA reader. Inputs whose header asks for more than 65536
// pixels are skipped: a file cut short still decodes to the full size
// (missing bytes read as 255), so a tiny input could ask for 16 GiB, and
// large images only make the runs slower.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "fuzz_input_file.h"
#include "textures/tga.h"

namespace {
void discardLog(const char*, void*) {}
constexpr uint64_t kMaxPixels = 1u << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 16) {
        const uint64_t width = data[12] | data[13] << 8;
        const uint64_t height = data[14] | data[15] << 8;
        if (width * height > kMaxPixels) {
            return 0;
        }
    }
    const char* path = writeFuzzInputFile(data, size);
    if (path == nullptr) {
        return 0;
    }
    setLogSink(discardLog, nullptr);
    TgaImage* image = loadTgaImage(path);
    if (image != nullptr) {
        // Read the whole buffer: it must be as large as the image says.
        unsigned sum = 0;
        const size_t bytes = static_cast<size_t>(image->width) * image->height * 4;
        for (size_t k = 0; k < bytes; ++k) {
            sum += image->pixels[k];
        }
        if (image->format == 0) {
            __builtin_trap();
        }
        (void)sum;
        freeTgaImage(image);
    }
    setLogSink(nullptr, nullptr);
    return 0;
}
