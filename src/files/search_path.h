// The game search path: folders and .pk3 archives (zip files) mounted into
// one tree, through PhysicsFS. Every file the program reads is looked up
// here. Without arguments the current folder is the only root, so program
// paths such as "sonic\lower.md3" mean what they always meant.
#pragma once

// Back to the start: the current folder as the only root. The root follows
// the process's current folder, whatever it is when a file is opened (tests
// change into scratch folders).
void resetSearchPath();

// Mounts hostDir and every *.pk3 in it, above what is mounted already:
// archives in name order, each above the one before, and the folder's loose
// files above them all, as the games resolve them. The first call drops the
// current-folder root. A broken archive gets one "^1" line and is left out.
// 0 when hostDir is not a folder.
int mountBase(const char* hostDir);

// Mounts one host folder at a place in the tree ("models/players/sarge"),
// above everything mounted before. 0 when hostDir is not a folder.
int mountFolder(const char* hostDir, const char* mountPoint);

// True while the current folder is the only root. Only then may a caller
// (a test, a tool) open an absolute host path; paths read from files never
// may.
bool searchPathIsCurrentFolder();
