// The drawing, snapshot and web page actions on the null device, with an
// instance of a small game as self.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Function/Function_Action.h"
#include "Graphics_API/Graphics_Support.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Function/ActionCall.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Run/TestGame.h"
#include "support/StandInProgram.h"
#include "support/TempSandbox.h"

namespace {

using namespace testgame;

// The tests call action built-ins by name on the one instance of a small game, placed at (100,
// 200), and check what reaches the null device, the error reports or the disk. SetUp starts the
// game first, takes self from the running room, then clears the log so that start-up drawing is
// not counted. Act passes the relative flag along, and Draws empties the log as it reads it, so
// each call returns just what was drawn since the last one. Error reports are kept by the reports
// member until Take collects them.
class ActionDrawing : public NullGraphicsTest {
protected:
    CInstance* self = nullptr;
    ErrorReports reports;

    void SetUp() override {
        NullGraphicsTest::SetUp();
        Draw_Init();
        Reset();
        // Emptied before the action functions are registered, so nothing left by an earlier test
        // stays in the table; TearDown empties it again.
        Builtin_FreeTable();
        Action_RegisterFunctions();
        RoomDef room("r");
        room.instances = {{100, 200, 0, 100001}};
        ASSERT_TRUE(Start(Build({ObjDef("oA")}, {room})));
        self = RunningRoom->instances.head;
        dev->ClearLog();
    }
    void TearDown() override {
        Reset();
        Builtin_FreeTable();
        NullGraphicsTest::TearDown();
    }
    Val Act(const char* name, std::vector<Val> args = {}, bool relative = false) {
        return ActAs(self, name, std::move(args), relative);
    }
    std::vector<CapturedDraw> Draws() {
        std::vector<CapturedDraw> d = CaptureDraws(dev);
        dev->ClearLog();
        return d;
    }
    // The colour at full alpha as it is stored in a vertex, so expected values can be written as
    // plain colour numbers.
    static uint32_t Vertex(uint32_t colour) { return Colour_ToVertexARGB(colour, 255); }
};

// Back code 0 draws no back, health 0 no bar; the border is always drawn.
TEST_F(ActionDrawing, TheHealthBarTakesItsColoursFromTheTable) {
    // The back codes end one before the bar codes: back 16 and bar 17 are both aqua (16776960). A
    // code past its end gives 0, black, as back 17 and both 99s show. Bar 1 is a blend, white at
    // 100 and grey (8421504) at 50.
    struct Case {
        int back, bar;
        double health;
        std::vector<uint32_t> filled;  // the first colour of each filled shape: back, then bar
    } cases[] = {
        {0, 0, 50, {65535}},                 // red, yellow, lime: the middle at half
        {0, 0, 100, {65280}},
        {5, 0, 0, {128}},                    // maroon back only
        {1, 1, 100, {0, 16777215}},          // black back, white when full
        {1, 1, 50, {0, 8421504}},
        {2, 2, 100, {8421504, 0}},
        {3, 3, 100, {12632256, 8421504}},
        {16, 16, 100, {16776960, 16711935}},
        {17, 17, 100, {0, 16776960}},        // the last bar colour is aqua
        {99, 99, 100, {0, 0}},
    };
    for (const Case& c : cases) {
        Health = c.health;
        Act("action_draw_health", {0, 0, 100, 10, c.back, c.bar});
        std::vector<CapturedDraw> d = Draws();
        // The border is the only line strip, so leaving those out keeps the back and the bar in
        // drawing order.
        std::vector<uint32_t> filled;
        for (const CapturedDraw& one : d)
            if (one.type != GFXPT_LINESTRIP) filled.push_back(one.vertices[0].colour);
        std::vector<uint32_t> expected;
        for (uint32_t colour : c.filled) expected.push_back(Vertex(colour));
        EXPECT_EQ(filled, expected) << c.back << "/" << c.bar << " at " << c.health;
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.back().type, GFXPT_LINESTRIP) << "the border, last";
    }
    // Relative: the box moves with self.
    Health = 0;
    // Health 0 leaves out the bar, so the first draw is the back and its first vertex is the box
    // corner (0, 0) moved to (100, 200).
    Act("action_draw_health", {0, 0, 100, 10, 1, 1}, true);
    std::vector<CapturedDraw> d = Draws();
    ASSERT_FALSE(d.empty());
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 100);
    EXPECT_FLOAT_EQ(d[0].vertices[0].y, 200);
    // Health is a global that outlives the test, so it is set back to full.
    Health = 100;
}

