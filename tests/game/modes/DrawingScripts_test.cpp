// The drawing scripts on the null device's record: the player icon's
// colour, scale, text and jitter, the wobbly corners, the head's parts,
// the black screen and the icon grid.
#include <gtest/gtest.h>

#include <algorithm>

#include "Graphics_API/NullDevice.h"
#include "Object/Event.h"
#include "Object/Object_Main.h"
#include "Script/Code_Class.h"
#include "engine/Graphics/DrawCapture.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "match/GeneralUtilities.h"
#include "modes/DrawingScriptsAndPlayerIcons.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kYellow = 65535, kWhite = 16777215;

// A quad as drawn: its corners and the colour of its first vertex (ARGB).
struct Quad {
    float left, top, right, bottom;
    uint32_t argb;
    float Width() const { return right - left; }
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
};

// Runs the body in rPlayground with the null device recording.
void Recording(const std::function<void(CInstance* self)>& body) {
    bool keep = NullDevice_Config().keepLog;
    NullDevice_Config().keepLog = true;
    InGame("rPlayground", [&](CInstance* self) {
        NullDevice* device = NullDevice_Current();
        ASSERT_NE(device, nullptr);
        device->keepLog = true;
        body(self);
    });
    NullDevice_Config().keepLog = keep;
}

// The quads drawn since the last call.
std::vector<Quad> Drawn() {
    NullDevice* device = NullDevice_Current();
    std::vector<Quad> quads;
    for (const CapturedDraw& d : CaptureDraws(device)) {
        for (size_t i = 0; i + 5 < d.vertices.size(); i += 6) {
            float xs[] = {d.vertices[i].x, d.vertices[i + 1].x, d.vertices[i + 2].x};
            float ys[] = {d.vertices[i].y, d.vertices[i + 1].y, d.vertices[i + 2].y};
            quads.push_back({*std::min_element(xs, xs + 3), *std::min_element(ys, ys + 3),
                             *std::max_element(xs, xs + 3), *std::max_element(ys, ys + 3), d.vertices[i].colour});
        }
    }
    device->ClearLog();
    return quads;
}

