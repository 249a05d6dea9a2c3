// Times opening a character as `quolen --base DIR --player NAME --skin SKIN`
// does before its window opens: mounting the search path and loading the
// character, its skins, textures and weapon (textures are decoded; with no
// rendering context nothing is uploaded). Compares a game folder of .pk3
// archives with the same files unpacked.
//
// The first run is the one a user waits for: a fresh process, its files only
// in the system's cache. The later runs repeat the open in the same process.
//
//   open_player_benchmark DIR PLAYER SKIN [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "app/scene.h"
#include "base/log.h"
#include "files/search_path.h"
#include "player/scene_records.h"
#include "textures/texture_registry.h"

namespace {
void discardLog(const char*, void*) {}
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DIR PLAYER SKIN [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be 1 or more\n");
        return 2;
    }
    Options options;
    options.anyArguments = true;
    options.bases = {argv[1]};
    options.player = argv[2];
    options.skin = argv[3];
    setLogSink(discardLog, nullptr);
    double first = 0.0;
    double best = 1e9;
    double total = 0.0;
    for (int run = 0; run < runs; ++run) {
        resetSearchPath();
        resetTextureRegistry();
        resetScene();
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        if (setupScene(options, error) != SceneSetup::Ready) {
            setLogSink(nullptr, nullptr);
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (run == 0) {
            first = ms;
        }
        best = ms < best ? ms : best;
        total += ms;
    }
    setLogSink(nullptr, nullptr);
    std::printf("%s %s from %s: first %.1f ms; best %.1f ms, mean %.1f ms over %d runs\n", argv[2], argv[3], argv[1],
                first, best, total / runs, runs);
    return 0;
}
