// --sheet: one picture of many characters and skins. Each cell is the
// window's own frame of one character with one skin (setupScene and
// renderFrame on one hidden or offscreen context), posed at --time and seen
// from the framed start view with --yaw, --pitch and --distance; the player
// and skin name are written under it with stb_easy_font. A cell whose
// character does not load is marked as failed.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/scene.h"
#include "app/scene_clock.h"
#include "base/log.h"
#include "files/content_list.h"
#include "files/search_path.h"
#include "modes/modes.h"
#include "modes/scene_view.h"
#include "platform/sdl_platform.h"
#include "render/frame_renderer.h"
#include "textures/png_writer.h"
#include "textures/texture_registry.h"

// The header defines every function static; not all of them are used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace {

constexpr float kSheetPoseSeconds = 1.0f;


constexpr int kLabelHeight = 14;

struct SheetCell {
    std::string player;
    std::string skin;
};

struct Sheet {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    void fill(int x, int y, int w, int h, const uint8_t colour[3])
    {
        for (int row = std::max(y, 0); row < std::min(y + h, height); ++row) {
            for (int column = std::max(x, 0); column < std::min(x + w, width); ++column) {
                uint8_t* pixel = rgb.data() + (static_cast<size_t>(row) * width + column) * 3;
                pixel[0] = colour[0];
                pixel[1] = colour[1];
                pixel[2] = colour[2];
            }
        }
    }
};

void discardLine(const char* /*line*/, void* /*user*/) {}

// The text in stb_easy_font's quads, axis-aligned rectangles, at (x, y).
void drawText(Sheet& sheet, int x, int y, const std::string& text, const uint8_t colour[3])
{
    static char vertices[60000];
    const int quads = stb_easy_font_print(0.0f, 0.0f, const_cast<char*>(text.c_str()), nullptr, vertices,
                                          sizeof vertices);
    // Each vertex is x, y, z as floats and four colour bytes: 16 bytes.
    for (int quad = 0; quad < quads; ++quad) {
        const float* first = reinterpret_cast<const float*>(vertices + quad * 64);
        const float* third = reinterpret_cast<const float*>(vertices + quad * 64 + 32);
        const int left = x + static_cast<int>(first[0]);
        const int top = y + static_cast<int>(first[1]);
        sheet.fill(left, top, static_cast<int>(third[0] - first[0]), static_cast<int>(third[1] - first[1]), colour);
    }
}

// The players and skins the options name: the given player or every one in
// the search path, with the given skin or every skin of each.
std::vector<SheetCell> sheetCells(const Options& options)
{
    std::vector<SheetCell> cells;
    for (const PlayerListing& listing : listPlayers()) {
        if (!options.player.empty() && listing.name != options.player) {
            continue;
        }
        if (options.skinGiven && !options.allSkins) {
            cells.push_back({listing.name, options.skin});
            continue;
        }
        for (const std::string& skin : listing.skins) {
            cells.push_back({listing.name, skin});
        }
    }
    if (cells.empty() && !options.player.empty()) {
        cells.push_back({options.player, options.skin});
    }
    return cells;
}

// Textures of the last cell leave the context before the next cell loads.
void releaseCellTextures()
{
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        TextureEntry* entry = textureSlot(slot);
        if (entry != nullptr && entry->glName != 0) {
            const GLuint name = entry->glName;
            glDeleteTextures(1, &name);
        }
    }
    resetTextureRegistry();
    resetScene();
}

