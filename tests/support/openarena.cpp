#include "support/openarena.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace fs = std::filesystem;

std::string extractOpenArena(const std::string& folder, const std::string& pattern)
{
    const std::string root = std::string(QUOLEN_BINARY_DIR) + "/openarena/" + folder;
    const std::string marker = root + "/.complete";
    if (fs::exists(marker)) {
        return root;
    }
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string command = "cd '" + root + "' && for pak in " + kOpenArenaPackage +
                                "/*.pk3; do "
                                "unzip -qq -o -C \"$pak\" '" +
                                pattern +
                                "' -d \"$(basename \"$pak\" .pk3)\" >/dev/null 2>&1; "
                                "done; touch .complete";
    if (std::system(command.c_str()) != 0) {
        return std::string();
    }
    return root;
}

std::vector<fs::path> filesWithExtension(const std::string& root, const std::string& extension)
{
    std::vector<fs::path> found;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        std::string ext = item.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (item.is_regular_file() && ext == extension) {
            found.push_back(item.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}