// 0xBBGGRR as the vertices carry it, opaque.
uint32_t Argb(double bgr) {
    uint32_t c = static_cast<uint32_t>(bgr);
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

struct Icon {
    uint32_t argb;     // the tinted sprite's colour
    float width;       // the white copies' width (the frame's image at the scale)
    float wobble;      // the tinted sprite's width over theirs
    size_t glyphs;     // quads of its text
};

// Draws one icon at frame `frame` and reads back what it drew: two white
// copies, the tinted sprite, then the text.
Icon DrawIcon(CInstance* self, double entrant, bool flash, double frame) {
    Set(self, kslVar_frame, frame);
    Drawn();
    drawPlayerIconAtFlash(self, self, entrant, 100, 100, flash);
    std::vector<Quad> quads = Drawn();
    EXPECT_GE(quads.size(), 3u);
    if (quads.size() < 3) return {};
    EXPECT_EQ(quads[0].argb, Argb(kWhite));
    EXPECT_EQ(quads[1].argb, Argb(kWhite));
    EXPECT_FLOAT_EQ(quads[0].Width(), quads[1].Width());
    return {quads[2].argb, quads[0].Width(), quads[2].Width() / quads[0].Width(), quads.size() - 3};
}

TEST(PlayerIcon, UndecidedSlotsByesAndFlashing) {
    Recording([](CInstance* self) {
        const double undecided = Builtin("make_color_hsv", 80, 20, 50).Real();
        for (auto [frame, glyphs] : {std::pair{0.0, 1u}, {54.0, 1u}, {55.0, 0u}, {79.0, 0u}, {80.0, 1u}}) {
            Icon icon = DrawIcon(self, -1, false, frame);
            EXPECT_EQ(icon.argb, Argb(undecided)) << frame;
            EXPECT_EQ(icon.glyphs, glyphs) << "the \"?\" at frame " << frame;
        }
        // Flashing: black, white, then the player's colour, enlarged.
        for (auto [frame, colour] : {std::pair{0.0, 0.0}, {1.0, kWhite}, {2.0, kYellow}, {5.0, kYellow},
                                     {6.0, 0.0}}) {
            Icon icon = DrawIcon(self, 0, true, frame);
            Icon still = DrawIcon(self, 0, false, frame);
            EXPECT_EQ(icon.argb, Argb(colour)) << frame;
            EXPECT_EQ(still.argb, Argb(kYellow)) << frame;
            EXPECT_NEAR(icon.width / still.width, 1.25, 1e-4) << frame;
            EXPECT_NEAR(icon.wobble, 1 + 0.01 * std::sin(frame / 5), 1e-4) << frame;
            EXPECT_EQ(icon.glyphs, 1u) << "\"1\"";
        }

        // A tournament of three, whose entrant 3 is a bye: its byes show "X"
        // on black even while flashing; a busy tournament stops the flash.
        SetGlobal(kslVar_players, 3);
        double tournament = make(self, self, obj::Tournament);
        SetOf(tournament, kslVar_busyTimer, 0);
        const float plain = DrawIcon(self, 3, false, 3).width;
        Icon bye = DrawIcon(self, 3, true, 3);
        EXPECT_EQ(bye.argb, Argb(0));
        EXPECT_EQ(bye.glyphs, 1u) << "\"X\"";
        EXPECT_NEAR(bye.width / plain, 1.25, 1e-4) << "still flashing";
        SetOf(tournament, kslVar_busyTimer, 5);
        Icon busy = DrawIcon(self, 0, true, 0);
        EXPECT_EQ(busy.argb, Argb(kYellow));
        EXPECT_NEAR(busy.width / DrawIcon(self, 0, false, 0).width, 1, 1e-4) << "no flash while busy";
        EXPECT_EQ(DrawIcon(self, 9, false, 0).glyphs, 2u) << "\"10\"";
    });
}

// The jitter takes four numbers of the shared generator per icon.
TEST(PlayerIcon, FourNumbersOfTheGeneratorPerIcon) {
    Recording([](CInstance* self) {
        Builtin("random_set_seed", 77);
        drawPlayerIconAtFlash(self, self, 1, 50, 50, false);
        double afterIcon = Builtin("random", 1000).Real();
        Builtin("random_set_seed", 77);
        for (int i = 0; i < 4; ++i) Builtin("random", 1);
        EXPECT_EQ(Builtin("random", 1000).Real(), afterIcon);
        Drawn();
    });
}

// Through the window's device: entrant 0's icon is the backing sprite in
// player 1's yellow with a white "1" at its centre.
TEST(PlayerIconWindow, TheFirstEntrantsIcon) {
    ChecksTheWindow();
    Pixels icon;
    gametest::Run run = RunGame(Playground(1, {}), [&] {
        CInstance* self = System();
        Set(self, kslVar_frame, 0);
        double surface = Builtin("surface_create", 64, 64).Real();
        Builtin("surface_set_target", surface);
        Builtin("draw_clear", 0);
        drawPlayerIconAtFlash(self, self, 0, 32, 32, false);
        Builtin("surface_reset_target");
        icon = ReadSurface(static_cast<int>(surface));
        Builtin("surface_free", surface);
    }, {}, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(icon.width, 64) << "the surface could not be read";
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    auto yellow = [&](uint32_t c) { return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) < 60; };
    auto white = [&](uint32_t c) { return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) > 200; };
    // The tinted sprite (24 by 24 around the centre), and nothing far off.
    std::vector<int> sprite = icon.Box(yellow);
    EXPECT_GE(sprite[0], 18);
    EXPECT_LE(sprite[2], 46);
    EXPECT_LE(sprite[0], 23) << "the sprite reaches its left part";
    EXPECT_GE(sprite[2], 41);
    // The "1": white within the sprite's middle, centred on it (the white
    // copies' rim shows only at the sprite's edges).
    Pixels middle = icon;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (std::abs(x - 32) > 6 || std::abs(y - 32) > 6) middle.p[static_cast<size_t>(y) * 64 + x] = 0;
        }
    }
    std::vector<int> digit = middle.Box(white);
    ASSERT_GE(digit[0], 0) << "no text";
    EXPECT_NEAR((digit[0] + digit[2]) / 2.0, 32, 2);
    EXPECT_NEAR((digit[1] + digit[3]) / 2.0, 32, 2);
    EXPECT_LT(digit[2] - digit[0], digit[3] - digit[1]) << "a narrow upright digit";
}

// The icon grid: a row of x, y, entrant and flash, the row truncated.
TEST(PlayerIcon, StoredInARowOfTheGrid) {
    InGame("", [](CInstance* self) {
        Value grid = Builtin("ds_grid_create", 4, 4);
        storePlayerIconInGridPlayerIndexAtINDEX(self, self, grid.Real(), 5, 30, 40, 2.7, Value(1));
        const double row[] = {30, 40, 5, 1};
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(Builtin("ds_grid_get", grid, column, 2).Real(), row[column]) << column;
            EXPECT_EQ(Builtin("ds_grid_get", grid, column, 3).Real(), 0) << column;
        }
    });
}

