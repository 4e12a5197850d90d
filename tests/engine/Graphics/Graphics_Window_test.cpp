#include "Graphics/Graphics_Window.h"

#include <gtest/gtest.h>

#include "IO/IO_Main.h"
#include "IO/IO_MouseRoom.h"

namespace {

WindowRoomInfo g_room;
bool g_hasRoom;

// The mapping alone: frame facts and the room given by the test.
class WindowMapping : public ::testing::Test {
protected:
    void SetUp() override {
        g_WindowFrame = WindowFrameInfo{};
        g_WindowFrame.frameWidth = 640;
        g_WindowFrame.frameHeight = 480;
        g_WindowFrame.surfaceWidth = 640;
        g_WindowFrame.surfaceHeight = 480;
        Window_ResetViewMappings();
        g_room = WindowRoomInfo{1280, 960, {}, {}};
        for (int i = 0; i < 8; ++i) g_room.viewSurface[i] = -1;
        g_hasRoom = true;
        Window_SetRoomQuery([](WindowRoomInfo* info) {
            *info = g_room;
            return g_hasRoom;
        });
    }
    void TearDown() override { Window_SetRoomQuery(nullptr); }
    static void View(int i, float px, float py, float pw, float ph, float vx, float vy, float vw, float vh,
                     float angle = 0, int surface = -1) {
        Window_SetViewMapping(i, px, py, pw, ph, vx, vy, vw, vh, angle, surface, -1);
        if (i >= 8) return;  // only the room's eight views have room records
        g_room.viewVisible[i] = true;
        g_room.viewSurface[i] = surface;
    }
};

TEST_F(WindowMapping, LetterboxKeepsTheSurfaceAspect) {
    g_WindowFrame.frameWidth = 1920;
    g_WindowFrame.frameHeight = 1080;
    g_WindowFrame.surfaceWidth = 960;
    g_WindowFrame.surfaceHeight = 600;
    g_WindowFrame.keepAspect = true;
    int x1, y1, x2, y2;
    Window_GetApplicationRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 96);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 1824);
    EXPECT_EQ(y2, 1080);
    g_WindowFrame.frameHeight = 1600;  // now taller: bars above and below
    Window_GetApplicationRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 200);
    EXPECT_EQ(x2, 1920);
    EXPECT_EQ(y2, 1400);
    g_WindowFrame.keepAspect = false;
    Window_GetApplicationRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 1920);
}

TEST_F(WindowMapping, ScaledViewMapsBothWays) {
    View(0, 0, 0, 640, 480, 100, 50, 320, 240);
    int rx = 0, ry = 0;
    Window_WindowToView(0, 200, 100, &rx, &ry);
    EXPECT_EQ(rx, 200);
    EXPECT_EQ(ry, 100);
    int wx, wy;
    Window_ViewToWindow(0, 200, 100, &wx, &wy);
    EXPECT_EQ(wx, 200);
    EXPECT_EQ(wy, 100);
    // An entry not in use leaves the outputs as they were.
    rx = ry = -9;
    Window_WindowToView(3, 10, 10, &rx, &ry);
    EXPECT_EQ(rx, -9);
    Window_ViewToWindow(3, 10.6f, 2.5f, &wx, &wy);
    EXPECT_EQ(wx, 11);
    EXPECT_EQ(wy, 2);  // ties to even
}

TEST_F(WindowMapping, RotatedViewTurnsAboutItsCentre) {
    View(0, 0, 0, 480, 480, 100, 100, 480, 480, 90);
    int rx, ry;
    Window_WindowToView(0, 480, 0, &rx, &ry);  // the port's top-right corner...
    EXPECT_EQ(rx, 580);                        // ...shows the view's bottom-right
    EXPECT_EQ(ry, 580);
    // The same rotation brings a room point back into port space.
    int wx, wy;
    Window_ViewToWindow(0, 580, 580, &wx, &wy);
    EXPECT_EQ(wx, 480);
    EXPECT_EQ(wy, 0);
}

TEST_F(WindowMapping, TheHigherViewWinsTheMouse) {
    View(0, 0, 0, 640, 480, 0, 0, 640, 480);
    View(1, 0, 0, 320, 240, 1000, 700, 320, 240);
    EXPECT_EQ(Window_FindViewAt(100, 100), 1);
    int rx, ry;
    Window_WindowToRoom(100, 100, &rx, &ry);
    EXPECT_EQ(rx, 1100);
    EXPECT_EQ(ry, 800);
    EXPECT_EQ(Window_FindViewAt(400, 300), 0);
    Window_WindowToRoom(400, 300, &rx, &ry);
    EXPECT_EQ(rx, 400);
    EXPECT_EQ(ry, 300);
}

