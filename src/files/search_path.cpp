// The game search path, kept by PhysicsFS. This file owns the library's
// state: it starts it on first use and is the only place that mounts.
#include "files/search_path.h"

#include <physfs.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "files/archive_check.h"

namespace {

// The current folder, mounted as "." so that it follows the process's
// current folder at each open, as the fixed scene's relative paths did.
constexpr const char* kCurrentFolder = ".";

bool currentFolderOnly = true;
bool currentFolderMounted = false;

const char* physfsError()
{
    return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
}

void unmountAll()
{
    char** roots = PHYSFS_getSearchPath();
    if (roots == nullptr) {
        return;
    }
    std::vector<std::string> names;
    for (char** root = roots; *root != nullptr; ++root) {
        names.emplace_back(*root);
    }
    PHYSFS_freeList(roots);
    for (const std::string& name : names) {
        PHYSFS_unmount(name.c_str());
    }
}

void startLibrary()
{
    if (PHYSFS_isInit() != 0) {
        return;
    }
    if (PHYSFS_init(nullptr) == 0) {
        logPrint("^1the search path cannot start: %s", physfsError());
        return;
    }
    // Folder roots are the user's own folders: a link there is the user's
    // choice, as it was when files were opened directly. Archive entries
    // cannot be links.
    PHYSFS_permitSymbolicLinks(1);
    currentFolderMounted = PHYSFS_mount(kCurrentFolder, nullptr, 1) != 0;
    currentFolderOnly = true;
}

bool isFolder(const char* hostDir)
{
    std::error_code error;
    return hostDir != nullptr && hostDir[0] != '\0' && std::filesystem::is_directory(hostDir, error);
}

bool hasPk3Extension(const std::string& name)
{
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pk3";
}

// Leaves the start state behind: the first mount by argument replaces the
// current-folder root with what the arguments name.
void leaveCurrentFolderOnly()
{
    startLibrary();
    currentFolderOnly = false;
}

}  // namespace

void resetSearchPath()
{
    startLibrary();
    unmountAll();
    currentFolderMounted = PHYSFS_mount(kCurrentFolder, nullptr, 1) != 0;
    currentFolderOnly = true;
}

int mountBase(const char* hostDir)
{
    if (!isFolder(hostDir)) {
        return 0;
    }
    leaveCurrentFolderOnly();
    if (currentFolderMounted) {
        PHYSFS_unmount(kCurrentFolder);
        currentFolderMounted = false;
    }

    std::vector<std::string> archives;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(hostDir, error)) {
        const std::string name = entry.path().filename().string();
        if (hasPk3Extension(name) && entry.is_regular_file(error)) {
            archives.push_back(entry.path().string());
        }
    }
    std::sort(archives.begin(), archives.end());

    // Each mount goes in front of the ones before it, so later archives
    // override earlier ones and the loose files override every archive.
    for (const std::string& archive : archives) {
        if (checkArchive(archive.c_str()) == 0) {
            continue;
        }
        if (PHYSFS_mount(archive.c_str(), nullptr, 0) == 0) {
            logPrint("^1%s: not a usable archive: %s", archive.c_str(), physfsError());
        }
    }
    if (PHYSFS_mount(hostDir, nullptr, 0) == 0) {
        logPrint("^1%s: cannot be mounted: %s", hostDir, physfsError());
    }
    return 1;
}

int mountFolder(const char* hostDir, const char* mountPoint)
{
    if (!isFolder(hostDir)) {
        return 0;
    }
    leaveCurrentFolderOnly();
    if (PHYSFS_mount(hostDir, mountPoint, 0) == 0) {
        logPrint("^1%s: cannot be mounted: %s", hostDir, physfsError());
        return 0;
    }
    return 1;
}

bool searchPathIsCurrentFolder()
{
    startLibrary();
    return currentFolderOnly;
}
