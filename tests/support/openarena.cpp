#include "support/openarena.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

std::string extractOpenArena(const std::string& folder, const std::string& pattern)
{
    const fs::path root = fs::path(QUOLEN_BINARY_DIR) / "openarena" / folder;
    const fs::path marker = root / ".complete";
    if (fs::exists(marker)) {
        return root.string();
    }
    // Extract beside the final folder and move it into place only once every
    // archive has been read, so a failed or interrupted extraction is never
    // taken for a finished one, and two test programs extracting at once do
    // not write into each other's files.
    fs::create_directories(root.parent_path());
    std::string partName = (root.string() + ".part-XXXXXX");
    if (mkdtemp(partName.data()) == nullptr) {
        return std::string();
    }
    const fs::path part = partName;
    // unzip exits with 11 when an archive holds no file matching the pattern:
    // not every archive has every kind of file. Any other status is a failure.
    const std::string command = "cd '" + part.string() + "' && for pak in " + kOpenArenaPackage +
                                "/*.pk3; do "
                                "unzip -qq -o -C \"$pak\" '" +
                                pattern +
                                "' -d \"$(basename \"$pak\" .pk3)\" >/dev/null 2>&1; "
                                "status=$?; "
                                "if [ $status -ne 0 ] && [ $status -ne 11 ]; then exit 1; fi; "
                                "done";
    std::error_code ignored;
    if (std::system(command.c_str()) != 0) {
        fs::remove_all(part, ignored);
        return std::string();
    }
    std::ofstream(part / ".complete") << "extracted\n";
    if (!fs::exists(marker)) {
        // What is left of a failed extraction from before the marker rule.
        fs::remove_all(root, ignored);
        fs::rename(part, root, ignored);
    }
    // Another program may have finished the same extraction first.
    fs::remove_all(part, ignored);
    return fs::exists(marker) ? root.string() : std::string();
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
