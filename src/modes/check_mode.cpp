// --check: every character the options name, with every skin asked for, is
// set up by the viewer's own scene setup with the log silenced and nothing
// drawn; what the loaders noted, and what the player check finds in the
// loaded records, is the report.
#include "modes/check_mode.h"

#include <cstdio>
#include <vector>

#include "app/scene.h"
#include "base/log.h"
#include "base/problems.h"
#include "files/content_list.h"
#include "files/game_file.h"
#include "files/search_path.h"
#include "modes/check_report.h"
#include "modes/modes.h"
#include "player/player_check.h"
#include "player/scene_records.h"
#include "textures/texture_registry.h"

namespace {

// The log sink used while characters load: it drops each line, so stdout carries only the report.
void discardLine(const char* /*line*/, void* /*user*/) {}

bool hasFile(const std::string& folder, const char* name)
{
    // Joins with '\\' because game paths use backslashes (as in "models\\players\\"); a nonzero
    // result from gameFileExists counts as present.
    return gameFileExists((folder + "\\" + name).c_str()) != 0;
}

// Sets up one character with one skin as the viewer would, without a
// weapon, and checks the loaded records.
void checkOne(const std::string& playerDir, const std::string& skin)
{
    // The registry and scene are cleared before every setup, so textures and records left by the
    // previous character or skin cannot leak into this check.
    resetTextureRegistry();
    resetScene();
    initCharacterScene(playerDir.c_str(), skin.c_str(), "");
    // The loaded records in players[1] are checked against the folder's animation.cfg; whatever
    // the loaders and the check note goes into the problem list.
    checkPlayer(players[1], (playerDir + "\\animation.cfg").c_str());
}

// The skins to check in one character folder.
std::vector<std::string> skinsToCheck(const Options& options, const std::string& playerDir)
{
    // A skin named without --all-skins is checked alone, and the folder's skins are not listed.
    if (options.skinGiven && !options.allSkins) {
        return {options.skin};
    }
    const std::vector<std::string> skins = listSkins(playerDir.c_str());
    // With --all-skins and an empty listing, this falls through to the cases below.
    if (options.allSkins && !skins.empty()) {
        return skins;
    }
    // When there are skins but no "default" set, a warning is noted and the first listed skin is
    // checked instead. For example, skins {red, blue} give "its skins: red, blue", and red is
    // checked.
    if (!skins.empty() && !hasFile(playerDir, "lower_default.skin")) {
        std::string have;
        for (const std::string& name : skins) {
            have += (have.empty() ? "" : ", ") + name;
        }
        noteProblem(ProblemSeverity::Warning, (playerDir + "\\lower_default.skin").c_str(), "missing-skin",
                    "add the skin set default (lower_default.skin, upper_default.skin, head_default.skin)",
                    "the player has no skin \"default\", the one shown when none is asked for; its skins: %s",
                    have.c_str());
        return {skins.front()};
    }
    // Reached when the default set exists, or no skins were listed at all.
    return {options.skin};
}

void checkCharacter(const Options& options, const std::string& playerDir)
{
    // A folder without any of the three models gets one error and no skin checks.
    if (!hasFile(playerDir, "lower.md3") && !hasFile(playerDir, "upper.md3") && !hasFile(playerDir, "head.md3")) {
        noteProblem(ProblemSeverity::Error, (playerDir + "\\lower.md3").c_str(), "missing-part",
                    "add lower.md3, upper.md3 and head.md3, or keep only textures here that other players use",
                    "the player folder has no lower.md3, upper.md3 or head.md3, so it is no character");
        return;
    }
    for (const std::string& skin : skinsToCheck(options, playerDir)) {
        checkOne(playerDir, skin);
    }
}

}  // namespace

int checkCharacters(const Options& options, std::string& report, std::string& error)
{
    // Bad usage returns 2 before anything is mounted or loaded.
    if (!options.allPlayers && options.player.empty()) {
        error = "--check needs --player NAME|PATH or --all";
        return 2;
    }
    resetSearchPath();
    if (!mountSearchPath(options, error)) {
        return 2;
    }
    std::vector<std::string> playerDirs;
    if (options.allPlayers) {
        for (const std::string& folder : listPlayerFolders()) {
            // In the --all case, the folder names from the listing are turned into program paths
            // under models\\players.
            playerDirs.push_back("models\\players\\" + folder);
        }
    } else {
        std::string playerDir;
        if (!findCharacterFolder(options.player, playerDir, error)) {
            return 2;
        }
        playerDirs.push_back(playerDir);
    }

    // Clearing the problems first makes the report cover this run only. The log stays silenced
    // until every character is done, and is then restored.
    resetProblems();
    setLogSink(discardLine, nullptr);
    for (const std::string& playerDir : playerDirs) {
        checkCharacter(options, playerDir);
    }
    setLogSink(nullptr, nullptr);

    report.clear();
    if (options.format == ReportFormat::Json) {
        report = problemsJson(problemList.records, problemList.count);
    } else {
        for (int i = 0; i < problemList.count; ++i) {
            report += problemLine(problemList.records[i]) + "\n";
        }
    }
    // Returns 1 when any problem was recorded, or when problems were dropped because the list was
    // full; otherwise 0.
    return problemList.count > 0 || problemList.dropped > 0 ? 1 : 0;
}

int runCheck(const Options& options)
{
    std::string report;
    std::string error;
    const int exitCode = checkCharacters(options, report, error);
    if (exitCode == 2) {
        // On bad usage, no report is printed.
        return reportBadUsage(error);
    }
    std::fputs(report.c_str(), stdout);
    // The dropped count goes to stderr, so stdout stays only the report and a JSON array remains
    // valid.
    if (problemList.dropped > 0) {
        std::fprintf(stderr, "quolen: %d more problems not listed\n", problemList.dropped);
    }
    return exitCode;
}