// Every position of the shape actions is relative; the gradients put
// colour 1 on the left (top) corners.
TEST_F(ActionDrawing, ShapesAreDrawnRelativeToSelf) {
    struct Case {
        const char* name;
        std::vector<Val> args;
    } cases[] = {
        {"action_draw_rectangle", {0, 0, 10, 10, 0}},
        {"action_draw_rectangle", {0, 0, 10, 10, 1}},
        {"action_draw_ellipse", {0, 0, 10, 10, 0}},
        {"action_draw_ellipse_gradient", {0, 0, 10, 10, 255, 65280}},
        {"action_draw_line", {0, 0, 10, 10}},
        {"action_draw_arrow", {0, 0, 40, 0, 8}},
        {"action_draw_gradient_hor", {0, 0, 10, 10, 255, 65280}},
    };
    for (const Case& c : cases) {
        Act(c.name, c.args, true);
        std::vector<CapturedDraw> d = Draws();
        ASSERT_FALSE(d.empty()) << c.name;
        // The smallest x and y give the shape's top left corner whatever order its vertices come
        // in. Only the first draw is measured, so further parts of an action's shape are not held
        // to this corner.
        float minX = 1e9f, minY = 1e9f;
        for (const CapturedVertex& v : d[0].vertices) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
        }
        EXPECT_NEAR(minX, 100, 1) << c.name;
        EXPECT_NEAR(minY, 200, 1) << c.name;
    }
    Act("action_draw_gradient_hor", {0, 0, 10, 10, 255, 65280});
    std::vector<CapturedDraw> d = Draws();
    ASSERT_EQ(d.size(), 1u);
    std::vector<uint32_t> corners;
    for (int i = 0; i < 4; i++) corners.push_back(d[0].vertices[i].colour);
    // The vertices go round the box from the top left: top right, bottom right, bottom left. A
    // left to right gradient therefore reads 1, 2, 2, 1, and the top to bottom one below reads 1,
    // 1, 2, 2.
    EXPECT_EQ(corners, (std::vector<uint32_t>{Vertex(255), Vertex(65280), Vertex(65280), Vertex(255)}));
    Act("action_draw_gradient_vert", {0, 0, 10, 10, 255, 65280});
    d = Draws();
    ASSERT_EQ(d.size(), 1u);
    corners.clear();
    for (int i = 0; i < 4; i++) corners.push_back(d[0].vertices[i].colour);
    EXPECT_EQ(corners, (std::vector<uint32_t>{Vertex(255), Vertex(255), Vertex(65280), Vertex(65280)}));
}

TEST_F(ActionDrawing, MissingSpritesAndBackgroundsAreReported) {
    Act("action_draw_sprite", {3, 0, 0, -1});
    EXPECT_EQ(reports.Take(), "Trying to draw a non-existing sprite.");
    Act("action_draw_background", {3, 0, 0, 1});
    EXPECT_EQ(reports.Take(), "Trying to draw a non-existing background.");
    Act("action_draw_life_images", {0, 0, 3});
    // The missing sprite 3 passes without a report here. Take cleared the earlier ones, so an
    // empty text means none was made since.
    EXPECT_EQ(reports.Take(), "");
    EXPECT_TRUE(Draws().empty());
}

// The screen goes into the save area only.
TEST_F(ActionDrawing, SnapshotsStayInTheSaveArea) {
    TempSandbox box;
    Act("action_snapshot", {"shot.png"});
    EXPECT_TRUE(File_Exists(box.save + "shot.png"));
    Act("action_snapshot", {"../x.png"});
    // The climbing path is looked for in two places: a fixed one under the sandbox root, and
    // wherever LoadSave_MakeAbsolute puts the name.
    EXPECT_FALSE(File_Exists(box.root + "/save/x.png"));
    EXPECT_FALSE(File_Exists(LoadSave_MakeAbsolute("../x.png")));
}

// Only web addresses reach the desktop's opener, as its one argument.
TEST_F(ActionDrawing, WebPagesOpenOnlyWebAddresses) {
    TempSandbox box;
    StandInPrograms programs;
    std::string record = box.root + "/opened";
    // The script writes the argument count and the arguments to a temporary name and then renames
    // it, so the waiting test never reads a half-written record.
    programs.Add("xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + record + ".tmp' && mv '" + record + ".tmp' '" +
                                 record + "'");
    // The page exists, so the refusals below cannot come from a missing file.
    TempSandbox::WriteFile(box.program + "page.html", "<p>");
    for (Val refused : {Val("file:///etc/passwd"), Val("page.html"), Val(box.program + "page.html"), Val(),
                        Val(3)}) {
        Act("action_webpage", {refused});
        EXPECT_EQ(reports.Take(), "Failed to open the webpage.") << refused.Text();
    }
    // A shell would end the command at the semicolon; the record must show one argument with the
    // whole address in it.
    Act("action_webpage", {"https://example.com/?a=1;b"});
    EXPECT_EQ(reports.Take(), "");
    EXPECT_EQ(StandInPrograms::WaitForFile(record), "1\nhttps://example.com/?a=1;b\n");
    // With the record removed, a short wait shows that no other launch writes it again; a file
    // that is not there reads as empty.
    unlink(record.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(TempSandbox::ReadFile(record), "");
}

}  // namespace
