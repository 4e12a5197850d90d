// The dialog box through the runner's core: the cells it types its
// characters into, one every second frame, the line breaks that cost no
// time, the pause, a dialog replaced while it types, its canvas freed, and
// the glyphs on the null device where the cells say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/Graphics_Surface.h"
#include "Object/Event.h"
#include "game/BuiltinSpy.h"
#include "game/DrawRecord.h"
#include "game/GameRun.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Typed {
    std::string character;
    double x, y;
    int frame;
    int step;
};

// The characters typed (the draw_text calls of the box's step) with the
// System frame of their step.
struct Typing {
    std::vector<Typed> typed;
    std::vector<double> lines;  // LINE after each step
    double letterWidth = 0, lineHeight = 0;
};

CInstance* Box() { return First(obj::DialogBox); }

// Shows the text before the first step and follows the box for the steps;
// `each` runs after every step.
Typing TypeOut(const std::string& text, int steps, std::function<void(int step)> each = {}) {
    Typing out;
    BuiltinSpy spy({"draw_text"});
    gametest::Run run = RunGame("{\"room\": \"rPlayground\", \"frames\": " + std::to_string(steps) + "}",
                      [&] {
                          spy.Install();
                          showDialog(System(), System(), Value(text.c_str()));
                          out.letterWidth = Real(Box(), kslVar_LETTER_WIDTH);
                          out.lineHeight = Real(Box(), kslVar_LINE_HEIGHT);
                      },
                      [&](const sim::SimStep& s) {
                          for (const std::string& call : spy.calls) {
                              // "draw_text x y c"; the words of other texts (a pause menu's) are not the box's
                              size_t a = call.find(' ', 10), b = call.find(' ', a + 1);
                              if (call.size() != b + 2) continue;
                              out.typed.push_back({call.substr(b + 1), std::stod(call.substr(10, a - 10)),
                                                   std::stod(call.substr(a + 1, b - a - 1)),
                                                   static_cast<int>(SystemVar(kslVar_frame)), s.step});
                          }
                          spy.calls.clear();
                          out.lines.push_back(Box() ? Real(Box(), kslVar_LINE) : -1);
                          if (each) each(s.step);
                      });
    EXPECT_EQ(run.code, 0) << run.error;
    return out;
}

// Each character in its cell: LETTER_WIDTH apart whatever its glyph, "#"
// to the left margin of the next line, "##" over an empty line; a
// trailing "#" leaves LINE one past the last character's.
TEST(DialogBox, TypesEachCharacterInItsCell) {
    struct Case {
        std::string text;
        std::vector<std::pair<int, int>> cells;  // (column, line) of each character
        double lastLine;
    };
    const Case cases[] = {
        {"Wi iW", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0},
        {"a#b", {{0, 0}, {0, 1}}, 1},
        {"a##b", {{0, 0}, {0, 2}}, 2},
        {"ab#", {{0, 0}, {1, 0}}, 1},
    };
    for (const Case& c : cases) {
        Typing t = TypeOut(c.text, 20);
        ASSERT_GT(t.letterWidth, 0);
        ASSERT_EQ(t.typed.size(), c.cells.size()) << c.text;
        std::string plain;
        for (char ch : c.text) {
            if (ch != '#') plain += ch;
        }
        for (size_t i = 0; i < t.typed.size(); ++i) {
            EXPECT_EQ(t.typed[i].character, plain.substr(i, 1)) << c.text;
            EXPECT_EQ(t.typed[i].x, 16 + t.letterWidth * c.cells[i].first) << c.text << " #" << i;
            EXPECT_EQ(t.typed[i].y, 6 + t.lineHeight * c.cells[i].second) << c.text << " #" << i;
            if (i > 0) EXPECT_EQ(t.typed[i].frame, t.typed[i - 1].frame + 2) << "a break costs no time";
        }
        EXPECT_EQ(t.lines.back(), c.lastLine) << c.text;
    }
}

// The cells are measured in the menu font, whatever font was set before.
TEST(DialogBox, MeasuresInTheMenuFont) {
    InGame("rPlayground", [](CInstance* self) {
        Call(kslFunc_draw_set_font, self, self, fnt::fButton);
        showDialog(self, self, "x");
        Call(kslFunc_draw_set_font, self, self, fnt::fMenu);
        EXPECT_EQ(Real(Box(), kslVar_LETTER_WIDTH), Builtin("string_width", "A").Real());
        EXPECT_EQ(Real(Box(), kslVar_LINE_HEIGHT), Builtin("string_height", "A").Real() - 2);
        EXPECT_EQ(Real(Box(), kslVar_LINE_WIDTH), 320 - 64 - 96);
    });
}

// 30 characters on 30 consecutive even frames, in 59 or 60 steps; a
// long text wraps at LINE_WIDTH.
TEST(DialogBox, TypesOneCharacterEverySecondFrame) {
    const std::string text(30, 'x');
    Typing t = TypeOut(text, 70);
    ASSERT_EQ(t.typed.size(), 30u);
    for (size_t i = 0; i < t.typed.size(); ++i) {
        EXPECT_EQ(t.typed[i].frame % 2, 0) << i;
        if (i > 0) EXPECT_EQ(t.typed[i].frame, t.typed[i - 1].frame + 2);
    }
    EXPECT_LE(t.typed.back().frame - t.typed.front().frame + 1, 60);
    EXPECT_EQ(t.lines.back(), 0) << "one word is never broken";

    Typing wrapped = TypeOut("aaaa bbbb cccc dddd eeee ffff gggg hhhh", 90);
    ASSERT_FALSE(wrapped.typed.empty());
    EXPECT_GT(wrapped.lines.back(), 0);
    for (const Typed& c : wrapped.typed) {
        if (c.x == 16) EXPECT_NE(c.character, " ") << "each line starts with a word";
    }
}

