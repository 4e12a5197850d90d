// Drawing the room of one view: the clear, the legacy backgrounds, and the
// merge of instances, tiles and particle systems by depth.
#include "Graphics/Graphics_RoomDraw.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Graphics/RoomFixture.h"

using testgame::EventDef;

namespace {

// Each code links an event definition given to Object with the entry of handlers that a test fills
// in, so both places must use the same code.
enum Code { DRAW_A = 1, DRAW_B, BEGIN_A, END_A, GUI_A };

const int kView[4] = {0, 0, 640, 480};

// Depths must be listed from high to low, four at most: the services below take the first entry as
// the highest and the first smaller one as the next.
float g_particleDepths[4];
int g_particleCount = 0;

// Replaces the particle services with ones that walk g_particleDepths and log instead of drawing.
// With {0, -50} the highest is 0, the next below 0 is -50, and below -50 comes -1e9, which stands
// for no more particles. An empty list gives -1e9 at once.
void UseParticles(std::initializer_list<float> depths) {
    g_particleCount = 0;
    for (float d : depths) g_particleDepths[g_particleCount++] = d;
    g_DrawServices.particlesMaxDepth = [] { return g_particleCount ? g_particleDepths[0] : -1e9f; };
    g_DrawServices.particlesNextDepthBelow = [](float d) {
        for (int i = 0; i < g_particleCount; ++i)
            if (g_particleDepths[i] < d) return g_particleDepths[i];
        return -1e9f;
    };
    g_DrawServices.particlesDrawAtDepth = [](float d) {
        // Draws made so far go into the log first; otherwise a tile drawn before these particles
        // would be listed after them.
        LogAssetDraws(NullDevice_Current());
        AssetLog().push_back("particles " + std::to_string(static_cast<int>(d)));
    };
}

class RoomDrawViewTest : public RoomDrawTest {
protected:
    // Installs a handler that logs its name, the instance id and the current drawing depth. The
    // handler keeps the name pointer, so pass a string literal or something else that outlives the
    // run.
    void LogDraw(int code, const char* name) {
        handlers[code] = [this, name](CInstance* self) {
            LogAssetDraws(dev);
            // The depth comes from g_DrawState, not from the instance, so the log shows what
            // vertices would get: 0 in 2D mode even for an instance at depth 100.
            AssetLog().push_back(std::string(name) + " " + std::to_string(self->id) + " z" +
                                 std::to_string(static_cast<int>(g_DrawState.depth)));
        };
    }
    // Adds a 16 x 16 tile at y 0 and sorts again, so the tiles are in depth order whatever order a
    // test adds them in.
    void AddTile(int background, float x, float depth) {
        RoomTile t{x, 0, background, 0, 0, 16, 16, depth, 0, 1, 1, 0xFFFFFF, 1, true};
        RunningRoom->AddRuntimeTile(t);
        RunningRoom->SortTilesByDepth();
    }
};

TEST_F(RoomDrawViewTest, InstancesTilesAndParticlesMergeByDepthWithTheirTies) {
    LogDraw(DRAW_A, "draw");
    Run({Object("a", {{EVENT_DRAW, 0, DRAW_A}})}, {{0, 0, 0, 100001}, {0, 0, 0, 100002}, {0, 0, 0, 100003}});
    Instance_FindById(100001)->depth = 100;
    Instance_FindById(100002)->depth = 0;
    Instance_FindById(100003)->depth = -50;
    // The depths were written straight into the fields, so the instances are queued as changed by
    // hand and the pending work is run before drawing.
    for (int id : {100001, 100002, 100003}) DepthChangedList.Add(Instance_FindById(id));
    Step_ProcessPending();
    AddTile(1, 10, 100);
    AddTile(2, 20, 0);
    // Depth 100 has an instance and a tile, depth 0 has all three kinds, and depth -50 has an
    // instance and particles, so each tie rule shows up in the log.
    UseParticles({0.0f, -50.0f});
    Room_DrawByDepth(kView);
    LogAssetDraws(dev);
    const std::vector<std::string> want = {
        "draw 100001 z0", "tile 1 at 10",       // an instance before a tile of its depth
        "draw 100002 z0", "particles 0",        // an instance before particles of its depth,
        "tile 2 at 20",                         // which come before a tile of their depth
        "draw 100003 z0", "particles -50",
    };
    EXPECT_EQ(AssetLog(), want);
}

TEST_F(RoomDrawViewTest, DepthsReachTheVerticesOnlyIn3DModeAndAreCappedAt11000) {
    LogDraw(DRAW_A, "draw");
    Run({Object("a", {{EVENT_DRAW, 0, DRAW_A}})}, {{0, 0, 0, 100001}});
    // 20000 lies above the cap: the 2D pass logs z0 and the 3D pass z11000. Both passes append to
    // the same log.
    Instance_FindById(100001)->depth = 20000;
    Room_DrawByDepth(kView);
    D3D_SetMode(true);
    Room_DrawByDepth(kView);
    LogAssetDraws(dev);
    const std::vector<std::string> want = {"draw 100001 z0", "draw 100001 z11000"};
    EXPECT_EQ(AssetLog(), want);
}

TEST_F(RoomDrawViewTest, HiddenDestroyedAndDeactivatedInstancesAreNotDrawn) {
    LogDraw(DRAW_A, "draw");
    Run({Object("a", {{EVENT_DRAW, 0, DRAW_A}})},
        {{0, 0, 0, 100001}, {0, 0, 0, 100002}, {0, 0, 0, 100003}, {0, 0, 0, 100004}});
    Instance_FindById(100001)->visible = false;
    // Only the flag is set, so the instance can still be found by its id and drawing itself has to
    // skip it. The last line of the test takes the flag back.
    Instance_FindById(100002)->destroyed = true;
    Instance_FindById(100003)->deactivated = true;
    Room_DrawByDepth(kView);
    LogAssetDraws(dev);
    const std::vector<std::string> want = {"draw 100004 z0"};
    EXPECT_EQ(AssetLog(), want);
    Instance_FindById(100002)->destroyed = false;
}

TEST_F(RoomDrawViewTest, AnInstanceWithoutADrawEventDrawsItsSprite) {
    Run({Object("a", {})}, {{30, 40, 0, 100001}, {100, 0, 0, 100002}, {0, 0, 0, 100003}});
    // An 8 x 8 sprite with its origin at (2, 2): placed at (30, 40) it covers 28 to 36 across and
    // 38 to 46 down. Sprite 4 is 8 x 4 with its origin at the corner, so an x scale of 2 stretches
    // it from 100 to 116.
    TestSprite_Put(3, 8, 8, 2, 2, false, 4);
    TestSprite_Put(4, 8, 4, 0, 0, false, 2);
    CInstance* plain = Instance_FindById(100001);
    plain->sprite_index = 3;
    plain->image_index = 2.7f;
    CInstance* scaled = Instance_FindById(100002);
    scaled->sprite_index = 4;
    scaled->image_index = 1.5f;
    scaled->image_xscale = 2;
    Instance_FindById(100003)->sprite_index = 99;  // no such sprite: nothing
    Room_DrawByDepth(kView);
    std::vector<CapturedDraw> draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 12u);  // one quad each, frames on their own textures
    std::vector<std::vector<float>> quads;
    // A quad is six vertices, of which the first is the top-left corner and the third the
    // bottom-right.
    for (const CapturedDraw& d : draws)
        for (size_t i = 0; i + 2 < d.vertices.size(); i += 6)
            quads.push_back({d.vertices[i].x, d.vertices[i].y, d.vertices[i + 2].x, d.vertices[i + 2].y});
    // Sorted because this test checks where the quads lie, not the order they were drawn in.
    std::sort(quads.begin(), quads.end());
    const std::vector<std::vector<float>> want = {{28, 38, 36, 46}, {100, 0, 116, 4}};
    EXPECT_EQ(quads, want);
    EXPECT_EQ(g_DrawingInstance, nullptr);
}

