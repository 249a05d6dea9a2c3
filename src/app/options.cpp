// Command-line parser.
#include "app/options.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Codes start at 1000 so they can never equal the '?' and ':' that getopt_long returns for errors,
// or any single character.
enum OptionCode : int {
    kBase = 1000,
    kPlayer,
    kSkin,
    kWeapon,
    kList,
    kHelp,
    kVersion,
    kOutput,
    kTime,
    kYaw,
    kPitch,
    kDistance,
    kSize,
    kFrames,
    kStep,
    kTurn,
    kPlain,
    kWireframe,
    kLighting,
    kNoTextures,
    kNoRamp,
    kBenchmark,
    kCheck,
    kAll,
    kAllSkins,
    kFormat,
    kSheet,
    kCell,
    kColumns,
};

// getopt_long needs the all-null entry at the end; optionName also scans this table to turn a code
// back into its "--name".
const option kLongOptions[] = {
    {"base", required_argument, nullptr, kBase},
    {"player", required_argument, nullptr, kPlayer},
    {"skin", required_argument, nullptr, kSkin},
    {"weapon", required_argument, nullptr, kWeapon},
    {"list", no_argument, nullptr, kList},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"output", required_argument, nullptr, kOutput},
    {"time", required_argument, nullptr, kTime},
    {"yaw", required_argument, nullptr, kYaw},
    {"pitch", required_argument, nullptr, kPitch},
    {"distance", required_argument, nullptr, kDistance},
    {"size", required_argument, nullptr, kSize},
    {"frames", required_argument, nullptr, kFrames},
    {"step", required_argument, nullptr, kStep},
    {"turn", required_argument, nullptr, kTurn},
    {"plain", no_argument, nullptr, kPlain},
    {"wireframe", no_argument, nullptr, kWireframe},
    {"lighting", no_argument, nullptr, kLighting},
    {"no-textures", no_argument, nullptr, kNoTextures},
    {"no-ramp", no_argument, nullptr, kNoRamp},
    {"benchmark", required_argument, nullptr, kBenchmark},
    {"check", no_argument, nullptr, kCheck},
    {"all", no_argument, nullptr, kAll},
    {"all-skins", no_argument, nullptr, kAllSkins},
    {"format", required_argument, nullptr, kFormat},
    {"sheet", required_argument, nullptr, kSheet},
    {"cell", required_argument, nullptr, kCell},
    {"columns", required_argument, nullptr, kColumns},
    {nullptr, 0, nullptr, 0},
};

const char* const kUsage =
    "Usage: quolen [OPTION]...\n"
    "View an animated MD3 character cel-shaded. Without options, shows the character\n"
    "in the folder \"sonic\" of the current folder with the weapon \"plasma\".\n"
    "\n"
    "Content:\n"
    "  --base DIR         add DIR and every .pk3 in it to the search path (repeatable;\n"
    "                     later ones override earlier ones)\n"
    "  --player NAME|DIR  the character models/players/NAME, or the folder DIR\n"
    "  --skin NAME        the skin to wear (default: default)\n"
    "  --weapon NAME|FILE the weapon models/weapons2/NAME, an .md3 file, or none\n"
    "                     (default: plasma when there is one)\n"
    "  --list             list every player with its skins, and every weapon\n"
    "\n"
    "Pictures:\n"
    "  --output FILE.png  render to a PNG file instead of a window\n"
    "  --size WxH         picture size (default 640x480, at most 8192 a side)\n"
    "  --time SECONDS     animation clock of the picture (default 0)\n"
    "  --yaw DEGREES, --pitch DEGREES, --distance UNITS\n"
    "                     the orbit camera (default: the start view)\n"
    "  --frames N         N pictures; FILE holds a %d for the picture number\n"
    "  --step SECONDS     animation time between pictures (default 0.1)\n"
    "  --turn DEGREES     yaw added per picture (a turntable)\n"
    "  --plain, --wireframe, --lighting, --no-textures, --no-ramp\n"
    "                     the look (the keys F4, F1, F2, F3 and F5 in the window)\n"
    "  --benchmark SECONDS\n"
    "                     draw as fast as possible, then print frame timings\n"
    "\n"
    "Checking characters:\n"
    "  --check            list what is wrong with the player (or --all players)\n"
    "  --all              every player in the search path\n"
    "  --all-skins        every skin of each player\n"
    "  --format text|json the form of the --check report (default text)\n"
    "  --sheet FILE.png   one picture of every player and skin (or those given)\n"
    "  --cell WxH         size of one sheet cell (default 256x256)\n"
    "  --columns N        sheet columns (default: chosen from the count)\n"
    "\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Example:\n"
    "  quolen --base /usr/share/games/openarena/baseoa --player sarge --skin red\n";

