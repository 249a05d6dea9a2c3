// Fuzz target: the animation.cfg reader and every animation applied after
// it. The input is written to a file first, since the reader takes a path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "player/anim_config.h"

namespace {

// Installed as the log sink, so lines logged by the config reader are dropped instead of being
// printed on every run.
void dropLine(const char* /*line*/, void* /*user*/)
{
}

const std::string& configPath()
{
    // The lambda runs only on the first call in the process. It creates a fresh private folder and
    // installs the log sink once, and every later run overwrites the same animation.cfg inside
    // that folder. Without the folder no run could write its input, so it aborts.
    static const std::string path = [] {
        char pattern[] = "/tmp/quolen_anim_fuzz_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        setLogSink(dropLine, nullptr);
        return std::string(pattern) + "/animation.cfg";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(configPath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The model is kept across runs, so every animation entry is reset first; otherwise a field
    // the reader leaves untouched would still hold the previous input's value.
    static PlayerModel player;
    for (AnimInfo& info : player.animations) {
        info = AnimInfo{};
    }
    loadAnimationConfig(player, configPath().c_str());
    // Numbers from -1 up to and including MAX_ANIMATIONS, so values just outside the table are
    // also passed to setAnimation.
    for (int number = -1; number <= MAX_ANIMATIONS; ++number) {
        setAnimation(player, number);
        for (const Md3Model* part : {&player.lower, &player.upper}) {
            // For both the lower and upper parts, an end frame below the start frame after any
            // setAnimation call is treated as a crash.
            if (part->endFrame < part->startFrame) {
                __builtin_trap();
            }
        }
    }
    // Whatever the file held, the loaded table may hold no negative frame count.
    for (const AnimInfo& info : player.animations) {
        if (info.numFrames < 0) {
            __builtin_trap();
        }
    }
    return 0;
}