TEST_F(RoomDrawViewTest, TilesOutsideTheViewAreCulled) {
    Run({Object("a", {})}, {});
    AddTile(1, -16, 0);   // ends exactly at the view's left edge: touches
    AddTile(1, -17, 0);   // one pixel further: outside
    AddTile(1, 700, 0);
    AddTile(11, 5, 0);    // no such background
    Room_DrawByDepth(kView);
    LogAssetDraws(dev);
    const std::vector<std::string> want = {"tile 1 at -16"};
    EXPECT_EQ(AssetLog(), want);
}

TEST_F(RoomDrawViewTest, AViewClearsDrawsBackgroundsAndRunsBeginAndEnd) {
    LogDraw(DRAW_A, "draw");
    LogDraw(BEGIN_A, "begin");
    LogDraw(END_A, "end");
    Run({Object("a", {{EVENT_DRAW, 0, DRAW_A}, {EVENT_DRAW, DRAW_BEGIN, BEGIN_A}, {EVENT_DRAW, DRAW_END, END_A}})},
        {{0, 0, 0, 100001}});
    RunningRoom->colour = 0x0000FF;
    RunningRoom->backgrounds[0] = RoomBackground{true, false, 5};
    // The second flag puts background 6 in front: it is drawn after the instances at depth -12000,
    // while background 5 goes before them at 12000.
    RunningRoom->backgrounds[1] = RoomBackground{true, true, 6};
    RunningRoom->backgrounds[2] = RoomBackground{true, false, 42};  // no such background
    // In 2D mode all these lines would show z0; 3D mode makes the depth of each stage visible.
    D3D_SetMode(true);
    Room_DrawView(kView);
    LogAssetDraws(dev);
    const std::vector<std::string> want = {"begin 100001 z0", "background 5 z12000", "draw 100001 z0",
                                           "background 6 z-12000", "end 100001 z-13000"};
    EXPECT_EQ(AssetLog(), want);
    ASSERT_EQ(dev->CountOps(NULLOP_CLEAR), 1u);
    for (const auto& c : dev->log)
        if (c.op == NULLOP_CLEAR) {
            EXPECT_EQ(c.a, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL);
            // Red sits in the low byte of a room colour but in bits 16 to 23 of a clear colour, so
            // 0x0000FF becomes 0xFFFF0000.
            EXPECT_EQ(c.b, 0xFFFF0000u);  // the room colour, opaque
        }
}

