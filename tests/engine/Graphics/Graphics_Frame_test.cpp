// Drawing one frame on the null device: the application surface, the views
// with their ports and scale, following, the GUI pass and the surface stack
// check.
#include "Graphics/Graphics_Frame.h"

#include <gtest/gtest.h>

#include "Graphics/Graphics_Window.h"
#include "Graphics_API/TexturesM.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Graphics/RoomFixture.h"

namespace {

// Each value serves twice: as the key of a handler in `handlers`, and as the code that the object
// built in SetUp gives to the matching draw event.
enum FrameCode { DRAW = 1, GUI, PRE, POST };

// A copy of the view index and the transform taken while a Draw event runs. Later views and the
// GUI pass change the globals, so a test could not read these values after Frame().
struct Seen {
    int view;
    int viewportX, viewportY, viewportW, viewportH;
    int left, top, right, bottom;
};

class FrameTest : public RoomDrawTest {
protected:
    // The room holds a single instance, so this gets one entry for each view drawn, in drawing
    // order; its size is the number of Draw passes.
    std::vector<Seen> seen;
    std::vector<std::string> events;

    // The handlers are found by code when an event runs, so a test can still replace one after
    // this, as those that assign `handlers[POST]` or `handlers[PRE]` do.
    void SetUp() override {
        RoomDrawTest::SetUp();
        handlers[DRAW] = [this](CInstance*) {
            const TransformState& t = g_Transforms;
            seen.push_back({ViewCurrent, t.viewportX, t.viewportY, t.viewportW, t.viewportH, t.areaLeft, t.areaTop,
                            t.areaRight, t.areaBottom});
        };
        handlers[GUI] = [this](CInstance*) { events.push_back("gui"); };
        handlers[PRE] = [this](CInstance*) { events.push_back("pre"); };
        handlers[POST] = [this](CInstance*) { events.push_back("post"); };
        Run({Object("a", {{EVENT_DRAW, 0, DRAW}, {EVENT_DRAW, DRAW_GUI, GUI}, {EVENT_DRAW, DRAW_PRE, PRE},
                          {EVENT_DRAW, DRAW_POST, POST}})},
            {{0, 0, 0, 100001}});
    }

    // Shows view i with the given port and turns views on for the whole room. A test that wants
    // them off must clear `views_enabled` after its last call. Other fields of the view, such as
    // its surface and followed object, are left as they are.
    void View(int i, int xport, int yport, int wport, int hport, float x = 0, float y = 0, float w = 0,
              float h = 0) {
        RoomView& v = RunningRoom->views[i];
        v.visible = true;
        v.xport = xport;
        v.yport = yport;
        v.wport = wport;
        v.hport = hport;
        v.xview = x;
        v.yview = y;
        // A zero size means the port's own size, so a call that gives only a port, or a port and a
        // position, shows the room unscaled.
        v.wview = w ? w : static_cast<float>(wport);
        v.hview = h ? h : static_cast<float>(hport);
        RunningRoom->views_enabled = true;
    }
};

// The ports together span 960 x 600, exactly the surface's size, which gives a scale of 1 on both
// axes.
TEST_F(FrameTest, TwoPortsThatFillTheSurfaceAreDrawnAtScaleOne) {
    g_AppSurface.width = 960;
    g_AppSurface.height = 600;
    View(0, 0, 0, 480, 600);
    View(1, 480, 0, 480, 600, 100, 0);
    Frame();
    EXPECT_FLOAT_EQ(g_ViewScaleX, 1);
    EXPECT_FLOAT_EQ(g_ViewScaleY, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].view, 0);
    EXPECT_EQ(seen[1].view, 1);
    EXPECT_EQ(seen[1].viewportX, 480);
    EXPECT_EQ(seen[1].viewportW, 480);
    EXPECT_EQ(seen[1].left, 99);  // the view rectangle, rounded outward
    EXPECT_EQ(ViewCurrent, 0);
}

