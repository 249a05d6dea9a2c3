// The check both texture paths run on the info panel: it darkens and labels
// a rectangle at the window's top-left corner, the rest of the picture is
// the scene as drawn without it, and it leaves every state as it found it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "input/animation_controls.h"
#include "render/frame_renderer.h"
#include "render/gl_state_snapshot.h"
#include "render/render_test_support.h"
#include "video/window.h"

namespace render_test {

// Where the picture with the panel differs from the one without it.
struct PanelArea {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    int differing = 0;
    int bright = 0;  // differing pixels of the text: near white
    int area() const { return right < 0 ? 0 : (right - left + 1) * (bottom - top + 1); }
};

inline PanelArea panelArea(const std::vector<uint8_t>& without, const std::vector<uint8_t>& with)
{
    PanelArea panel;
    const int width = videoSettings.width;
    for (int y = 0; y < videoSettings.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            if (std::equal(&without[at], &without[at + 3], &with[at])) {
                continue;
            }
            ++panel.differing;
            panel.bright += with[at] > 200 && with[at + 1] > 200 && with[at + 2] > 200 ? 1 : 0;
            panel.left = std::min(panel.left, x);
            panel.top = std::min(panel.top, y);
            panel.right = std::max(panel.right, x);
            panel.bottom = std::max(panel.bottom, y);
        }
    }
    return panel;
}

// Frames without, with and again without the panel, from the state a
// frame without it leaves. The caller sets up the scene and the toggles.
inline void expectPanelLeavesTheSceneAsItWas(PresentingPlatform& presenting, Rgb background)
{
    animationControls.panelShown = 0;
    renderFrame();
    renderFrame();
    const GlStateSnapshot before = takeGlState();
    const std::vector<uint8_t> scene = presenting.presented;
    const Rgb corner = presenting.pixel(1, 1);
    ASSERT_TRUE(near(corner, background)) << "the test scene leaves the corner to the background";

    animationControls.panelShown = 1;
    renderFrame();
    EXPECT_EQ(takeGlState().entries, before.entries);
    const PanelArea panel = panelArea(scene, presenting.presented);
    EXPECT_EQ(panel.left, 0);
    EXPECT_EQ(panel.top, 0);
    EXPECT_GT(panel.right, 200) << "eight lines of text";
    EXPECT_GT(panel.bottom, 80);
    EXPECT_LT(panel.right, videoSettings.width - 1);
    EXPECT_LT(panel.bottom, videoSettings.height / 3);
    EXPECT_EQ(panel.differing, panel.area()) << "one solid backing; the scene unchanged outside it";
    EXPECT_GT(panel.bright, 1000) << "text";
    // Dark and translucent: the background shows through at 40 %.
    const Rgb backing{static_cast<uint8_t>(background.r * 2 / 5), static_cast<uint8_t>(background.g * 2 / 5),
                      static_cast<uint8_t>(background.b * 2 / 5)};
    EXPECT_TRUE(sameColour(presenting.pixel(1, 1), backing, 2));

    animationControls.panelShown = 0;
    renderFrame();
    EXPECT_TRUE(presenting.presented == scene) << "hidden again: the picture as before";
    EXPECT_EQ(takeGlState().entries, before.entries);
}

}  // namespace render_test