TEST_F(WindowMapping, ViewsIntoSurfacesNeverTakeTheMouse) {
    View(0, 0, 0, 640, 480, 0, 0, 640, 480);
    View(2, 0, 0, 640, 480, 500, 500, 640, 480, 0, 3);
    EXPECT_EQ(Window_FindViewAt(10, 10), 0);
    g_room.viewVisible[0] = false;
    EXPECT_EQ(Window_FindViewAt(10, 10), -1);
    // With no eligible view the room is stretched over the window.
    int rx, ry;
    Window_WindowToRoom(320, 240, &rx, &ry);
    EXPECT_EQ(rx, 640);
    EXPECT_EQ(ry, 480);
}

TEST_F(WindowMapping, PointerDevicesMapThroughTheViews) {
    View(0, 0, 0, 640, 480, 40, 30, 320, 240);
    IO_DeviceX[0] = 320;
    IO_DeviceY[0] = 240;
    EXPECT_EQ(Input_MouseRoomX(0), 200);
    EXPECT_EQ(Input_MouseRoomY(0), 150);
    EXPECT_EQ(Window_ViewMouseX(0), 200);
    int x = 1, y = 1;
    Input_DeviceToRoom(10, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Without a room the window pixels come back unchanged.
    g_hasRoom = false;
    EXPECT_EQ(Input_MouseRoomX(0), 320);
    EXPECT_EQ(Input_MouseRoomY(0), 240);
    EXPECT_EQ(Window_FindViewAt(1, 1), -1);
}

TEST_F(WindowMapping, MappingCountFollowsTheEntriesInUse) {
    View(0, 0, 0, 1, 1, 0, 0, 1, 1);
    View(0, 0, 0, 1, 1, 0, 0, 1, 1);
    View(31, 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(Window_ViewMappingCount(), 2);
    Window_ClearViewMapping(0);
    Window_ClearViewMapping(0);
    Window_ClearViewMapping(40);
    EXPECT_EQ(Window_ViewMappingCount(), 1);
}

TEST(WindowState, CursorColourAndSizeRequests) {
    Window_SetCursor(5);
    EXPECT_EQ(Window_GetCursor(), 5);
    Window_SetCursor(-20);
    EXPECT_EQ(Window_GetCursor(), -20);
    Window_SetColour(0x123456);
    EXPECT_EQ(Window_GetColour(), 0x123456u);
    // Sizes that are not positive are ignored: the request stays as it was.
    const int before = Window_GetRequestedWidth();
    Window_SetClientSize(0, 100);
    Window_SetClientSize(-5, -5);
    EXPECT_EQ(Window_GetRequestedWidth(), before);
    Window_SetFullscreen(true);
    Window_SetClientSize(800, 600);
    EXPECT_EQ(Window_GetRequestedWidth(), 800);
    Window_SetFullscreen(false);
}

}  // namespace

#include "IO/Window_Main.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

// A window size asked by the game reaches the device through the frame
// loop's countdown: the size is applied while it runs, and the device is
// reset once, for the new back buffer, when it ends.
TEST_F(NullGraphicsTest, AWindowSizeRequestResetsTheDeviceWhenTheCountdownEnds) {
    g_WindowResetCountdown = 0;
    Window_SetClientSize(800, 600);
    ASSERT_EQ(g_WindowResetCountdown, 10);
    for (int frame = 0; frame < 9; ++frame) Window_RunPendingDisplayChange();
    EXPECT_EQ(dev->CountOps(NULLOP_RESET), 0);
    EXPECT_EQ(g_WindowResetCountdown, 1);
    Window_RunPendingDisplayChange();
    EXPECT_EQ(dev->CountOps(NULLOP_RESET), 1);
    EXPECT_EQ(g_WindowResetCountdown, 0);
    EXPECT_EQ(g_Display.backBufferWidth, 800);
    EXPECT_EQ(g_Display.backBufferHeight, 600);
    Window_RunPendingDisplayChange();  // nothing more is pending
    EXPECT_EQ(dev->CountOps(NULLOP_RESET), 1);
}

}  // namespace
