// Config tokenizer: splits one skin word or one animation.cfg line into
// words, quoted strings and single punctuation characters.
#include "player/tokenizer.h"

char tokenBuffer[kTokenBufferSize];

namespace {

// Bytes 0x01 to 0x20 and, since the text is read as signed characters, every
// byte from 0x80 up separate tokens.
bool isBlank(unsigned char c)
{
    return (c >= 0x01 && c <= 0x20) || c >= 0x80;
}

bool isPunctuation(unsigned char c)
{
    switch (c) {
    case '{':
    case '}':
    case '(':
    case ')':
    case '\'':
    case ':':
    case ',':
    case '/':
        return true;
    default:
        return false;
    }
}

// Appends c to the token unless it is full: a token longer than 1023
// characters keeps its first 1023, and the rest of it is dropped.
void appendToToken(int& length, char c)
{
    if (length < kTokenBufferSize - 1) {
        tokenBuffer[length++] = c;
    }
}

}  // namespace

// Reads one token into tokenBuffer; returns the position to continue from,
// or null (with an empty token) when the text holds no further token.
const char* nextToken(const char* text)
{
    tokenBuffer[0] = '\0';
    if (text == nullptr) {
        return nullptr;
    }

    const char* position = text;
    for (;;) {
        const auto c = static_cast<unsigned char>(*position);
        if (c == '\0') {
            return nullptr;
        }
        if (isBlank(c)) {
            ++position;
            continue;
        }
        if (c == '/' && position[1] == '/') {
            while (*position != '\0' && *position != '\n') {
                ++position;
            }
            continue;
        }
        break;
    }

    int length = 0;
    const auto first = static_cast<unsigned char>(*position);
    if (first == '"') {
        // A quoted token keeps everything up to the closing quote. Without
        // one it ends at the end of the text, and the next call finds the NUL.
        ++position;
        while (*position != '\0' && *position != '"') {
            appendToToken(length, *position);
            ++position;
        }
        if (*position == '"') {
            ++position;
        }
        tokenBuffer[length] = '\0';
        return position;
    }

    if (isPunctuation(first)) {
        tokenBuffer[0] = static_cast<char>(first);
        tokenBuffer[1] = '\0';
        return position + 1;
    }

    // A word; a double quote inside it does not end it.
    for (;;) {
        const auto c = static_cast<unsigned char>(*position);
        if (c == '\0' || isBlank(c) || isPunctuation(c)) {
            break;
        }
        appendToToken(length, static_cast<char>(c));
        ++position;
    }
    tokenBuffer[length] = '\0';
    return position;
}

// True when every character is a digit; the empty string counts.
bool isNumeric(const char* token)
{
    for (const char* c = token; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
    }
    return true;
}
