// The half-size figures of the arcade progress screen as they draw: the
// body at half size (the opponent facing left, in its blend colour; the
// player in yellow) and the sword over it, in the hand or lying.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"

namespace {

using namespace gametest;
using namespace ksl;

std::string DrawCall(int32_t sprite, double image, double x, double y, double xs, double ys, double colour) {
    char text[160];
    std::snprintf(text, sizeof text, "draw_sprite_ext %d %.10g %.10g %.10g %.10g %.10g 0 %.10g 1", sprite, image, x, y,
                  xs, ys, colour);
    return text;
}

// The draws of the figure's Draw event in a step after it entered the
// state, and the image it showed.
std::vector<std::string> Drawn(int32_t object, double state, double* image) {
    BuiltinSpy spy({"draw_sprite_ext"});
    std::vector<std::string> calls;
    RunGame("{\"room\": \"rArcadeProgress\", \"frames\": 3}", {}, [&](const sim::SimStep& s) {
        CInstance* figure = First(object);
        if (s.step == 0) {
            figure = Create(object, 100, 120);
            Set(figure, kslVar_image_blend, 255);
            Set(figure, kslVar_nextState, state);
        }
        if (s.step == 1) {
            spy.Install();
            spy.calls.clear();
        }
        if (s.step == 2) {
            calls = spy.calls;
            *image = Real(figure, kslVar_image_index);
        }
    });
    return calls;
}

TEST(ProgressFigures, TheBodyAndTheSwordAtHalfSize) {
    const double white = 16777215, yellow = 65535, red = 255;
    struct Case {
        int32_t object;
        double state;
        int32_t body;
        double xs, colour;
        int32_t sword;
        double swordX, swordY;
    } const cases[] = {
        {obj::ProgressMan, 57, spr::sManCrawl, -0.5, red, spr::sSwordCrawl, 100, 120},
        {obj::ProgressMan, 29, spr::sManSwordStandLo, -0.5, red, spr::sSword, 100 - 4.5, 120 - 6.5},
        {obj::ProgressPlayer, 29, spr::sManSwordStandMed, 0.5, yellow, spr::sSword, 100 + 4.5, 120 - 9.5},
        {obj::ProgressPlayer, 6, spr::sManCheering, 0.5, yellow, spr::sSword, 100 + 4.5, 120 - 9.5},
    };
    for (const Case& c : cases) {
        double image = -1;
        const std::vector<std::string> calls = Drawn(c.object, c.state, &image);
        ASSERT_EQ(calls.size(), 2u) << c.object << " in " << c.state;
        EXPECT_EQ(calls[0], DrawCall(c.body, image, 100, 120, c.xs, 0.5, c.colour)) << c.object << " in " << c.state;
        EXPECT_EQ(calls[1], DrawCall(c.sword, image, c.swordX, c.swordY, c.xs, 0.5, white))
            << c.object << " in " << c.state;
    }
}

}  // namespace
