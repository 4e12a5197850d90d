// The window and display built-ins against the real window under the test
// display, with the null device drawing for it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Option/Option_Main.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "platform/GraphicsWindow.h"
#include "platform/Window.h"

namespace {

class WindowBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are global and the tests change them, so they go back to their defaults
        // before the window is created.
        g_WindowSettings = WindowSettings{};
        Option_InitDefaults();
        Window_Create(320, 240);
        ASSERT_TRUE(Window_Exists()) << SDL_GetError();
        PlatformWindow_Show();
        Pump();
        // The backend, its log setting and the SDL window are all in place before Graphics_Init,
        // after which the device can be fetched.
        Gfx_SetBackend(GFXBACKEND_NULL);
        NullDevice_Config() = NullDeviceConfig{};
        NullDevice_Config().keepLog = true;
        window.sdl = Platform_GetSDLWindow();
        ASSERT_TRUE(Graphics_Init(&window, 320, 240, 0));
        dev = NullDevice_Current();
        GraphicsBuiltins_EnsureRegistered();
        // A countdown left from earlier would start a display change in the middle of a test.
        g_WindowResetCountdown = 0;
    }
    void TearDown() override {
        // The graphics go first, while the window they draw for still exists; SDL's video is
        // closed last.
        Graphics_Shutdown();
        Window_SetFullscreen(false);
        g_WindowResetCountdown = 0;
        IO_Shutdown();
        Platform_QuitVideo();
    }
    static void Pump() {
        // Window events arrive with a delay, so five rounds with pauses of 10 ms give the display
        // time to answer.
        for (int i = 0; i < 5; ++i) {
            Win32_ProcessMessages();
            SDL_Delay(10);
        }
    }
    // The frame loop's display step, once a frame, until nothing is pending.
    static void RunFrames() {
        // A fixed number of frames, not a wait on the countdown, so a change that does not settle
        // fails a test and cannot hang it.
        for (int frame = 0; frame < 12; ++frame) {
            Window_RunPendingDisplayChange();
            Win32_ProcessMessages();
        }
        Pump();
    }

    // Graphics_Init gets a pointer to this, so it has to live until TearDown has shut the graphics
    // down.
    GraphicsWindow window{};
    NullDevice* dev = nullptr;
};

TEST_F(WindowBuiltins, ASizeTakesEffectAtTheFramesAfter) {
    ASSERT_EQ(CallAs(nullptr, "window_get_width").Real(), 320);
    CallAs(nullptr, "window_set_size", {400, 300});
    EXPECT_EQ(CallAs(nullptr, "window_get_width").Real(), 320);  // deferred
    RunFrames();
    EXPECT_EQ(CallAs(nullptr, "window_get_width").Real(), 400);
    EXPECT_EQ(CallAs(nullptr, "window_get_height").Real(), 300);
}

// A mode the display does not have is refused, and the device is reset all the same.
TEST_F(WindowBuiltins, ARefusedDisplayModeAnswersZeroAndResetsTheDevice) {
    ASSERT_NE(dev, nullptr);
    // Only the difference is checked, as setting up may already have logged resets.
    int resets = dev->CountOps(NULLOP_RESET);
    EXPECT_EQ(CallAs(nullptr, "display_set_size", {12345, 77}).Real(), 0);
    EXPECT_EQ(dev->CountOps(NULLOP_RESET), resets + 1);
    EXPECT_EQ(CallAs(nullptr, "display_test_all", {12345, 77, 60, 32}).Real(), 0);
    EXPECT_EQ(dev->CountOps(NULLOP_RESET), resets + 1);  // a test changes nothing
}

TEST_F(WindowBuiltins, CaptionColourAndCursor) {
    // The caption holds a character of three UTF-8 bytes, which must reach both the stored caption
    // and SDL's title unchanged.
    CallAs(nullptr, "window_set_caption", {"Gorvath \xE2\x80\x94 test"});
    EXPECT_EQ(CallAs(nullptr, "window_get_caption").Text(), "Gorvath \xE2\x80\x94 test");
    EXPECT_STREQ(SDL_GetWindowTitle(Platform_GetSDLWindow()), "Gorvath \xE2\x80\x94 test");
    Window_SetCaption("direct");
    EXPECT_EQ(CallAs(nullptr, "window_get_caption").Text(), "direct");
    // Only the low 24 bits are kept, so the top byte 0x10 is gone when the colour is read.
    CallAs(nullptr, "window_set_color", {0x10FF2030});
    EXPECT_EQ(CallAs(nullptr, "window_get_colour").Real(), 0xFF2030);
    CallAs(nullptr, "window_set_cursor", {-3});
    EXPECT_EQ(CallAs(nullptr, "window_get_cursor").Real(), -3);
    CallAs(nullptr, "window_set_cursor", {0});
}

TEST_F(WindowBuiltins, FullScreenWaitsForTheNextFrame) {
    CallAs(nullptr, "window_set_fullscreen", {1});
    EXPECT_EQ(CallAs(nullptr, "window_get_fullscreen").Real(), 1);
    // The getter already reports the requested mode, while the countdown of 1 marks the change
    // itself as still to come. No frame is run before the request is taken back.
    EXPECT_EQ(g_WindowResetCountdown, 1);
    CallAs(nullptr, "window_set_fullscreen", {0});
    EXPECT_EQ(CallAs(nullptr, "window_get_fullscreen").Real(), 0);
}

}  // namespace