// Draws one cell into the sheet at (x, y); false when the character failed.
bool drawCell(const Options& options, const SheetCell& cell, bool& videoStarted, Sheet& sheet, int x, int y,
              std::vector<uint8_t>& frame)
{
    Options cellOptions = options;
    cellOptions.player = cell.player;
    cellOptions.skin = cell.skin;
    cellOptions.skinGiven = true;
    cellOptions.width = options.cellWidth;
    cellOptions.height = options.cellHeight;
    bool loaded = true;
    if (!videoStarted) {
        const int started = startSceneView(cellOptions);
        videoStarted = started == 0;
        loaded = started == 0;
    } else {
        releaseCellTextures();
        resetSceneClock();
        std::string error;
        loaded = setupScene(cellOptions, error) == SceneSetup::Ready;
        keepSceneView(cellOptions);
    }
    loaded = loaded && !players[1].lower.frames.empty() && !players[1].upper.frames.empty();
    if (!loaded) {
        return false;
    }
    // At clock 0 a character shows its file's first frame, which for many
    // is no pose of a running animation (arms spread, legs folded away): the
    // sheet poses them a second into their animations unless told otherwise.
    poseSceneAt(options.timeGiven ? options.time : kSheetPoseSeconds);
    aimSceneCamera(cellOptions, 0.0f);
    renderFrame();
    const int w = options.cellWidth;
    const int h = options.cellHeight;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    for (int row = 0; row < h; ++row) {
        const uint8_t* from = frame.data() + static_cast<size_t>(h - 1 - row) * w * 3;
        std::copy(from, from + static_cast<size_t>(w) * 3,
                  sheet.rgb.data() + (static_cast<size_t>(y + row) * sheet.width + x) * 3);
    }
    return true;
}

int renderSheet(const Options& options)
{
    std::string error;
    resetSearchPath();
    if (!mountSearchPath(options, error)) {
        return reportBadUsage(error);
    }
    const std::vector<SheetCell> cells = sheetCells(options);
    if (cells.empty()) {
        return reportBadUsage("no players in the search path");
    }
    const int count = static_cast<int>(cells.size());
    const int columns =
        options.columns > 0 ? options.columns : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const int64_t sheetWidth = int64_t{columns} * options.cellWidth;
    const int64_t sheetHeight = int64_t{rows} * (options.cellHeight + kLabelHeight);
    if (sheetWidth > kMaxPictureSide || sheetHeight > kMaxPictureSide) {
        std::fprintf(stderr, "quolen: a sheet of %d cells in %d columns would be %lldx%lld, over %d a side\n", count,
                     columns, static_cast<long long>(sheetWidth), static_cast<long long>(sheetHeight),
                     kMaxPictureSide);
        return 2;
    }
    Sheet sheet;
    sheet.width = static_cast<int>(sheetWidth);
    sheet.height = static_cast<int>(sheetHeight);
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
    const uint8_t labelBack[3] = {24, 24, 24};
    const uint8_t labelText[3] = {230, 230, 230};
    const uint8_t failedBack[3] = {96, 16, 16};
    const uint8_t failedText[3] = {255, 200, 200};

    std::vector<uint8_t> frame(static_cast<size_t>(options.cellWidth) * options.cellHeight * 3);
    setLogSink(discardLine, nullptr);
    bool videoStarted = false;
    int failed = 0;
    for (int index = 0; index < count; ++index) {
        const int x = (index % columns) * options.cellWidth;
        const int y = (index / columns) * (options.cellHeight + kLabelHeight);
        const bool drawn = drawCell(options, cells[index], videoStarted, sheet, x, y, frame);
        if (!drawn) {
            failed++;
            sheet.fill(x, y, options.cellWidth, options.cellHeight, failedBack);
            drawText(sheet, x + 4, y + options.cellHeight / 2 - 4, "FAILED TO LOAD", failedText);
        }
        sheet.fill(x, y + options.cellHeight, options.cellWidth, kLabelHeight, labelBack);
        drawText(sheet, x + 3, y + options.cellHeight + 3, cells[index].player + " / " + cells[index].skin,
                 drawn ? labelText : failedText);
    }
    if (videoStarted) {
        stopSceneView();
    }
    setLogSink(nullptr, nullptr);

    if (writePngFile(options.sheet.c_str(), sheet.width, sheet.height, sheet.rgb.data(), error) == 0) {
        std::fprintf(stderr, "quolen: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "quolen: %s: %d cells, %d failed\n", options.sheet.c_str(), count, failed);
    return 0;
}

}  // namespace

int runSheet(const Options& options)
{
    SdlPlatformSettings settings;
    settings.hidden = true;
    settings.offscreenWithoutDisplay = true;
    settings.noVsync = true;
    SdlPlatform services(settings);
    setPlatform(&services);
    const int exitCode = renderSheet(options);
    setPlatform(nullptr);
    return exitCode;
}
