// What the search path holds for a viewer: the players under
// models/players (a folder with a lower.md3) with their skin sets, and the
// weapons under models/weapons2 (a folder NAME holding NAME.md3).
#pragma once

#include <string>
#include <vector>

struct PlayerListing {
    std::string name;
    std::vector<std::string> skins;  // from lower_NAME.skin, in byte order
};

// Every player, in byte order of name.
std::vector<PlayerListing> listPlayers();

// The skin sets of one player folder (a tree path such as
// "models/players/sarge"), in byte order.
std::vector<std::string> listSkins(const char* playerFolder);

// The names in a folder of the tree (found whatever its case), in byte order.
std::vector<std::string> listFolder(const char* folder);

// Every folder under models/players, a character or not (a folder of
// textures that other players' skins use, one that lacks its lower.md3), in
// byte order.
std::vector<std::string> listPlayerFolders();

// Every weapon name, in byte order.
std::vector<std::string> listWeapons();
