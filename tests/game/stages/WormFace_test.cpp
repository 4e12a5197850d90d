// The worm's face: its parts' animation keeps to its bounds, and, read back
// through a window, the composed picture turns and mirrors about the
// head's position and shows the eaten fencer over the jaw in his colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Graphics/Graphics_Surface.h"
#include "Object/Event.h"
#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Builtin;
using gametest::First;
using gametest::Pixels;
using gametest::RunGame;
using namespace ksl;

const std::string kWormRoom =
    R"({"game": "gorvath-test.kdat", "room": "rTestWormEnd", "frames": %d})";
std::string WormFaceRoom(int frames) {
    char text[256];
    std::snprintf(text, sizeof text, kWormRoom.c_str(), frames);
    return text;
}

double Var(int32_t object, const CompiledNameCell& var) { return RealOf(object, var); }
bool WithinNinetyOfZero(double angle) { return angle >= 270 || angle < 90; }

// Over many steps: the eye's lid stays in [0, 1] and runs its cycle, every
// look after the first lies within 90 degrees of 0 and at least 0.4 from
// where the pupil was; the jaw keeps to angles from about -10 to 0; the
// tongue never sinks below the jaw and is drawn 15 degrees below its angle.
TEST(WormFace, PartsAnimateWithinTheirBounds) {
    double lastTarget = -1, restsOpen = 0, longestRest = 0, sank = 0;
    int looks = 0;
    gametest::Run run = RunGame(WormFaceRoom(3000), {}, [&](const sim::SimStep&) {
        const double lid = Var(obj::GorvathEyeball, kslVar_lidPos);
        ASSERT_GE(lid, 0);
        ASSERT_LE(lid, 1);
        const double target = Var(obj::GorvathEyeball, kslVar_targetAngle);
        if (lastTarget >= 0 && target != lastTarget) {
            ++looks;
            EXPECT_TRUE(WithinNinetyOfZero(target)) << target;
            EXPECT_GE(std::fabs(Var(obj::GorvathEyeball, kslVar_currentDist) -
                                Var(obj::GorvathEyeball, kslVar_targetDist)),
                      0.4 - 1e-9);
        }
        lastTarget = target;
        // Sinking, the lid first rests fully open for a random while.
        const bool opening = Var(obj::GorvathEyeball, kslVar_lidOpening) > 0.5;
        restsOpen = opening && lid == 1 ? restsOpen + 1 : 0;
        longestRest = std::max(longestRest, restsOpen);
        sank += opening && lid < 0.05;

        const double jaw = Var(obj::GorvathLowerJaw, kslVar_image_angle);
        ASSERT_GT(jaw, -12);
        ASSERT_LE(jaw, 0.5);
        const double tongue = Var(obj::GorvathTongue, kslVar_currentAngle);
        ASSERT_GE(tongue, jaw - 1e-4);  // the jaw's angle as its image holds it
        ASSERT_NEAR(Var(obj::GorvathTongue, kslVar_image_angle), tongue - 15, 1e-4);
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_GT(looks, 10);
    EXPECT_GT(longestRest, 2) << "the lid never rested open before sinking";
    EXPECT_GT(sank, 0) << "the lid never sank";
}

// ---- Through a window ------------------------------------------------------------------------

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;  // engine colours (red lowest)

void Square(double colour, double x, double y) {
    Builtin("draw_set_colour", colour);
    Builtin("draw_rectangle", x - 1, y - 1, x + 1, y + 1, 0);
}

struct Spot {
    double x = -1, y = -1;
    int n = 0;
};
// The centre of the pixels of one pure colour (read as 0xAARRGGBB).
Spot Find(const Pixels& p, uint32_t argb) {
    Spot s{0, 0, 0};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (Pixels::Alpha(p.At(x, y)) < 128) continue;
            uint32_t c = Pixels::Rgb(p.At(x, y));
            auto near = [](uint32_t a, uint32_t b, int shift) {
                return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) < 60;
            };
            if (!near(c, argb, 16) || !near(c, argb, 8) || !near(c, argb, 0)) continue;
            s.x += x + 0.5;
            s.y += y + 0.5;
            ++s.n;
        }
    }
    if (s.n > 0) {
        s.x /= s.n;
        s.y /= s.n;
    }
    return s;
}