// Paused, nothing is typed; typing goes on with the next character.
TEST(DialogBox, WaitsWhilePaused) {
    Typing t = TypeOut("abcdefgh", 40, [](int step) {
        if (step == 3) make(System(), System(), obj::PauseController);
        if (step == 20) kill(System(), System(), obj::PauseController);
    });
    ASSERT_EQ(t.typed.size(), 8u);
    std::string order;
    int longestWait = 0;
    for (size_t i = 0; i < t.typed.size(); ++i) {
        order += t.typed[i].character;
        if (i > 0) {
            EXPECT_EQ(t.typed[i].frame, t.typed[i - 1].frame + 2) << "the frame stands still while paused";
            longestWait = std::max(longestWait, t.typed[i].step - t.typed[i - 1].step);
            EXPECT_FALSE(t.typed[i].step > 3 && t.typed[i].step <= 20) << "typed while paused";
        }
        EXPECT_EQ(t.typed[i].x, 16 + t.letterWidth * i);
    }
    EXPECT_EQ(order, "abcdefgh");
    EXPECT_GE(longestWait, 16) << "the pause held the typing";
}

int LiveSurfaces() {
    int n = 0;
    for (int id = 0; id < 4096; ++id) n += Surface_Exists(id);
    return n;
}

// A new showDialog replaces the box at once: a fresh canvas, its own text
// from the start; destroyed, the box leaves no surface behind.
TEST(DialogBox, ANewDialogStartsOverAndADestroyedOneFreesItsCanvas) {
    int before = -1;
    double firstCanvas = -1;
    std::vector<std::string> afterReplace;
    BuiltinSpy spy({"draw_text"});
    gametest::Run run = RunGame("{\"room\": \"rPlayground\", \"frames\": 30}",
                      [&] {
                          spy.Install();
                          showDialog(System(), System(), "first text");
                          firstCanvas = Real(Box(), kslVar_canvas);
                      },
                      [&](const sim::SimStep& s) {
                          if (s.step == 7) before = LiveSurfaces();  // the first box's canvas among them
                          if (s.step == 8) {
                              showDialog(System(), System(), "second");
                              EXPECT_FALSE(Surface_Exists(Int(firstCanvas)));
                              EXPECT_TRUE(Surface_Exists(Real(Box(), kslVar_canvas)));
                              EXPECT_EQ(LiveSurfaces(), before);
                              EXPECT_EQ(Real(Box(), kslVar_LINE), 0);
                              EXPECT_EQ(Real(Box(), kslVar_NEXT_X_POSITION), 0);
                              spy.calls.clear();
                          }
                          if (s.step == 12) afterReplace = spy.calls;
                          if (s.step == 20) {
                              killEvery(System(), System(), obj::DialogBox);
                              EXPECT_EQ(LiveSurfaces(), before - 1);
                          }
                      });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GE(afterReplace.size(), 1u);
    EXPECT_EQ(afterReplace[0].substr(afterReplace[0].rfind(' ') + 1), "s");
    EXPECT_EQ(afterReplace[0].rfind("draw_text 16 6 ", 0), 0u) << afterReplace[0];
}

// On the device: the box's step draws the next character's glyphs into its
// canvas exactly as a draw_text of it at its cell in the menu font would.
TEST(DialogBox, GlyphsLandInTheirCells) {
    InGame("rPlayground", [](CInstance* self) {
        showDialog(self, self, "ab#c");
        CInstance* box = Box();
        const double lw = Real(box, kslVar_LETTER_WIDTH), lh = Real(box, kslVar_LINE_HEIGHT);
        struct Cell {
            const char* c;
            double x, y;
        };
        for (Cell cell : {Cell{"a", 16, 6}, Cell{"b", 16 + lw, 6}, Cell{"c", 16, 6 + lh}}) {
            if (Int(SystemVar(kslVar_frame)) % 2 != 0) SetOf(obj::System, kslVar_frame, SystemVar(kslVar_frame) + 1);
            std::vector<CapturedVertex> typed = VerticesDrawnBy([&] { Event_Perform(box, box, EVENT_STEP, 0); });
            std::vector<CapturedVertex> expected = VerticesDrawnBy([&] {
                Call(kslFunc_surface_set_target, self, self, Get(box, kslVar_canvas));
                Call(kslFunc_draw_set_font, self, self, fnt::fMenu);
                Call(kslFunc_draw_set_halign, self, self, 0);
                Call(kslFunc_draw_set_valign, self, self, 0);
                Call(kslFunc_draw_set_colour, self, self, 16777215);
                Call(kslFunc_draw_text, self, self, cell.x, cell.y, cell.c);
                Call(kslFunc_surface_reset_target, self, self);
            });
            ASSERT_FALSE(typed.empty()) << cell.c;
            EXPECT_EQ(typed, expected) << cell.c;
            SetOf(obj::System, kslVar_frame, SystemVar(kslVar_frame) + 2);
        }
    });
}

}  // namespace
