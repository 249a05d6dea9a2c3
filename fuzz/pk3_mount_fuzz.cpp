// Fuzz target: a .pk3 archive mounted as a game folder's only archive, then
// everything the viewer does with a search path: list players, skins and
// weapons, look names up in any case, and read every file the listing and a
// few fixed names find. Nothing may be read from outside the archive: the
// folder beside it holds a file the archive's names must never reach.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "files/content_list.h"
#include "files/game_file.h"
#include "files/search_path.h"

namespace {

void discardLog(const char*, void*) {}

std::string gameFolder()
{
    static std::string folder;
    if (folder.empty()) {
        const std::string root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder = root + "/quolen_pk3_fuzz_" + std::to_string(static_cast<long>(getpid()));
        std::filesystem::create_directories(folder + "/game");
        std::FILE* outside = std::fopen((folder + "/outside.txt").c_str(), "wb");
        if (outside != nullptr) {
            std::fputs("outside", outside);
            std::fclose(outside);
        }
    }
    return folder;
}

void readAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (readGameFile(path.c_str(), bytes) == kGameFileRead && bytes.size() == 7 &&
        std::string(bytes.begin(), bytes.end()) == "outside") {
        __builtin_trap();  // a name reached the file beside the archive
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(discardLog, nullptr);
    const std::string folder = gameFolder();
    const std::string archive = folder + "/game/pak0.pk3";
    std::FILE* file = std::fopen(archive.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) {
        return 0;
    }

    resetSearchPath();
    mountBase((folder + "/game").c_str());
    for (const PlayerListing& player : listPlayers()) {
        const std::string dir = "models/players/" + player.name;
        readAll(dir + "/lower.md3");
        for (const std::string& skin : player.skins) {
            readAll(dir + "/lower_" + skin + ".skin");
        }
    }
    for (const std::string& weapon : listWeapons()) {
        readAll("models/weapons2/" + weapon + "/" + weapon + ".md3");
    }
    for (const char* name : {"../outside.txt", "outside.txt", "/outside.txt", "a/B.tga", "A\\b.TGA", "models"}) {
        readAll(name);
        std::string treePath;
        findGamePath(name, treePath);
    }
    resetSearchPath();
    return 0;
}
