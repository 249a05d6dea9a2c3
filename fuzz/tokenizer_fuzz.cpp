// Fuzz target: the config tokenizer on arbitrary text. Every token must fit
// the token buffer, every position must move forward and stay inside the
// text, and the loop must end with null and an empty buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "player/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated by c_str
    const char* begin = text.c_str();
    const char* end = begin + std::strlen(begin);

    const char* previous = begin;
    for (const char* position = nextToken(begin); position != nullptr; position = nextToken(position)) {
        if (std::strlen(tokenBuffer) > static_cast<size_t>(kTokenBufferSize - 1)) {
            __builtin_trap();
        }
        if (position <= previous || position > end) {
            __builtin_trap();
        }
        previous = position;
    }
    if (tokenBuffer[0] != '\0') {
        __builtin_trap();
    }
    isNumeric(begin);
    return 0;
}
