// The text-drawing actions with the text game's font on the null device:
// each draws what the text drawing draws for its text, at its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Function/Function_Action.h"
#include "Graphics/Graphics_Text.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Run/Run_Score.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Font/FontFixture.h"
#include "engine/Function/ActionCall.h"
#include "support/BuildPaths.h"

namespace {

// Each test draws twice on the same device, once through an action and once through Text_Draw with
// the text the action should show, and compares the vertex positions. SetUp loads the text game
// before it selects font 0, then points RunningRoom at the fixture's own room, which the high
// score action measures. TearDown puts the old pointer back while that room still exists.
class ActionText : public FontTest {
protected:
    CRoomClass room;  // 640 x 480
    CRoomClass* savedRoom = nullptr;
    ErrorReports reports;

    void SetUp() override {
        FontTest::SetUp();
        ASSERT_TRUE(LoadGame(FixturesDir() + "/games/text")) << GameData_LastError();
        ASSERT_TRUE(Font_Exists(0));
        Text_SetFont(0);
        Builtin_FreeTable();
        Action_RegisterFunctions();
        savedRoom = RunningRoom;
        RunningRoom = &room;
    }
    void TearDown() override {
        RunningRoom = savedRoom;
        Builtin_FreeTable();
        FontTest::TearDown();
    }
    std::vector<CapturedDraw> DrawnBy(const std::function<void()>& draw) {
        // Text still waiting in the batch is sent out before the log is cleared; otherwise it
        // would count as drawn by the callback.
        Batch_Flush();
        dev->ClearLog();
        draw();
        return CaptureDraws(dev);
    }
    // Flattens the draws to x, y pairs in drawing order. Colours and texture corners are left out,
    // so equal lists mean equal places and sizes only.
    static std::vector<float> Corners(const std::vector<CapturedDraw>& draws) {
        std::vector<float> all;
        for (const CapturedDraw& d : draws)
            for (const CapturedVertex& v : d.vertices) {
                all.push_back(v.x);
                all.push_back(v.y);
            }
        return all;
    }
};

// The caption's "#" is a line break; the number follows in decimal.
TEST_F(ActionText, CaptionedNumbersAndTextsDrawTheirText) {
    Score = 1250;
    Lives = -3;
    struct Case {
        const char* name;
        std::vector<Val> args;
        std::string text;
    } cases[] = {
        {"action_draw_score", {10, 20, "Score:#"}, "Score:\r1250"},
        {"action_draw_life", {10, 20, "Lives "}, "Lives -3"},
        {"action_draw_text", {"a#b", 10, 20}, "a\rb"},
        {"action_draw_text", {2.5, 10, 20}, "2.50"},
        {"action_draw_variable", {2.5, 10, 20}, "2.50"},
        {"action_draw_variable", {"a#b", 10, 20}, "a#b"},  // no line break here
    };
    for (const Case& c : cases) {
        // No instance is needed as self, because the relative flag is off and the position is used
        // as given.
        std::vector<CapturedDraw> drawn = DrawnBy([&] { ActAs(nullptr, c.name, c.args); });
        std::vector<CapturedDraw> expected = DrawnBy([&] { Text_Draw(10, 20, c.text.c_str(), -1, -1); });
        // Two empty lists would compare equal, so the expected drawing must have produced
        // something.
        EXPECT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(Corners(drawn), Corners(expected)) << c.name << " as \"" << c.text << "\"";
    }
    Score = 0;
    Lives = -1;
}

// The arguments are ignored: the table goes into the 200 x 200 box at the
// middle of the running room, (220, 140) to (420, 340) in a 640 x 480 room.
TEST_F(ActionText, TheHighScoreTableIsDrawnInTheMiddleOfTheRoom) {
    Highscore_Clear();
    Highscore_SetEntry(1, "Ann", 900);
    std::vector<CapturedDraw> drawn =
        DrawnBy([&] { ActAs(nullptr, "action_highscore_show", {-1, 1, 0, 0, 0, "a", "b", "c", "d", "e", "f"}); });
    std::vector<CapturedDraw> expected = DrawnBy([&] {
        for (int place = 1; place <= 10; place++) {
            const char* name = Highscore_GetName(place);
            std::string value = std::to_string(Highscore_GetValue(place));
            // Ten rows share the 200 pixels, 20 each: place 1 is at y 140 and place 10 at 320.
            float y = 140 + 20 * (place - 1);
            Text_Draw(220, y, name != nullptr ? name : "", -1, -1);
            // Values are aligned to the right edge: one 24 pixels wide starts at 420 - 24 = 396.
            Text_Draw(static_cast<float>(420 - Text_Width(value.c_str(), -1, -1)), y, value.c_str(), -1, -1);
        }
    });
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Corners(drawn), Corners(expected));
    Highscore_Clear();
}

}  // namespace
