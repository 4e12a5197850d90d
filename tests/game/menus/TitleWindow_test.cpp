// The start-up logos and the title screen as the window shows them, read
// back from the display: the first logo once faded in, the title sprite
// and the blinking "press start" after a skip, and after confirm the reel
// with "multiplayer" white in its band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;

constexpr int kPause = 30, kLogo = 125, kSkip = 130, kConfirmStep = 260, kReel = 280;

int TitleChannel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
int Brightest(uint32_t c) { return std::max({TitleChannel(c, 16), TitleChannel(c, 8), TitleChannel(c, 0)}); }
bool Bright(uint32_t c) { return Brightest(c) > 128; }
bool TitleWhite(uint32_t c) { return TitleChannel(c, 16) > 200 && TitleChannel(c, 8) > 200 && TitleChannel(c, 0) > 200; }

// The picture's pixels that pass, inside and outside a box of GUI pixels
// (left, top, right, bottom), within the rows top..bottom of GUI pixels.
struct Count {
    int inside = 0, outside = 0;
};
template <class Test>
Count CountIn(const Pixels& p, double scale, const std::vector<double>& box, double top, double bottom, Test test) {
    Count n;
    for (int y = static_cast<int>(top * scale); y < static_cast<int>((bottom + 1) * scale) && y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!test(p.At(x, y))) continue;
            const bool in = x >= box[0] * scale - 1 && x <= (box[2] + 1) * scale && y >= box[1] * scale - 1 &&
                            y <= (box[3] + 1) * scale;
            (in ? n.inside : n.outside)++;
        }
    }
    return n;
}

// The box of the white text drawn centred in the rows top..bottom.
std::vector<int> WhiteText(const Pixels& p, double scale, double top, double bottom) {
    Pixels rows = p;
    for (int y = 0; y < rows.height; ++y) {
        if (y >= top * scale && y < (bottom + 1) * scale) continue;
        for (int x = 0; x < rows.width; ++x) rows.p[static_cast<size_t>(y) * rows.width + x] = 0;
    }
    return rows.Box(TitleWhite);
}

TEST(TitleWindow, TheLogoTheTitleScreenAndTheReel) {
    ChecksTheWindow();
    if (!OnOwnDisplay("TitleWindow.TheLogoTheTitleScreenAndTheReel")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    auto press = [](int step) {
        return "{\"step\": " + std::to_string(step) + ", \"player1\": [0, 0, 0, 0, 1, 0, 0, 0]}, {\"step\": " +
               std::to_string(step + 1) + "}";
    };
    const std::string scenario = "{\"frames\": " + std::to_string(kReel + 1) + ", \"input\": [" + press(kSkip) + ", " +
                                 press(kConfirmStep) + "]}";
    Pixels pause, logo, shown, hidden, reel;
    std::vector<double> logoBox, titleBox;
    double pressStart = 0, multiplayer = 0;
    gametest::Run run = RunGame(
        scenario,
        [&] {
            logoBox = SpriteBox(spr::sDravishLogo, 160, 100);
            titleBox = SpriteBox(spr::sNewTitle, 160, 68);
            Builtin("draw_set_font", fnt::fMenu);
            pressStart = Builtin("string_width", "press start").Real();
            multiplayer = Builtin("string_width", "multiplayer").Real();
        },
        [&](const sim::SimStep& s) {
            // The prompt shows for 60 of every 120 frames: once well inside
            // each half, after the screen transition has gone.
            const int phase = static_cast<int>(s.frame) % 120;
            const bool onTitle = s.step >= kSkip + 40 && s.step < kConfirmStep;
            if (s.step == kPause) pause = ReadWindow(screen);
            if (s.step == kLogo) logo = ReadWindow(screen);
            if (onTitle && shown.p.empty() && phase >= 20 && phase <= 40) shown = ReadWindow(screen);
            if (onTitle && hidden.p.empty() && phase >= 80 && phase <= 100) hidden = ReadWindow(screen);
            if (s.step == kReel) reel = ReadWindow(screen);
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    for (const Pixels* p : {&pause, &logo, &shown, &hidden, &reel}) ASSERT_GT(p->width, 0) << "a window not read";
    const double scale = logo.width / 320.0;
    const double area = (logoBox[2] - logoBox[0]) * (logoBox[3] - logoBox[1]) * scale * scale;

    // The first logo at the room's centre once faded in; nothing of it in
    // the blank pause before.
    const Count before = CountIn(pause, scale, logoBox, 0, 199, Bright);
    const Count faded = CountIn(logo, scale, logoBox, 0, 199, Bright);
    EXPECT_EQ(before.inside + before.outside, 0);
    EXPECT_GT(faded.inside, 0.05 * area);  // the arrow and the name; the disc is dark
    EXPECT_EQ(faded.outside, 0);

    // After the skip: the title sprite in both halves of the blink, the
    // prompt centred below it in one.
    const double titleArea = (titleBox[2] - titleBox[0]) * (titleBox[3] - titleBox[1]) * scale * scale;
    for (const Pixels* p : {&shown, &hidden}) {
        const Count title = CountIn(*p, scale, titleBox, 0, 109, Bright);
        EXPECT_GT(title.inside, 0.2 * titleArea);
        EXPECT_LT(title.outside, 0.02 * titleArea);
    }
    const std::vector<int> prompt = WhiteText(shown, scale, 120, 140);
    ASSERT_GE(prompt[0], 0) << "\"press start\" shown";
    EXPECT_NEAR((prompt[0] + prompt[2] + 1) / 2.0, 160 * scale, 2 * scale);
    EXPECT_NEAR(prompt[2] - prompt[0] + 1, pressStart * scale, 2 * scale);
    EXPECT_EQ(WhiteText(hidden, scale, 120, 140)[0], -1) << "\"press start\" hidden";

    // After confirm: one white row in the band, "multiplayer"'s width,
    // centred, its neighbours (rows 10 above and below) grey.
    const std::vector<int> selected = WhiteText(reel, scale, 115, 155);
    ASSERT_GE(selected[0], 0) << "the selected row";
    EXPECT_NEAR((selected[0] + selected[2] + 1) / 2.0, 160 * scale, 2 * scale);
    EXPECT_NEAR(selected[2] - selected[0] + 1, multiplayer * scale, 2 * scale);
    EXPECT_GE(selected[1], 130 * scale);
    EXPECT_LT(selected[3], 143 * scale) << "one row, descenders and all";
}

}  // namespace
