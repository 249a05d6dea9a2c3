// TGA writer: stores an RGBA picture (rows top first, 4 bytes a pixel) as a
// true-colour Targa file of image type 2 (plain) or 10 (run-length encoded),
// 24 or 32 bits, with the usual bottom-left origin, so LoadTGA gives back
// the same top-first buffer. Used for test fixtures, fuzz seeds and the demo
// scene. An image type other than 2 or 10, a depth other than 24 or 32 or a
// side over 65535 gives no bytes, and writeTgaFile then returns 0.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> tgaFileBytes(uint32_t width, uint32_t height, const uint8_t* rgba, int imageType, int bits);

// Writes the file at a program path (backslash separators). 1 = written.
int writeTgaFile(const char* path, uint32_t width, uint32_t height, const uint8_t* rgba, int imageType, int bits);
