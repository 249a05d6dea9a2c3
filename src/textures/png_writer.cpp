// PNG writer.
#include "textures/png_writer.h"

#include <stb_image_write.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// stb_image_write hands the encoded file over in pieces; the first failed
// write is remembered, since stb itself does not look at the result.
struct PngSink {
    std::FILE* file = nullptr;
    int writeErrno = 0;
};

void writePiece(void* context, void* data, int size)
{
    auto* sink = static_cast<PngSink*>(context);
    if (sink->writeErrno != 0 || size <= 0) {
        return;
    }
    if (std::fwrite(data, 1, static_cast<size_t>(size), sink->file) != static_cast<size_t>(size)) {
        sink->writeErrno = errno != 0 ? errno : EIO;
    }
}

}  // namespace

int writePngFile(const char* path, int width, int height, const uint8_t* rgb, std::string& error)
{
    PngSink sink;
    errno = 0;
    sink.file = std::fopen(path, "wb");
    if (sink.file == nullptr) {
        error = std::string("cannot write '") + path + "': " + std::strerror(errno);
        return 0;
    }
    errno = 0;
    const int encoded = stbi_write_png_to_func(writePiece, &sink, width, height, 3, rgb, width * 3);
    if (encoded != 0 && sink.writeErrno == 0 && std::fflush(sink.file) != 0) {
        sink.writeErrno = errno != 0 ? errno : EIO;
    }
    if (std::fclose(sink.file) != 0 && sink.writeErrno == 0) {
        sink.writeErrno = errno != 0 ? errno : EIO;
    }
    if (encoded == 0 || sink.writeErrno != 0) {
        error = std::string("cannot write '") + path + "': " +
                (encoded == 0 ? "the picture could not be encoded" : std::strerror(sink.writeErrno));
        // Only a regular file is removed: the path may name a device.
        struct stat status {};
        if (stat(path, &status) == 0 && S_ISREG(status.st_mode)) {
            std::remove(path);
        }
        return 0;
    }
    return 1;
}