TEST_F(RoomDrawViewTest, ARoomThatDoesNotShowItsColourIsNotClearedIn2D) {
    Run({Object("a", {})}, {});
    RunningRoom->show_colour = false;
    Room_DrawView(kView);
    EXPECT_EQ(dev->CountOps(NULLOP_CLEAR), 0u);
    D3D_SetMode(true);  // 3D mode clears the depth anyway
    Room_DrawView(kView);
    // The log is not emptied between the two views, so a total of 1 means the 3D view added
    // exactly one clear.
    EXPECT_EQ(dev->CountOps(NULLOP_CLEAR), 1u);
}

TEST_F(RoomDrawViewTest, APreDrawClearHappensOnlyBeforeAHandlerRuns) {
    // Logs how many clears the device has seen when the handler runs, which shows both that the
    // clear came first and that the second instance did not repeat it.
    handlers[GUI_A] = [this](CInstance*) { AssetLog().push_back(std::to_string(dev->CountOps(NULLOP_CLEAR))); };
    Run({Object("a", {{EVENT_DRAW, DRAW_PRE, GUI_A}})}, {{0, 0, 0, 100001}, {0, 0, 0, 100002}});
    EXPECT_TRUE(Room_PerformPreDrawEvent(kView, EVENT_DRAW, DRAW_PRE, true));
    const std::vector<std::string> want = {"1", "1"};  // once, before the first
    EXPECT_EQ(AssetLog(), want);
    // No object handles DRAW_POST, so the call returns false and the clear count stays at 1
    // although a clear was asked for.
    EXPECT_FALSE(Room_PerformPreDrawEvent(kView, EVENT_DRAW, DRAW_POST, true));
    EXPECT_EQ(dev->CountOps(NULLOP_CLEAR), 1u);
}

TEST_F(RoomDrawViewTest, InstancesDrawingPrimitivesShareOneBatch) {
    handlers[DRAW_A] = [](CInstance* self) { Draw_Rectangle(self->x, self->y, self->x + 4, self->y + 4, false); };
    std::vector<testgame::InstDef> many;
    // The rectangles are 4 wide and 8 apart, the last at x 392, so all 50 lie inside the view and
    // none touch.
    for (int i = 0; i < 50; ++i) many.push_back({i * 8, 0, 0, 100001 + i});
    Run({Object("a", {{EVENT_DRAW, 0, DRAW_A}})}, many);
    Room_DrawByDepth(kView);
    auto d = CaptureDraws(dev);
    ASSERT_EQ(d.size(), 1u);
    // 50 rectangles of 6 vertices each.
    EXPECT_EQ(d[0].vertices.size(), 300u);
}

}  // namespace