// Marks on the face's surface: red on the head's pixel (40, 50), green 20
// pixels ahead of it, blue 20 above. Drawn turned by 0, 90 and 200 degrees
// with the head at (128, 128), red stays on the head, green lies 20 pixels
// along the heading; mirrored (headYScale -1), blue lies below the heading
// line where it lay above it.
TEST(WormFaceWindow, TheHeadsPixelStaysOnTheHeadTurnedAndMirrored) {
    ChecksTheWindow();
    struct Case {
        double angle, yscale;
    } const cases[] = {{0, 1}, {90, 1}, {200, 1}, {0, -1}, {90, -1}, {200, -1}};
    std::vector<Pixels> drawn;
    gametest::Run run = RunGame(
        WormFaceRoom(1),
        [&] {
            CInstance* head = First(obj::GorvathHead);
            Event_Perform(head, head, EVENT_STEP, STEP_END);  // the face, made again if the device lost it
            const double face = Real(head, kslVar_headSurface);
            Builtin("surface_set_target", face);
            Builtin("draw_clear_alpha", 0, 0);
            Square(kRed, 40, 50);
            Square(kGreen, 60, 50);
            Square(kBlue, 40, 30);
            Builtin("surface_reset_target");
            const double canvas = Builtin("surface_create", 256, 256).Real();
            for (const Case& c : cases) {
                Set(head, kslVar_x, 128);
                Set(head, kslVar_y, 128);
                Set(head, kslVar_image_angle, c.angle);
                Set(head, kslVar_headYScale, c.yscale);
                Builtin("surface_set_target", canvas);
                Builtin("draw_clear_alpha", 0, 0);
                Event_Perform(head, head, EVENT_DRAW, 0);
                Builtin("surface_reset_target");
                drawn.push_back(gametest::ReadSurface(Int(canvas)));
            }
        },
        {}, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(drawn.size(), std::size(cases));
    for (size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i].width, 256) << "the canvas could not be read";
        const double a = cases[i].angle * M_PI / 180, ys = cases[i].yscale;
        Spot red = Find(drawn[i], 0xFF0000), green = Find(drawn[i], 0x00FF00), blue = Find(drawn[i], 0x0000FF);
        ASSERT_GT(red.n, 0) << i;
        ASSERT_GT(green.n, 0) << i;
        ASSERT_GT(blue.n, 0) << i;
        EXPECT_NEAR(red.x, 128, 1.5) << cases[i].angle << " " << ys;
        EXPECT_NEAR(red.y, 128, 1.5) << cases[i].angle << " " << ys;
        EXPECT_NEAR(green.x, 128 + 20 * std::cos(a), 1.5) << cases[i].angle << " " << ys;
        EXPECT_NEAR(green.y, 128 - 20 * std::sin(a), 1.5) << cases[i].angle << " " << ys;
        // Above the heading is 90 degrees to its left; mirrored, to its right.
        EXPECT_NEAR(blue.x, 128 + 20 * std::cos(a + ys * M_PI / 2), 1.5) << cases[i].angle << " " << ys;
        EXPECT_NEAR(blue.y, 128 - 20 * std::sin(a + ys * M_PI / 2), 1.5) << cases[i].angle << " " << ys;
    }
}

// The face composed three times, the jaw at rest: empty before a bite; after
// one, the fencer lies within the jaw's box; in a green fencer's colour
// those pixels lose their red and blue but keep their green.
TEST(WormFaceWindow, TheEatenFencerLiesOverTheJawInHisColour) {
    ChecksTheWindow();
    Pixels empty, white, green;
    gametest::Run run = RunGame(
        WormFaceRoom(1),
        [&] {
            CInstance* head = First(obj::GorvathHead);
            auto compose = [&](double eaten, double colour) {
                Set(head, kslVar_eaten, eaten);
                Set(head, kslVar_bodyColor, colour);
                Event_Perform(head, head, EVENT_STEP, STEP_END);
                return gametest::ReadSurface(Int(Real(head, kslVar_headSurface)));
            };
            empty = compose(-1, 16777215);
            white = compose(1, 16777215);
            green = compose(1, kGreen);
        },
        {}, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(empty.width, 128) << "the face could not be read";
    // sManInJaw (88 x 54, origin (11, 13)) at the jaw's place (14, 50).
    const int left = 14 - 11, top = 50 - 13, right = left + 88, bottom = top + 54;
    int inJaw = 0, tinted = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const uint32_t e = empty.At(x, y), w = white.At(x, y), g = green.At(x, y);
            if (e == w) continue;
            ++inJaw;
            ASSERT_TRUE(x >= left && x < right && y >= top && y < bottom) << x << "," << y;
            auto ch = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
            if (w == g) continue;
            ++tinted;
            EXPECT_NEAR(ch(g, 8), ch(w, 8), 2) << x << "," << y;
            EXPECT_TRUE(ch(g, 16) < ch(w, 16) || ch(g, 0) < ch(w, 0)) << x << "," << y;
        }
    }
    EXPECT_GT(inJaw, 100) << "no fencer in the jaw";
    EXPECT_GT(tinted, inJaw / 2) << "the fencer is not in his colour";
}

}  // namespace