// At frame 0 the corners sit at phases 0, 10, 30 and 60 degrees around
// the sprite's centre, whatever its origin.
TEST(WobblySprite, CornersAtFrameZero) {
    Recording([](CInstance* self) {
        Set(self, kslVar_frame, 0);
        Drawn();
        drawWobblySprite(self, self, spr::sPlayerIconBack, 0, 100, 100);  // 24 by 24, origin at its centre
        std::vector<CapturedDraw> draws = CaptureDraws(NullDevice_Current());
        ASSERT_FALSE(draws.empty());
        std::vector<std::pair<float, float>> seen;
        for (const CapturedDraw& d : draws)
            for (const CapturedVertex& v : d.vertices) seen.emplace_back(v.x, v.y);
        auto near = [&](double x, double y) {
            return std::any_of(seen.begin(), seen.end(),
                               [&](auto p) { return std::fabs(p.first - x) < 0.01 && std::fabs(p.second - y) < 0.01; });
        };
        auto dir = [](double deg) { return std::pair{10 * std::cos(deg * M_PI / 180), -10 * std::sin(deg * M_PI / 180)}; };
        const struct {
            double x, y, phase;
        } corners[] = {{88, 88, 0}, {112, 88, 10}, {112, 112, 30}, {88, 112, 60}};
        for (const auto& c : corners) {
            auto [dx, dy] = dir(c.phase);
            EXPECT_TRUE(near(c.x + dx, c.y + dy)) << c.x + dx << ", " << c.y + dy;
        }
        EXPECT_TRUE(near(98, 88)) << "top-left 10 pixels right";
        EXPECT_TRUE(near(93, 103.34)) << "bottom-left by (5, -8.66)";
        NullDevice_Current()->ClearLog();
    });
}

TEST(BlackScreen, CoversTheRoomAndLeavesWhite) {
    Recording([](CInstance* self) {
        Drawn();
        Builtin("draw_set_alpha", 0.5);
        blackScreen(self, self);
        std::vector<Quad> quads = Drawn();
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(quads[0].argb, 0xFF000000u);
        EXPECT_EQ(quads[0].left, 0);
        EXPECT_EQ(quads[0].top, 0);
        EXPECT_GE(quads[0].right, 400);
        EXPECT_GE(quads[0].bottom, 200);
        EXPECT_EQ(Builtin("draw_get_colour").Real(), kWhite);
        EXPECT_EQ(Builtin("draw_get_alpha").Real(), 1);
    });
}

// The part's own user event 0 sees it in the head's frame; afterwards it
// is back where it was.
CInstance* g_part = nullptr;
double g_seenX = 0, g_seenY = 0;
void SeePart(CInstance* self, CInstance*) {
    if (self == g_part) {
        g_seenX = Real(self, kslVar_x);
        g_seenY = Real(self, kslVar_y);
    }
}

TEST(HeadPart, DrawsInTheHeadsFrame) {
    InGame("rPlayground", [](CInstance* self) {
        double head = make(self, self, obj::GorvathHead);
        SetOf(head, kslVar_x, 480);
        SetOf(head, kslVar_y, 290);
        // A brain stands in for a part: its user event 0 reports where it is.
        double part = make(self, self, obj::Brain);
        g_part = First(obj::Brain);
        SetOf(part, kslVar_x, 500);
        SetOf(part, kslVar_y, 300);
        CEvent* user0 = Object_Get(obj::Brain)->GetEvent(EVENT_OTHER, 10);
        ASSERT_TRUE(user0 && user0->code);
        const CompiledScriptEntry* kept = user0->code->compiled;
        const CompiledScriptEntry seeing{"SeePart", reinterpret_cast<CompiledFunction>(&SeePart)};
        user0->code->compiled = &seeing;
        drawHeadPart(self, self, part);
        user0->code->compiled = kept;
        EXPECT_EQ(g_seenX, 60);
        EXPECT_EQ(g_seenY, 60);
        EXPECT_EQ(RealOf(part, kslVar_x), 500);
        EXPECT_EQ(RealOf(part, kslVar_y), 300);
        g_part = nullptr;
    });
}

}  // namespace