// A whole argument as a finite float.
bool parseFloat(const char* text, float& value)
{
    // errno is cleared first because strtof sets it only on failure, so an earlier value could
    // otherwise read as a range error.
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(text, &end);
    // Refuses an empty string, trailing text ("1.5x" stops at 'x'), an out-of-range value, and inf
    // or nan, which strtof would otherwise accept.
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// A whole argument of decimal digits as an int in [low, high].
bool parseInt(const char* text, int low, int high, int& value)
{
    // Demanding a digit first refuses "-3", "+3", " 3" and the empty string, all of which strtol
    // would otherwise accept or turn into 0.
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // errno catches values past the range of long; the range check then applies, so "8193" fails
    // when high is 8192.
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// "WxH" with both sides in [1, kMaxPictureSide].
bool parseSize(const char* text, int& width, int& height)
{
    const std::string size = text;
    // Splits at the first 'x': "640x480" gives 640 and 480, "x480" fails because the width is
    // empty, and "640x480x2" fails because the height text has trailing characters.
    const std::size_t cross = size.find('x');
    if (cross == std::string::npos) {
        return false;
    }
    const std::string w = size.substr(0, cross);
    const std::string h = size.substr(cross + 1);
    return parseInt(w.c_str(), 1, kMaxPictureSide, width) && parseInt(h.c_str(), 1, kMaxPictureSide, height);
}

// The folder a file would be written into exists and is writable.
bool writableFolderOf(const std::string& file, std::string& error)
{
    // A bare file name such as "a.png" has no parent, so the current folder is checked instead.
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ignored;
    // The error_code overload reports a missing folder as false instead of throwing.
    if (!std::filesystem::is_directory(folder, ignored)) {
        error = "cannot write '" + file + "': the folder '" + folder.string() + "' does not exist";
        return false;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        error = "cannot write '" + file + "': the folder '" + folder.string() + "' is not writable";
        return false;
    }
    return true;
}

// Only the exact text "%d" counts; "%03d" does not.
bool hasFrameNumber(const std::string& pattern)
{
    return pattern.find("%d") != std::string::npos;
}

std::string optionName(int code)
{
    for (const option& entry : kLongOptions) {
        if (entry.val == code) {
            return std::string("--") + entry.name;
        }
    }
    // "?" is returned for a code that has no entry in the table.
    return "?";
}

}  // namespace

ParseResult parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    // Starts from defaults, so no value from an earlier parse is carried over.
    options = Options{};
    options.anyArguments = argc > 1;

    // Which modes were asked for, to refuse two at once.
    std::vector<int> modeOptions;
    bool framesGiven = false;
    bool stepGiven = false;
    bool turnGiven = false;
    bool formatGiven = false;
    bool cellGiven = false;
    bool columnsGiven = false;

    // getopt keeps its position in globals: start it afresh every parse, and
    // report errors ourselves.
    optind = 0;
    opterr = 0;
    for (;;) {
        // getopt_long moves optind past the option and any separate value, so the index is saved
        // first to quote what the user typed. On the first call it is 0, so argv[1] is used.
        const int previousIndex = optind;
        // The empty set of short options allows only long options; the leading ':' makes a missing
        // value return ':' instead of '?', so the two errors can be told apart.
        const int code = getopt_long(argc, argv, ":", kLongOptions, nullptr);
        if (code == -1) {
            break;
        }
        const std::string argument = argv[previousIndex > 0 ? previousIndex : 1];
        if (code == '?') {
            error = "unknown option '" + argument + "'";
            return ParseResult::BadUsage;
        }
        if (code == ':') {
            error = "option '" + argument + "' needs a value";
            return ParseResult::BadUsage;
        }
        // optarg holds the value only for options that take one; badValue is used only in those
        // cases.
        const char* value = optarg;
        const auto badValue = [&](const char* what) {
            error = "bad value '" + std::string(value) + "' for " + optionName(code) + ": " + what;
            return ParseResult::BadUsage;
        };
        switch (code) {
        case kBase: {
            std::error_code ignored;
            // Each --base must name an existing folder when parsed; folders are kept in the order
            // given.
            if (!std::filesystem::is_directory(value, ignored)) {
                error = "--base '" + std::string(value) + "' is not a folder";
                return ParseResult::BadUsage;
            }
            options.bases.emplace_back(value);
            break;
        }
        case kPlayer:
            // Refuses an empty value such as "--player=".
            if (*value == '\0') {
                return badValue("a player name or folder is needed");
            }
            options.player = value;
            break;
        case kSkin:
            if (*value == '\0') {
                return badValue("a skin name is needed");
            }
            options.skin = value;
            // skinGiven is tracked because only it, not the skin string, shows whether --skin
            // appeared; the --all-skins check below relies on it.
            options.skinGiven = true;
            break;
        case kWeapon:
            if (*value == '\0') {
                return badValue("a weapon name, .md3 file or none is needed");
            }
            options.weapon = value;
            break;
        case kList:
            modeOptions.push_back(code);
            options.mode = RunMode::List;
            break;
        // Help and version return at once, so later arguments go unchecked: "--help --bogus" shows
        // help, while "--bogus --help" is a usage error.
        case kHelp:
            options.mode = RunMode::Help;
            return ParseResult::Run;
        case kVersion:
            options.mode = RunMode::Version;
            return ParseResult::Run;
        case kOutput:
            modeOptions.push_back(code);
            options.mode = RunMode::Picture;
            options.output = value;
            break;
        case kTime:
            // The value is stored before the range test, but any failure returns BadUsage, so it
            // is never used.
            if (!parseFloat(value, options.time) || options.time < 0.0f) {
                return badValue("a number of seconds, 0 or more, is needed");
            }
            options.timeGiven = true;
            break;
        case kYaw:
            if (!parseFloat(value, options.yaw)) {
                return badValue("a number of degrees is needed");
            }
            options.yawGiven = true;
            break;
        case kPitch:
            if (!parseFloat(value, options.pitch)) {
                return badValue("a number of degrees is needed");
            }
            options.pitchGiven = true;
            break;
        case kDistance:
            if (!parseFloat(value, options.distance) || options.distance <= 0.0f) {
                return badValue("a distance above 0 is needed");
            }
            options.distanceGiven = true;
            break;
        case kSize:
            // parseSize already limits each side to [1, kMaxPictureSide].
            if (!parseSize(value, options.width, options.height)) {
                return badValue("WIDTHxHEIGHT, each from 1 to 8192, is needed");
            }
            break;
        case kFrames:
            if (!parseInt(value, 1, 100000, options.frames)) {
                return badValue("a count from 1 to 100000 is needed");
            }
            framesGiven = true;
            break;
        case kStep:
            if (!parseFloat(value, options.step) || options.step < 0.0f) {
                return badValue("a number of seconds, 0 or more, is needed");
            }
            stepGiven = true;
            break;
        case kTurn:
            if (!parseFloat(value, options.turn)) {
                return badValue("a number of degrees is needed");
            }
            turnGiven = true;
            break;
        case kPlain:
            options.plain = true;
            break;
        case kWireframe:
            options.wireframe = true;
            break;
        case kLighting:
            options.lighting = true;
            break;
        case kNoTextures:
            options.noTextures = true;
            break;
        case kNoRamp:
            options.noRamp = true;
            break;
        case kBenchmark:
            // Accepts values above 0 and at most 86400 seconds.
            if (!parseFloat(value, options.benchmarkSeconds) || options.benchmarkSeconds <= 0.0f ||
                options.benchmarkSeconds > 86400.0f) {
                return badValue("a number of seconds above 0 is needed");
            }
            modeOptions.push_back(code);
            options.mode = RunMode::Benchmark;
            break;
        case kCheck:
            modeOptions.push_back(code);
            options.mode = RunMode::Check;
            break;
        case kAll:
            options.allPlayers = true;
            break;
        case kAllSkins:
            options.allSkins = true;
            break;
        case kFormat:
            if (std::string(value) == "text") {
                options.format = ReportFormat::Text;
            } else if (std::string(value) == "json") {
                options.format = ReportFormat::Json;
            } else {
                return badValue("text or json is needed");
            }
            formatGiven = true;
            break;
        case kSheet:
            modeOptions.push_back(code);
            options.mode = RunMode::Sheet;
            options.sheet = value;
            break;
        case kCell:
            // Beyond parseSize's limits, each cell side must also lie in [32, 2048]; for example,
            // "16x64" is refused.
            if (!parseSize(value, options.cellWidth, options.cellHeight) || options.cellWidth < 32 ||
                options.cellHeight < 32 || options.cellWidth > 2048 || options.cellHeight > 2048) {
                return badValue("WIDTHxHEIGHT, each from 32 to 2048, is needed");
            }
            cellGiven = true;
            break;
        case kColumns:
            if (!parseInt(value, 1, 1000, options.columns)) {
                return badValue("a count from 1 to 1000 is needed");
            }
            columnsGiven = true;
            break;
        // Any other code getopt_long returns is treated as an unknown option.
        default:
            error = "unknown option '" + argument + "'";
            return ParseResult::BadUsage;
        }
    }
    // GNU getopt_long moves words that are not options to the end, so optind points at the first
    // of them however they were placed.
    if (optind < argc) {
        error = "unexpected argument '" + std::string(argv[optind]) + "'";
        return ParseResult::BadUsage;
    }

    // Each mode option is recorded every time it appears, so "--output a.png --output b.png" is
    // also refused, as "--output and --output".
    if (modeOptions.size() > 1) {
        error = optionName(modeOptions[0]) + " and " + optionName(modeOptions[1]) + " cannot be used together";
        return ParseResult::BadUsage;
    }
    // The checks below run in this order, and only the first failure is reported.
    const RunMode mode = options.mode;
    const bool picture = mode == RunMode::Picture;
    if ((framesGiven || stepGiven || turnGiven) && !picture) {
        error = "--frames, --step and --turn go with --output";
        return ParseResult::BadUsage;
    }
    if (picture) {
        // With --frames 3 and the output "a.png", every picture would get the same name, so a "%d"
        // is required.
        if (options.frames > 1 && !hasFrameNumber(options.output)) {
            error = "--frames " + std::to_string(options.frames) + " needs a %d in the --output file name";
            return ParseResult::BadUsage;
        }
        // writableFolderOf fills in error itself, so the message names the folder and why it
        // failed.
        if (!writableFolderOf(options.output, error)) {
            return ParseResult::BadUsage;
        }
    }
    if (mode == RunMode::Sheet && !writableFolderOf(options.sheet, error)) {
        return ParseResult::BadUsage;
    }
    if (formatGiven && mode != RunMode::Check) {
        error = "--format goes with --check";
        return ParseResult::BadUsage;
    }
    if ((cellGiven || columnsGiven) && mode != RunMode::Sheet) {
        error = "--cell and --columns go with --sheet";
        return ParseResult::BadUsage;
    }
    // --all is refused outside --check and --sheet, and also together with an explicit --player.
    if (options.allPlayers && mode != RunMode::Check && mode != RunMode::Sheet) {
        error = "--all goes with --check or --sheet";
        return ParseResult::BadUsage;
    }
    if (options.allPlayers && !options.player.empty()) {
        error = "--all and --player cannot be used together";
        return ParseResult::BadUsage;
    }
    if (options.allSkins && options.skinGiven) {
        error = "--all-skins and --skin cannot be used together";
        return ParseResult::BadUsage;
    }
    if (options.allSkins && mode != RunMode::Check && mode != RunMode::Sheet) {
        error = "--all-skins goes with --check or --sheet";
        return ParseResult::BadUsage;
    }
    // --check needs a target, either one player or all of them.
    if (mode == RunMode::Check && options.player.empty() && !options.allPlayers) {
        error = "--check needs --player NAME or --all";
        return ParseResult::BadUsage;
    }
    return ParseResult::Run;
}

void printUsage(std::FILE* stream)
{
    std::fputs(kUsage, stream);
}

// The 2 returned is meant as the exit status for bad usage.
int reportBadUsage(const std::string& error)
{
    std::fprintf(stderr, "quolen: %s\nUsage: quolen [OPTION]...  (quolen --help lists every option)\n",
                 error.c_str());
    return 2;
}

const char* versionText()
{
    return "quolen 0.2.0";
}

// Only the first "%d" is replaced: "f%d_%d.png" with 7 gives "f7_%d.png". A pattern without "%d"
// is returned unchanged, so a single picture uses the name as given.
std::string pictureFileName(const std::string& pattern, int index)
{
    const std::size_t at = pattern.find("%d");
    if (at == std::string::npos) {
        return pattern;
    }
    return pattern.substr(0, at) + std::to_string(index) + pattern.substr(at + 2);
}
