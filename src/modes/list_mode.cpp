// --list: every player in the search path with its skins, and every weapon.
#include <cstdio>
#include <string>

#include "app/scene.h"
#include "files/content_list.h"
#include "modes/modes.h"

int runList(const Options& options)
{
    std::string error;
    // A search path that cannot be mounted is bad usage, and nothing is printed to stdout.
    if (!mountSearchPath(options, error)) {
        return reportBadUsage(error);
    }
    std::printf("players:\n");
    for (const PlayerListing& player : listPlayers()) {
        std::printf("  %s:", player.name.c_str());
        for (size_t i = 0; i < player.skins.size(); ++i) {
            // Only the first skin has no comma before it. For example, skins {red, blue} print "
            // name: red, blue".
            std::printf("%s %s", i == 0 ? "" : ",", player.skins[i].c_str());
        }
        std::printf("\n");
    }
    std::printf("weapons:\n");
    for (const std::string& weapon : listWeapons()) {
        std::printf("  %s\n", weapon.c_str());
    }
    // Returns 1 when the buffered listing could not be written out.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
