// Command line: one parser turns the arguments into one plain record of
// settings. With no arguments the settings are the fixed scene in a window;
// every other capability is asked for here.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What the program does this run.
enum class RunMode {
    Window,     // the interactive viewer
    Picture,    // --output: render to PNG files, no visible window
    Benchmark,  // --benchmark: draw as fast as possible, print the timings
    Check,      // --check: list what is wrong with characters
    Sheet,      // --sheet: one picture of many characters and skins
    List,       // --list: players with their skins, and weapons
    Help,       // --help
    Version,    // --version
};

enum class ReportFormat { Text, Json };

struct Options {
    RunMode mode = RunMode::Window;
    // False for a start without arguments: the fixed scene in the current folder.
    bool anyArguments = false;

    // Game content.
    std::vector<std::string> bases;  // --base, in the order given
    std::string player;              // --player NAME or PATH; empty: none given
    std::string skin = "default";    // --skin
    bool skinGiven = false;
    std::string weapon;              // --weapon NAME, PATH or "none"; empty: none given

    // Pictures and the camera.
    std::string output;              // --output FILE.png (may hold one %d)
    float time = 0.0f;               // --time, seconds of animation clock
    bool timeGiven = false;
    bool yawGiven = false;
    float yaw = 0.0f;                // --yaw, degrees
    bool pitchGiven = false;
    float pitch = 0.0f;              // --pitch, degrees
    bool distanceGiven = false;
    float distance = 0.0f;           // --distance, units
    int width = 640;                 // --size WxH
    int height = 480;
    int frames = 1;                  // --frames
    float step = 0.1f;               // --step, seconds between pictures
    float turn = 0.0f;               // --turn, degrees of yaw per picture

    // Look: each one starts from the viewer's defaults.
    bool plain = false;              // --plain: no cel shading
    bool wireframe = false;          // --wireframe
    bool lighting = false;           // --lighting
    bool noTextures = false;         // --no-textures
    bool noRamp = false;             // --no-ramp

    float benchmarkSeconds = 0.0f;   // --benchmark

    // Check and sheet.
    bool allPlayers = false;         // --all
    bool allSkins = false;           // --all-skins
    ReportFormat format = ReportFormat::Text;  // --format
    std::string sheet;               // --sheet FILE.png
    int cellWidth = 256;             // --cell WxH
    int cellHeight = 256;
    int columns = 0;                 // --columns; 0: chosen from the count
};

// The largest picture side the program makes.
constexpr int kMaxPictureSide = 8192;

// Outcome of parsing: go on, or leave with an exit code.
enum class ParseResult { Run, BadUsage };

// Parses argv into options. On bad usage `error` holds one line (without a
// newline) naming what is wrong. Checks everything that can be known from
// the arguments and the file system alone (numbers, sizes, folders); what
// needs the game search path (a player or weapon that is not there) is
// checked where the content is opened.
ParseResult parseOptions(int argc, char** argv, Options& options, std::string& error);

// The usage text, with every option and an example.
void printUsage(std::FILE* stream);

// Bad usage on standard error: the line naming the fault, then the usage
// line pointing to --help. Returns the exit code, 2.
int reportBadUsage(const std::string& error);

// The version line.
const char* versionText();

// The file name of picture `index` of a --frames run: the first %d of the
// pattern replaced by the index; a pattern without one is used as it is.
std::string pictureFileName(const std::string& pattern, int index);