// The ports still span 960 x 600, so the scale is 1920 / 960 = 2 and 1200 / 600 = 2. Port 1 then
// moves from x 480 to 960 and grows from 480 x 600 to 960 x 1200.
TEST_F(FrameTest, ALargerSurfaceScalesEveryPort) {
    g_AppSurface.width = 1920;
    g_AppSurface.height = 1200;
    View(0, 0, 0, 480, 600);
    View(1, 480, 0, 480, 600);
    Frame();
    EXPECT_FLOAT_EQ(g_ViewScaleX, 2);
    EXPECT_FLOAT_EQ(g_ViewScaleY, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].viewportX, 960);
    EXPECT_EQ(seen[1].viewportW, 960);
    EXPECT_EQ(seen[1].viewportH, 1200);
    EXPECT_EQ(g_WindowFrame.viewScaleX, 2);
    EXPECT_EQ(Surface_GetWidth(g_ApplicationSurface), 1920);
}

TEST_F(FrameTest, WithViewsOffEveryViewFieldIsIgnored) {
    View(0, 10, 10, 100, 100);
    RunningRoom->views[0].surface_id = 12345;  // a surface that does not exist
    RunningRoom->views_enabled = false;
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].viewportX, 0);
    EXPECT_EQ(seen[0].viewportW, 640);
    EXPECT_EQ(seen[0].right, 640);  // the whole room
}

// The surface's 64 x 32 replaces the view's 100 x 100 port. The empty target stack and null view
// texture afterwards show that the surface was released as target once the view was drawn.
TEST_F(FrameTest, AViewWithASurfaceDrawsIntoIt) {
    int surface = Surface_Create(64, 32, -1);
    View(0, 0, 0, 640, 480);
    View(1, 0, 0, 100, 100);
    RunningRoom->views[1].surface_id = surface;
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].viewportW, 64);
    EXPECT_EQ(seen[1].viewportH, 32);
    EXPECT_EQ(RenderTarget_Depth(), 0);
    EXPECT_EQ(g_ViewTargetTexture, nullptr);
}

TEST_F(FrameTest, TheApplicationSurfaceIsCopiedToTheBackBufferAfterPostDraw) {
    Frame();
    ASSERT_TRUE(Surface_Exists(g_ApplicationSurface));
    EXPECT_EQ(Surface_GetWidth(g_ApplicationSurface), 640);
    const std::vector<std::string> want = {"pre", "post", "gui"};
    EXPECT_EQ(events, want);
    // The copy is the last draw before the GUI, with blending sent off.
    auto d = CaptureDraws(dev);
    ASSERT_FALSE(d.empty());
    // Six vertices are one rectangle made of two triangles. The GUI handler only logs its name, so
    // no later draw takes the copy's place at the end of the list.
    EXPECT_EQ(d.back().vertices.size(), 6u);
    EXPECT_EQ(dev->renderState[GFXRS_ALPHABLENDENABLE], 1u);  // the cache's value again afterwards
}

// While the surface is disabled, `g_AppSurface` takes the back buffer's width, so the 320 x 200
// has to survive elsewhere for enabling to bring it back.
TEST_F(FrameTest, DisablingAndEnablingTheSurfaceRestoresItsSize) {
    g_AppSurface.width = 320;
    g_AppSurface.height = 200;
    Frame();
    EXPECT_EQ(Surface_GetWidth(g_ApplicationSurface), 320);
    ApplicationSurface_Enable(false);
    Frame();
    EXPECT_FALSE(Surface_Exists(g_ApplicationSurface));
    EXPECT_EQ(g_AppSurface.width, 640);  // the back buffer's
    ApplicationSurface_Enable(true);
    Frame();
    EXPECT_EQ(Surface_GetWidth(g_ApplicationSurface), 320);
    EXPECT_EQ(Surface_GetHeight(g_ApplicationSurface), 200);
}

