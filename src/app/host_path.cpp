// Program path to host path mapping.
#include "app/host_path.h"

// A null path gives an empty string; every backslash becomes a slash, so "models\players\a.md3"
// becomes "models/players/a.md3".
std::string hostPath(const char* programPath)
{
    std::string path = programPath != nullptr ? programPath : "";
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// A null path returns null without calling fopen.
std::FILE* openProgramFile(const char* programPath, const char* mode)
{
    if (programPath == nullptr) {
        return nullptr;
    }
    return std::fopen(hostPath(programPath).c_str(), mode);
}
