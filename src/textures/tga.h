// TGA reader: decodes true-colour Targa images (plain and run-length encoded,
// 24 or 32 bits) into RGBA buffers ready for upload.
#pragma once

#include <cstdint>
#include <memory>

struct TgaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;          // always GL_RGBA once loaded
    std::unique_ptr<uint8_t[]> pixels;  // width * height * 4 bytes, R G B A; null = no image
};

// Decodes the file at path. On success stores a new pixel buffer in *pixels
// and the size and format in the outputs that are given (width and height
// are optional). On failure *pixels is left untouched.
void LoadTGA(const char* path, std::unique_ptr<uint8_t[]>* pixels, uint32_t* width, uint32_t* height,
             uint32_t* format);

// A new image, or null when LoadTGA produced no pixels.
TgaImage* newTgaImage(const char* path);

// newTgaImage plus one log line about the outcome.
TgaImage* loadTgaImage(const char* path);

// Frees the image record and its pixel buffer.
void freeTgaImage(TgaImage* image);