// The request alone leaves the existing surface at 640; only the following Frame() gives it the
// new size.
TEST_F(FrameTest, AResizeTakesEffectAtTheNextFrame) {
    Frame();
    ApplicationSurface_RequestResize(100, 50);
    EXPECT_EQ(Surface_GetWidth(g_ApplicationSurface), 640);
    Frame();
    EXPECT_EQ(Surface_GetWidth(g_ApplicationSurface), 100);
    EXPECT_EQ(g_AppSurface.height, 50);
}

TEST_F(FrameTest, AnUnbalancedSurfaceStackSkipsTheCopyAndTheGUI) {
    int surface = Surface_Create(16, 16, -1);
    // Sets a target without resetting it, so the stack is one level too deep when the frame checks
    // it after Post-Draw.
    handlers[POST] = [this, surface](CInstance*) {
        events.push_back("post");
        Surface_SetTarget(0, surface);
    };
    D3D_SetMode(true);
    Frame();
    EXPECT_TRUE(GraphicsSaid("Unbalanced surface stack. You MUST use surface_reset_target() for each set."));
    const std::vector<std::string> want = {"pre", "post"};
    EXPECT_EQ(events, want);
    EXPECT_TRUE(D3D_GetMode());  // kept for the next frame
    // The next frame starts with no target and no saved view left over.
    Graphics_EndFrame(false);
    Graphics_StartFrame();
    EXPECT_EQ(RenderTarget_Depth(), 0);
    EXPECT_EQ(Surface_SavedViewWords(), 0);
    EXPECT_EQ(g_SurfaceTarget[0], -1);
    // A matched set and reset must work again, which shows that the stack is usable after the
    // recovery.
    EXPECT_TRUE(Surface_SetTarget(0, surface));
    EXPECT_TRUE(Surface_ResetTarget());
}

TEST_F(FrameTest, KeepAspectLetterboxesAndTheGUIStartsAtThePicture) {
    // A 4:3 surface on a 16:9 back buffer is not possible with the fixed
    // null back buffer, so the back buffer's width is what changes.
    const DisplayState saved = g_Display;
    g_Display.backBufferWidth = 1280;
    g_Display.backBufferHeight = 480;
    g_Display.clientWidth = 1280;
    g_Display.clientHeight = 480;
    g_Display.keepAspect = true;
    g_AppSurface.width = 640;
    g_AppSurface.height = 480;
    Frame();
    auto d = CaptureDraws(dev);
    ASSERT_FALSE(d.empty());
    // The picture's horizontal extent is taken from the copy's own vertices. A 640 x 480 surface
    // fits the 480 rows at scale 1, leaving (1280 - 640) / 2 = 320 on each side, so it runs from
    // 320 to 960.
    float left = 1e9f, right = -1e9f;
    for (auto& v : d.back().vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
    }
    EXPECT_FLOAT_EQ(left, 320);
    EXPECT_FLOAT_EQ(right, 960);
    float view[16], inverse[16], sx, sy, ox, oy;
    Graphics_ComputeGUITransform(view, inverse, &sx, &sy, &ox, &oy);
    EXPECT_FLOAT_EQ(ox, -320);  // GUI x 0 lies half the picture left of the centre
    EXPECT_FLOAT_EQ(sx, 1);
    g_Display = saved;
}

// The 640 x 480 area shown through a 320 x 240 GUI gives 640 / 320 = 2 and 480 / 240 = 2.
TEST_F(FrameTest, GUISizeScalesTheApplicationArea) {
    g_GUI.width = 320;
    g_GUI.height = 240;
    Frame();
    float view[16], inverse[16], sx, sy, ox, oy;
    Graphics_ComputeGUITransform(view, inverse, &sx, &sy, &ox, &oy);
    EXPECT_FLOAT_EQ(sx, 2);
    EXPECT_FLOAT_EQ(sy, 2);
    // The GUI view rectangle of the last pass covers the GUI size.
    EXPECT_EQ(g_Transforms.areaLeft, 0);
    EXPECT_EQ(g_Transforms.areaRight, 320);
    EXPECT_EQ(g_Transforms.areaBottom, 240);
    // The inverse takes the window's bottom-right corner to the GUI's.
    EXPECT_FLOAT_EQ(640 * inverse[0] + inverse[12], 320);
}

