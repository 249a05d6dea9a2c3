// Runs the command-line parser on words as a shell would pass them, the
// program name put in front.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"

inline ParseResult parseWords(std::vector<std::string> words, Options& options, std::string& error)
{
    words.insert(words.begin(), "quolen");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(words.size()), argv.data(), options, error);
}
