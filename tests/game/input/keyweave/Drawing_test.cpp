// What the input screens and the input map's debug display draw, read from
// the null device's record of the vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fencer/Camera.h"
#include "game/DrawRecord.h"
#include "game/GameRun.h"
#include "input/InputMapDisplay.h"
#include "match/GeneralUtilities.h"
#include "Object/Event.h"

void ksl_Object_Match_Draw_0(CInstance* self, CInstance* other);

namespace {

using gametest::Builtin;
using gametest::DrawsBy;
using namespace ksl;

struct Box {
    float left, top, right, bottom;
    uint32_t argb;
    bool textured;
};

// The quads of the triangle lists: two triangles each.
std::vector<Box> Quads(const std::vector<CapturedDraw>& draws) {
    std::vector<Box> boxes;
    for (const CapturedDraw& d : draws) {
        if (d.type != GFXPT_TRIANGLELIST) continue;
        for (size_t i = 0; i + 5 < d.vertices.size(); i += 6) {
            float left = d.vertices[i].x, top = d.vertices[i].y, right = left, bottom = top;
            for (size_t k = i; k < i + 6; ++k) {
                left = std::min(left, d.vertices[k].x);
                right = std::max(right, d.vertices[k].x);
                top = std::min(top, d.vertices[k].y);
                bottom = std::max(bottom, d.vertices[k].y);
            }
            boxes.push_back({left, top, right, bottom, d.vertices[i].colour,
                             d.vertices[i].u != 0 || d.vertices[i].v != 0});
        }
    }
    return boxes;
}

// 0xBBGGRR as the vertices carry it, opaque.
uint32_t Argb(double bgr) {
    uint32_t c = static_cast<uint32_t>(bgr);
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

double Grid(std::initializer_list<int> held) {
    double grid = Builtin("ds_grid_create", 6, 1).Real();
    for (int c : held) Builtin("ds_grid_set", grid, c, 0, 1);
    return grid;
}

// Player 1: left and attack stored at frame 180, attack alone at 200;
// player 2 one entry ahead at 250; five saved states; frame 240.
TEST(KeyweaveInputMapDisplay, RowsBarsAndClock) {
    gametest::InGame("rPlayground", [](CInstance* self) {
        CInstance* match = gametest::First(obj::Match);
        ASSERT_NE(match, nullptr);
        Value one = Get(match, kslVar_inputMap, At(1)), two = Get(match, kslVar_inputMap, At(2));
        Builtin("ds_map_clear", one);
        Builtin("ds_map_clear", two);
        double both = Grid({0, 5}), attack = Grid({5});
        Builtin("ds_map_add", one, 180, both);
        Builtin("ds_map_add", one, 200, attack);
        Builtin("ds_map_add", two, 250, Grid({1}));
        for (int i = 0; i < 5; ++i) Builtin("ds_list_add", Get(match, kslVar_stateBuffer), i);
        SetOf(obj::System, kslVar_frame, 240);

        // The Match draws the display only while showInputs is on (its dark
        // red future rows tell it).
        auto showsDisplay = [&] {
            std::vector<Box> drawn = Quads(DrawsBy([&] { ksl_Object_Match_Draw_0(match, match); }));
            return std::any_of(drawn.begin(), drawn.end(), [](const Box& q) { return q.argb == 0x99800000u; });
        };
        EXPECT_FALSE(showsDisplay());
        SetOf(obj::System, kslVar_showInputs, 1);
        EXPECT_TRUE(showsDisplay());
        SetOf(obj::System, kslVar_showInputs, 0);
        std::vector<CapturedDraw> draws = DrawsBy([&] { drawInputMap(self, self); });
        std::vector<Box> quads = Quads(draws);
        const float x0 = static_cast<float>(cameraCenterX(self, self) - 64);
        const float y0 = static_cast<float>(cameraTop(self, self) + 76);

        auto bright = [&](double tint) { return Builtin("merge_color", 65535, tint, 0.33).Real(); };
        auto dim = [&](double tint) { return Builtin("merge_color", bright(tint), 0, 0.75).Real(); };
        struct Expect {
            const char* what;
            float left;
            uint32_t argb;
            std::vector<float> rows;  // tops, from y0
        };
        std::vector<float> carriedLeft, carriedAttack;
        for (int f = 181; f <= 199; ++f) carriedLeft.push_back(240 - f), carriedAttack.push_back(240 - f);
        for (int f = 201; f <= 299; ++f) carriedAttack.push_back(240 - f);
        const std::vector<Expect> expected = {
            {"stored left", x0, Argb(bright(16777215)), {60}},
            {"carried left", x0, Argb(dim(16777215)), carriedLeft},
            {"stored attack", x0 + 20, Argb(bright(16776960)), {60, 40}},
            {"carried attack", x0 + 20, Argb(dim(16776960)), carriedAttack},
        };
        for (const Expect& e : expected) {
            std::vector<float> rows;
            for (const Box& q : quads) {
                if (!q.textured && q.argb == e.argb && q.left == e.left && q.right - q.left == 5)
                    rows.push_back(q.top - y0);
            }
            std::sort(rows.begin(), rows.end());
            std::vector<float> want = e.rows;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(rows, want) << e.what;
        }
        // No cell below the first stored row: the oldest rows are empty.
        for (const Box& q : quads) {
            if (!q.textured && q.right - q.left == 5) EXPECT_LE(q.top - y0, 60) << "a cell at " << q.top - y0;
        }
        // One lime bar, player 2's, ten rows up; the olive bar five rows tall.
        // (A filled rectangle covers its last row and column too.)
        auto count = [&](uint32_t argb, float left, float top, float right, float bottom) {
            return std::count_if(quads.begin(), quads.end(), [&](const Box& q) {
                return q.argb == argb && q.left == left && q.top == top && q.right == right &&
                       q.bottom == bottom;
            });
        };
        EXPECT_EQ(count(Argb(65280), x0 + 24, y0 - 10, x0 + 49, y0 - 8), 1);
        int limeBars = 0;
        for (const Box& q : quads) limeBars += q.argb == Argb(65280) && q.bottom - q.top == 2;
        EXPECT_EQ(limeBars, 1);
        EXPECT_EQ(count((Argb(32896) & 0x00FFFFFFu) | 0x99000000u, x0, y0, x0 + 49, y0 + 6), 1)
            << "olive, alpha 0.6";
        // The clock's hand points right at frame 240: its lime line ends ten
        // pixels right of the centre.
        const float cx = static_cast<float>(cameraLeft(self, self) + 260);
        const float cy = static_cast<float>(cameraTop(self, self) + 100);
        float reach = 0;
        for (const CapturedDraw& d : draws) {
            if (d.type == GFXPT_TRIANGLELIST && d.vertices.size() % 6 == 0 && d.vertices.size() > 6) continue;
            for (const CapturedVertex& v : d.vertices) {
                if (v.colour == Argb(65280) && std::abs(v.y - cy) < 2) reach = std::max(reach, v.x - cx);
            }
        }
        EXPECT_NEAR(reach, 10, 1.5);

        // One frame as text.
        EXPECT_STREQ(printInputMap(self, self, 1, 180).Text(), "1 0 0 0 0 1");
        EXPECT_STREQ(printInputMap(self, self, 1, 190).Text(), "(none)") << "carried, not stored";
        Builtin("ds_grid_destroy", attack);
        EXPECT_STREQ(printInputMap(self, self, 1, 200).Text(), "(removed?)");
        Builtin("ds_map_delete", one, 200);
    });
}

// A waiting cell shows "???" (three glyphs) and keeps its caption; a dog
// draws its stick with the dot a third of the way out for a third of
// "right"; a dog whose player has no manager draws only itself.
TEST(KeyweaveExampleDrawing, WaitingCellAndDogs) {
    gametest::InGame("rExampleRoom", [](CInstance* self) {
        CInstance* cell =
            Instance_FindById(Int(Call(kslFunc_instance_create, self, self, 100, 100, obj::SetInput).Real()));
        Set(cell, kslVar_text, Value("A"));
        auto glyphs = [&] {
            std::vector<Box> quads = Quads(DrawsBy([&] { Event_Perform(cell, cell, EVENT_DRAW, 0); }));
            return std::count_if(quads.begin(), quads.end(), [](const Box& q) { return q.textured; }) - 1;
        };
        EXPECT_EQ(glyphs(), 1);
        Set(cell, kslVar_selected, 1);
        EXPECT_EQ(glyphs(), 3);
        EXPECT_STREQ(Get(cell, kslVar_text).Text(), "A");

        std::vector<CInstance*> dogs = gametest::All(obj::ExampleDog);
        ASSERT_EQ(dogs.size(), 4u);
        CInstance* p1 = gametest::First(obj::InputForPlayer1);
        // The dot's centre (the filled black circle), for a value of "right".
        auto dot = [&](double right) {
            Builtin("ds_map_set", Get(p1, kslVar_inputsDown), "right", right);
            float left = 1e9f, far = -1e9f;
            for (const CapturedDraw& d : DrawsBy([&] { Event_Perform(dogs[0], dogs[0], EVENT_DRAW, 0); })) {
                if (d.type != GFXPT_TRIANGLEFAN && d.type != GFXPT_TRIANGLELIST) continue;
                if (d.vertices.empty() || d.vertices[0].colour != 0xFF000000u) continue;
                for (const CapturedVertex& v : d.vertices)
                    left = std::min(left, v.x), far = std::max(far, v.x);
            }
            return (left + far) / 2;
        };
        EXPECT_NEAR(dot(1.0 / 3) - dot(0), 16.0 / 3, 1e-3) << "a third of the radius 16";
        // Player 3 has no manager here (the start-up room made two).
        std::vector<Box> quads = Quads(DrawsBy([&] { Event_Perform(dogs[2], dogs[2], EVENT_DRAW, 0); }));
        EXPECT_EQ(quads.size(), 1u);
        std::vector<CapturedDraw> only = DrawsBy([&] { Event_Perform(dogs[2], dogs[2], EVENT_DRAW, 0); });
        size_t vertices = 0;
        for (const CapturedDraw& d : only)
            vertices += d.vertices.size();
        EXPECT_EQ(vertices, 6u) << "its sprite alone";
    });
}

}  // namespace
