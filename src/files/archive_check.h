// A look at a .pk3 archive's zip directory before it is mounted: whether the
// file is a zip at all, and entries whose names would lead outside the tree
// ("../x", "/x", "c:x"), which are never opened and are named in the log.
#pragma once

// 1 when the archive may be mounted; its bad entry names (left out by the
// search path) get one "^1" line. 0 when it is not a usable zip file (one
// "^1" line says why).
int checkArchive(const char* hostPath);
