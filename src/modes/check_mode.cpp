// --check: every character the options name, with every skin asked for, is
// loaded by the viewer's own loaders with the log silenced; what they noted,
// and what the player check finds in the loaded records, is the report.
#include "modes/check_mode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "base/log.h"
#include "base/problems.h"
#include "md3/md3_model.h"
#include "modes/check_report.h"
#include "modes/modes.h"
#include "player/player.h"
#include "player/player_check.h"
#include "player/scene_records.h"
#include "textures/texture_registry.h"

namespace {

void discardLine(const char* /*line*/, void* /*user*/) {}

// The skin names of a character folder: NAME of every lower_NAME.skin,
// upper_NAME.skin and head_NAME.skin, sorted.
std::vector<std::string> skinNames(const std::string& modelDir)
{
    std::set<std::string> names;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(modelDir, failed)) {
        const std::string file = entry.path().filename().string();
        if (file.size() <= 5 || file.compare(file.size() - 5, 5, ".skin") != 0) {
            continue;
        }
        for (const char* prefix : {"lower_", "upper_", "head_"}) {
            const std::string start = prefix;
            if (file.rfind(start, 0) == 0 && file.size() > start.size() + 5) {
                names.insert(file.substr(start.size(), file.size() - start.size() - 5));
            }
        }
    }
    return {names.begin(), names.end()};
}

// Loads one character with one skin into the scene records and checks it.
void checkOne(const std::string& modelDir, const std::string& skin)
{
    resetTextureRegistry();
    resetScene();
    PlayerModel& player = players[1];
    for (Md3Model* part : {&player.lower, &player.upper, &player.head}) {
        resetModel(*part);
    }
    loadPlayer(player, modelDir.c_str(), skin.c_str());
    checkPlayer(player, (modelDir + "\\animation.cfg").c_str());
}

}  // namespace

int checkCharacters(const Options& options, std::string& report, std::string& error)
{
    if (options.player.empty()) {
        error = "--check needs --player NAME or --all";
        return 2;
    }
    const std::string modelDir = options.player;
    if (!std::filesystem::is_directory(modelDir)) {
        error = "no player folder " + modelDir;
        return 2;
    }

    std::vector<std::string> skins;
    if (options.allSkins) {
        skins = skinNames(modelDir);
    }
    if (skins.empty()) {
        skins.push_back(options.skin);
    }

    resetProblems();
    setLogSink(discardLine, nullptr);
    for (const std::string& skin : skins) {
        checkOne(modelDir, skin);
    }
    setLogSink(nullptr, nullptr);

    if (options.format == ReportFormat::Json) {
        report = problemsJson(problemList.records, problemList.count);
    } else {
        report.clear();
        for (int i = 0; i < problemList.count; ++i) {
            report += problemLine(problemList.records[i]) + "\n";
        }
    }
    return problemList.count > 0 || problemList.dropped > 0 ? 1 : 0;
}

int runCheck(const Options& options)
{
    std::string report;
    std::string error;
    const int exitCode = checkCharacters(options, report, error);
    if (exitCode == 2) {
        std::fprintf(stderr, "quolen: %s\n", error.c_str());
        return 2;
    }
    std::fputs(report.c_str(), stdout);
    if (problemList.dropped > 0) {
        std::fprintf(stderr, "quolen: %d more problems not listed\n", problemList.dropped);
    }
    return exitCode;
}
