// Config tokenizer: words, quoted strings and single punctuation characters,
// with whitespace and "//" comments skipped.
#pragma once

constexpr int kTokenBufferSize = 1024;

// The last token read, NUL-terminated, at most 1023 characters.
extern char tokenBuffer[kTokenBufferSize];

// Reads one token into tokenBuffer and returns the position just behind it,
// or null when the text holds no further token.
const char* nextToken(const char* text);

// True when every character is a digit (the empty string counts).
bool isNumeric(const char* token);
