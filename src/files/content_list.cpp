// Listing players, skins and weapons in the search path.
#include "files/content_list.h"

#include <physfs.h>

#include <algorithm>

#include "files/game_file.h"

namespace {

// ASCII folding only: bytes outside A to Z, including non-ASCII ones, pass through unchanged.
std::string lowerCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

// Names that could not be opened as paths are left out.
std::vector<std::string> listFolder(const char* folder)
{
    std::vector<std::string> names;
    std::string treeFolder;
    // The folder's case is resolved first. A missing folder, or one outside the tree, gives an
    // empty list.
    if (!findGamePath(folder, treeFolder)) {
        return names;
    }
    // The names come merged from every mounted root.
    char** list = PHYSFS_enumerateFiles(treeFolder.c_str());
    if (list == nullptr) {
        return names;
    }
    for (char** name = list; *name != nullptr; ++name) {
        const std::string text = *name;
        // A backslash or colon in a name would split it differently, or make it absolute, when the
        // name is used again as a program path.
        if (text.find('\\') == std::string::npos && text.find(':') == std::string::npos) {
            names.push_back(text);
        }
    }
    PHYSFS_freeList(list);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

bool isFile(const std::string& folder, const std::string& name)
{
    // gameFileExists gives 0 for a directory, so this is true only for a readable file.
    return gameFileExists((folder + "/" + name).c_str()) != 0;
}

}  // namespace

std::vector<std::string> listSkins(const char* playerFolder)
{
    std::vector<std::string> skins;
    const std::string prefix = "lower_";
    const std::string suffix = ".skin";
    for (const std::string& name : listFolder(playerFolder)) {
        const std::string folded = lowerCase(name);
        // The test ignores case, but the name is cut from the unfolded text: "Lower_Red.SKIN"
        // gives "Red". The strict size test skips "lower_.skin", which has an empty set name.
        if (folded.size() > prefix.size() + suffix.size() && folded.rfind(prefix, 0) == 0 &&
            folded.compare(folded.size() - suffix.size(), suffix.size(), suffix) == 0) {
            skins.push_back(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        }
    }
    std::sort(skins.begin(), skins.end());
    // Two files that differ only in the case of their prefix or suffix, such as lower_red.skin and
    // LOWER_red.skin, yield the same set name, kept once.
    skins.erase(std::unique(skins.begin(), skins.end()), skins.end());
    return skins;
}

std::vector<PlayerListing> listPlayers()
{
    std::vector<PlayerListing> players;
    for (const std::string& name : listFolder("models/players")) {
        const std::string folder = "models/players/" + name;
        if (isFile(folder, "lower.md3")) {
            players.push_back({name, listSkins(folder.c_str())});
        }
    }
    return players;
}

std::vector<std::string> listPlayerFolders()
{
    std::vector<std::string> folders;
    for (const std::string& name : listFolder("models/players")) {
        // Anything that does not open as a file is listed, including an entry that exists but
        // cannot be read.
        if (!isFile("models/players", name)) {
            folders.push_back(name);
        }
    }
    return folders;
}

std::vector<std::string> listWeapons()
{
    std::vector<std::string> weapons;
    for (const std::string& name : listFolder("models/weapons2")) {
        // The weapon folder must hold a file named after itself, whatever its case:
        // models/weapons2/rocketl/rocketl.md3.
        if (isFile("models/weapons2/" + name, name + ".md3")) {
            weapons.push_back(name);
        }
    }
    return weapons;
}
