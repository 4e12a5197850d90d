// The custom colours screen: its file reset on every visit, and the picture
// it draws into the GUI layer, read back in a window.
#include <gtest/gtest.h>

#include "game/Level.h"
#include "game/SaveArea.h"
#include "game/SurfacePixels.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr const char* kDefaults = "65535 \r\n4.23552e+06 ";

// Whatever the file held, the screen leaves the defaults in it; read back,
// "%g"'s six digits make player 2's orange 4235520.
TEST(CustomColors, EveryVisitResetsTheFile) {
    for (const char* before : {"", "255 \r\n16711680 ", "red\r\n"}) {
        SaveArea area;
        if (*before) area.Write("custom_colors.txt", before);
        InGame("rCustomColors", [&](CInstance* self) {
            CInstance* screen = First(obj::CustomColors);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(area.Read("custom_colors.txt"), kDefaults) << before;
            Call(kslFunc_event_user, screen, self, 0);
            EXPECT_EQ(Get(screen, kslVar_color, At(1)).Real(), 65535);
            EXPECT_EQ(Get(screen, kslVar_color, At(2)).Real(), 4235520);
        });
    }
}

bool White(uint32_t c) { return Pixels::Alpha(c) > 200 && Pixels::Rgb(c) == 0xFFFFFF; }
int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// The sword's steel, drawn in its own colours: a light grey.
bool Steel(uint32_t c) {
    const int r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
    return Pixels::Alpha(c) > 200 && r > 90 && std::abs(r - g) < 24 && std::abs(g - b) < 24;
}
// A tint of the fencer's colour: red high, blue low.
bool Yellowish(uint32_t c) {
    return Pixels::Alpha(c) > 200 && Channel(c, 16) > 100 && Channel(c, 8) > 100 && Channel(c, 0) < 40;
}
bool Orangish(uint32_t c) {
    return Pixels::Alpha(c) > 200 && Channel(c, 16) > 100 && Channel(c, 16) > Channel(c, 8) + 40 &&
           Channel(c, 0) < Channel(c, 8);
}

// In a window: the yellow fencer left of the centre facing right, the
// orange one mirrored right of it, each with its sword above its hands,
// and under each three bars outlined at y 74, 98 and 122 and filled to
// hue, saturation and value over 255.
TEST(CustomColorsWindow, WhatThePlayerSees) {
    ChecksTheWindow();
    SaveArea area;
    Pixels gui;
    double hsv[2][3] = {};
    sim::Scenario scenario = sim::Scenario_Load(FixturesDir() + "/sim/custom-colors.json");
    sim::SimOptions options;
    options.window = WindowGiven();
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != 11) return;  // the room's fade-in is over
        gui = ReadSurface(static_cast<int>(SystemVar(kslVar_gui)));
        const double colours[] = {65535, 4235519};
        for (int p = 0; p < 2; ++p) {
            const char* const parts[] = {"colour_get_hue", "colour_get_saturation", "colour_get_value"};
            for (int i = 0; i < 3; ++i) hsv[p][i] = Builtin(parts[i], colours[p]).Real() / 255;
        }
    };
    std::string error;
    ASSERT_EQ(sim::Sim_Run(scenario, options, &error), 0) << error;
    ASSERT_EQ(gui.width, 320) << "the GUI layer could not be read";

    const struct {
        double cx, dir;
        bool (*tint)(uint32_t);
        const double* fills;
    } players[] = {{78, 1, Yellowish, hsv[0]}, {242, -1, Orangish, hsv[1]}};
    for (const auto& p : players) {
        // The fencer: most of its body on the side it faces.
        Pixels half = gui;
        for (int y = 0; y < gui.height; ++y) {
            for (int x = 0; x < gui.width; ++x) {
                if (y > 66 || std::abs(x - p.cx) > 40) half.p[static_cast<size_t>(y) * gui.width + x] = 0;
            }
        }
        std::vector<int> body = half.Box(p.tint);
        ASSERT_GE(body[0], 0) << "no fencer at " << p.cx;
        const double ahead = p.dir > 0 ? body[2] - p.cx : p.cx - body[0];
        const double behind = p.dir > 0 ? p.cx - body[0] : body[2] - p.cx;
        EXPECT_GT(ahead, behind) << "facing " << p.dir;
        EXPECT_LE(body[3], 66) << "standing on y 64";
        // Its sword, held out on the side it faces.
        std::vector<int> sword = half.Box(Steel);
        ASSERT_GE(sword[0], 0) << "no sword at " << p.cx;
        EXPECT_GT(p.dir * ((sword[0] + sword[2]) / 2.0 - p.cx), 10) << "the sword of " << p.cx;

        // The bars: outline rows at 74, 98 and 122 from cx - 50 to cx + 50;
        // the middle row filled to the value.
        const int left = static_cast<int>(p.cx - 50);
        for (int i = 0; i < 3; ++i) {
            const int top = 74 + 24 * i;
            EXPECT_TRUE(White(gui.At(left + 50, top))) << "outline of bar " << i << " at " << p.cx;
            EXPECT_FALSE(White(gui.At(left + 50, top - 2))) << "above bar " << i;
            const int filled = static_cast<int>(100 * p.fills[i]);
            EXPECT_TRUE(White(gui.At(left + filled - 2, top + 3))) << "bar " << i << " at " << p.cx;
            if (filled < 96) EXPECT_FALSE(White(gui.At(left + filled + 2, top + 3))) << "bar " << i << " at " << p.cx;
        }
    }
}

}  // namespace