TEST_F(FrameTest, ALegacyViewFollowsItsObjectAtItsSpeed) {
    View(0, 0, 0, 640, 480, 0, 0, 640, 480);
    RunningRoom->width = 2000;
    RunningRoom->views[0].object = 0;
    // With a border of 32 the view would need to reach 1000 + 32 - 640 = 392, but the speed limits
    // the move to 4 in one frame.
    RunningRoom->views[0].hspeed = 4;
    RunningRoom->views[0].hborder = 32;
    Instance_FindById(100001)->x = 1000;
    Frame();
    EXPECT_EQ(RunningRoom->views[0].xview, 4);
    RunningRoom->views[0].hborder = 320;
    // A speed of -1 lifts the limit, so the view jumps the whole way at once. The border of 320 is
    // half the view's width, which puts the object in its centre.
    RunningRoom->views[0].hspeed = -1;
    Frame();
    EXPECT_EQ(RunningRoom->views[0].xview, 1000 - 320);
    // A view wider than its room ends up left of it.
    RunningRoom->width = 500;
    Frame();
    // The right edge is held at the room's: 500 - 640 = -140.
    EXPECT_EQ(RunningRoom->views[0].xview, -140);
}

TEST_F(FrameTest, TheWindowIsClearedJustBeforeThePreDrawOrAfterItWhenNothingRan) {
    RunningRoom->clear_display = true;
    // Records how many clears were logged by the time Pre-Draw runs; "pre 1" therefore proves that
    // the clear came first.
    handlers[PRE] = [this](CInstance*) { events.push_back("pre " + std::to_string(dev->CountOps(NULLOP_CLEAR))); };
    Frame();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "pre 1");
    size_t withHandler = dev->CountOps(NULLOP_CLEAR);

    // No Pre-Draw handler: the clear is owed and made after the room.
    Instance_FindById(100001)->visible = false;
    // The count restarts here, so the second frame's clears can be compared with the first frame's
    // total.
    dev->ClearLog();
    Frame();
    EXPECT_EQ(dev->CountOps(NULLOP_CLEAR), withHandler);
}

// The base area reaches the furthest port edges: the right is max(300, 300 + 100) = 400 and the
// bottom is max(200, 100 + 150) = 250. Once views are off, the ports still set are ignored.
TEST_F(FrameTest, TheRoomSizesTheBaseArea) {
    View(0, 0, 0, 300, 200);
    View(1, 300, 100, 100, 150);
    Window_SizeForRoom();
    EXPECT_EQ(g_Display.screenWidth, 400);
    EXPECT_EQ(g_Display.screenHeight, 250);
    // Without views, the room's size.
    RunningRoom->views_enabled = false;
    RunningRoom->width = 500;
    RunningRoom->height = 300;
    Window_SizeForRoom();
    EXPECT_EQ(g_Display.screenWidth, 500);
    EXPECT_EQ(g_Display.screenHeight, 300);
}

TEST_F(FrameTest, AFrameOfManyInstancesDrawingShapesIsOneDrawCallAndTheCopy) {
    // The fixture's game and handlers are dropped first, so the only object left has just a Draw
    // event and nothing else adds draws.
    testgame::Reset();
    handlers.clear();
    handlers[DRAW] = [](CInstance* self) { Draw_Rectangle(self->x, self->y, self->x + 2, self->y + 2, false); };
    std::vector<testgame::InstDef> many;
    for (int i = 0; i < 200; ++i) many.push_back({i % 640, i / 640, 0, 100001 + i});
    Run({Object("a", {{EVENT_DRAW, 0, DRAW}})}, many);
    Frame();
    auto d = CaptureDraws(dev);
    ASSERT_EQ(d.size(), 2u);
    // 200 rectangles of two triangles make 200 * 6 = 1200 vertices in one batch; the second draw
    // is the copy of the application surface.
    EXPECT_EQ(d[0].vertices.size(), 1200u);
}

}  // namespace
