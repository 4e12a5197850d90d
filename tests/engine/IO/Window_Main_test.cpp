/*
 * Pushes events into SDL's queue for a real window and checks what the input tables, the window
 * settings and the hooks hold afterwards. A test queues its events first and then runs a frame,
 * which pumps the queue and next takes the gathered input over into the tables the IO_ getters
 * read. The hooks bump file-level counters, which the fixture zeroes before a test body runs.
 * Window settings and options are globals too, so the fixture resets them before it creates the
 * window. One test needs no window and checks size arithmetic from a table.
 */
#include "IO/Window_Main.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "Option/Option_Main.h"
#include "platform/Window.h"
#include "support/PushedInput.h"

namespace {

using pushed::Key;
using pushed::Mouse;
using pushed::Text;
using pushed::WindowEvent;

int g_quits, g_pauses, g_ends;

// The real window under the test display, driven by events pushed into
// SDL's queue, pumped and taken over as the main loop and the step do.
class WindowMain : public ::testing::Test {
protected:
    // Settings, options and hooks are in place before Window_Create, so the new window starts from
    // them; the caption test relies on displayName having been set by then.
    void SetUp() override {
        g_quits = g_pauses = g_ends = 0;
        g_WindowSettings = WindowSettings{};
        Option_InitDefaults();
        g_WindowSettings.displayName = "Gorvath";
        WindowHooks hooks;
        hooks.onQuit = [] { ++g_quits; };
        hooks.onPause = [] { ++g_pauses; };
        hooks.requestEnd = [] { ++g_ends; };
        Window_SetHooks(hooks);
        Window_Create(640, 480);
        ASSERT_TRUE(Window_Exists()) << SDL_GetError();
        PlatformWindow_Show();
        // Let the window's own first messages (shown, size, focus) go by.
        for (int i = 0; i < 5; ++i) {
            Win32_ProcessMessages();
            SDL_Delay(10);
        }
        // Starting up can leave input, a quit or counted pauses behind. They are cleared after the
        // pumping above, so a test body counts from zero.
        pushed::StartInput();
        Win32_ResetQuit();
        g_quits = g_pauses = 0;
    }
    void TearDown() override {
        IO_Shutdown();
        Window_SetFullscreen(false);
        Platform_QuitVideo();
    }

    // The pump has to come before the update: an event pushed before the call then shows as
    // pressed or released after it. A further call without new events drops those one-frame states
    // and keeps the held ones.
    static void Frame() {
        Win32_ProcessMessages();
        IO_Update();
    }
};

TEST_F(WindowMain, TheWindowIsAnOpenGLWindowWithAUtf8Caption) {
    SDL_Window* w = Platform_GetSDLWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Gorvath");
    // Characters of two and three UTF-8 bytes must come back byte for byte, both from SDL and from
    // the engine's own copy.
    const char* title = "Gorvath \xE2\x80\x94 \xC3\x9Cn\xC3\xAF";
    Window_ApplyCaption(title);
    EXPECT_STREQ(SDL_GetWindowTitle(w), title);
    EXPECT_STREQ(Window_GetCaption(), title);
    // A null caption is accepted and shows as an empty title.
    Window_ApplyCaption(nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "");
}

TEST_F(WindowMain, AltAndCtrlGiveThePlainAndTheSidedCode) {
    Key(SDL_SCANCODE_RALT, SDLK_RALT, true);
    Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
    Frame();
    // Right Alt sets 18 for either Alt and 165 for its side; left Ctrl sets 17 and 162. The
    // opposite sides, 164 and 163, must stay up.
    for (int vk : {18, 165, 17, 162}) EXPECT_TRUE(IO_GetKeyDown(vk)) << vk;
    EXPECT_FALSE(IO_GetKeyDown(164));
    EXPECT_FALSE(IO_GetKeyDown(163));
    // Ctrl went down last, and the last key holds its sided code 162, not the plain 17.
    EXPECT_EQ(IO_GetLastKey(), 162);
    Key(SDL_SCANCODE_RALT, SDLK_RALT, false);
    Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
    Frame();
    for (int vk : {18, 165, 17, 162}) {
        EXPECT_FALSE(IO_GetKeyDown(vk)) << vk;
        EXPECT_TRUE(IO_GetKeyReleased(vk)) << vk;
    }
}

TEST_F(WindowMain, ShiftComesFromMessagesAndItsSidesFromTheKeyState) {
    Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true);
    Frame();
    EXPECT_TRUE(IO_GetKeyDown(16));
    EXPECT_TRUE(IO_GetKeyDown(161));
    EXPECT_TRUE(IO_GetKeyPressed(161));
    EXPECT_FALSE(IO_GetKeyDown(160));
    // No event is pushed here. Shift stays down in the second frame, but its press belonged to the
    // first one alone.
    Frame();
    EXPECT_TRUE(IO_GetKeyDown(161));
    EXPECT_FALSE(IO_GetKeyPressed(161));
    Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false);
    Frame();
    EXPECT_FALSE(IO_GetKeyDown(161));
    EXPECT_TRUE(IO_GetKeyReleased(161));
}

TEST_F(WindowMain, LettersReachTheKeyTablesAndTheLastKey) {
    Key(SDL_SCANCODE_D, SDLK_d, true);
    Frame();
    EXPECT_TRUE(IO_GetKeyDown('D'));
    EXPECT_TRUE(IO_GetKeyPressed('D'));
    EXPECT_EQ(IO_GetLastKey(), 'D');
    EXPECT_EQ(IO_GetCurrentKey(), 'D');
    Key(SDL_SCANCODE_D, SDLK_d, true, true);  // auto-repeat
    Frame();
    // A repeat keeps the key down without counting as a new press.
    EXPECT_FALSE(IO_GetKeyPressed('D'));
    EXPECT_TRUE(IO_GetKeyDown('D'));
}

TEST_F(WindowMain, TypedTextArrivesAsCharactersWithControlKeys) {
    Text("h\xC3\xA9y");
    Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true);
    Text("\xF0\x9F\x98\x80");
    Frame();
    // Text and keys are handled in queue order: the backspace takes the y, since the last
    // character is not typed yet. The accented letter keeps both its bytes and the last character
    // all four.
    EXPECT_STREQ(IO_GetKeyboardString(), "h\xC3\xA9\xF0\x9F\x98\x80");
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    Frame();
    // Return is reported as character 13 but adds nothing to the keyboard string.
    EXPECT_EQ(IO_GetLastChar(), 13);
    EXPECT_STREQ(IO_GetKeyboardString(), "h\xC3\xA9\xF0\x9F\x98\x80");
}

TEST_F(WindowMain, MouseMovesPressesAndWheels) {
    Mouse(SDL_MOUSEMOTION, 120, 45);
    Mouse(SDL_MOUSEBUTTONDOWN, 120, 45, SDL_BUTTON_RIGHT);
    // For the wheel the two numbers are the scroll amounts, 1 meaning up. The position checks
    // below still find 120, 45, so they are not taken for a place.
    Mouse(SDL_MOUSEWHEEL, 0, 1);
    Frame();
    EXPECT_EQ(IO_GetDeviceRawX(0), 120);
    EXPECT_EQ(IO_GetDeviceRawY(0), 45);
    // The engine counts right as button 2, while SDL's own constant for it is 3; the numbers must
    // be translated on the way in.
    EXPECT_TRUE(IO_DeviceMouseButtonPressed(2, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    EXPECT_TRUE(IO_GetWheelUp(0));
    EXPECT_EQ(g_WindowCaptureCount, 1);
    // The release lies left of the window, at x = -7, and must still arrive, or the button would
    // stay held after a drag outside.
    Mouse(SDL_MOUSEBUTTONUP, -7, 45, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 2, SDL_BUTTON_LEFT);
    Frame();
    // A release and a press of different buttons in the same frame are both reported, for neither
    // overwrites the other.
    EXPECT_TRUE(IO_DeviceMouseButtonReleased(2, 0));
    EXPECT_TRUE(IO_DeviceMouseButtonPressed(1, 0));
    EXPECT_EQ(IO_PendingPointers[0].flags, 0x80000003u);
    EXPECT_FALSE(IO_GetWheelUp(0));
}

// Queues one touch event. SDL gives finger positions as fractions of the window, 0 to 1, not as
// pixels. The function has to return void because ASSERT_EQ leaves it with a plain return.
void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Device 0 is the mouse, so fingers start at 1. A finger takes the lowest free device when it
// lands and keeps it until it lifts: 77 gets 1, 78 gets 2, and 78 stays on 2 after 77 has gone.
TEST_F(WindowMain, FingersArePointerDevicesOneToNine) {
    Frame();
    for (int device = 1; device < IO_DEVICE_COUNT; ++device) EXPECT_FALSE(IO_DeviceMouseButtonDown(1, device));
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f);
    Frame();
    EXPECT_TRUE(IO_DeviceMouseButtonPressed(1, 1));
    EXPECT_TRUE(IO_DeviceMouseButtonDown(1, 2));
    // Fractions are scaled by the 640 x 480 window: 0.5 * 640 = 320, 0.25 * 480 = 120, and for the
    // second finger 0.25 * 640 = 160.
    EXPECT_EQ(IO_GetDeviceRawX(1), 320);
    EXPECT_EQ(IO_GetDeviceRawY(1), 120);
    EXPECT_EQ(IO_GetDeviceRawX(2), 160);
    Finger(SDL_FINGERMOTION, 78, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    Frame();
    EXPECT_TRUE(IO_DeviceMouseButtonReleased(1, 1));
    EXPECT_FALSE(IO_DeviceMouseButtonDown(1, 1));
    EXPECT_TRUE(IO_DeviceMouseButtonDown(1, 2));
    EXPECT_EQ(IO_GetDeviceRawX(2), 320);
    Finger(SDL_FINGERDOWN, 79, 0.1f, 0.1f);   // the freed device is taken again
    Finger(SDL_FINGERUP, 78, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(IO_DeviceMouseButtonDown(1, 1));
    EXPECT_FALSE(IO_DeviceMouseButtonDown(1, 2));
    // Lifts the last finger, so that no device is left taken when the test ends.
    Finger(SDL_FINGERUP, 79, 0.1f, 0.1f);
    Frame();
}

TEST_F(WindowMain, ClosingTheWindowEndsTheRunAndStopsThePump) {
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    Frame();  // the close posts the quit at the end of the queue
    Key(SDL_SCANCODE_K, SDLK_k, true);
    Win32_ProcessMessages();
    EXPECT_EQ(g_quits, 1);
    EXPECT_TRUE(Win32_QuitReceived());
    IO_Update();
    EXPECT_FALSE(IO_GetKeyDown('K'));  // still queued behind the quit
    // Win32_ResetQuit is not called in between: a quit ends one round of the pump, and the next
    // round goes on with what is left.
    Frame();
    EXPECT_TRUE(IO_GetKeyDown('K'));
}

TEST_F(WindowMain, AltF4ClosesTheWindowOrEndsAChildGame) {
    Key(SDL_SCANCODE_LALT, SDLK_LALT, true);
    Key(SDL_SCANCODE_F4, SDLK_F4, true);
    // Two frames are run because closing posts a quit behind the queued messages, and the hook
    // counts once that quit is pumped.
    Frame();
    Frame();
    EXPECT_EQ(g_quits, 1);
    EXPECT_EQ(g_ends, 0);
    // The F4 that closed the window does not reach the key tables.
    EXPECT_FALSE(IO_GetKeyDown(115));

    Win32_ResetQuit();
    g_WindowSettings.childGame = true;
    // Alt is still held from above. F4 has to go up and down again to make a fresh press. In a
    // child game it asks for the end through requestEnd, adds no quit and does reach the tables.
    Key(SDL_SCANCODE_F4, SDLK_F4, false);
    Key(SDL_SCANCODE_F4, SDLK_F4, true);
    Frame();
    Frame();
    EXPECT_EQ(g_quits, 1);
    EXPECT_EQ(g_ends, 1);
    EXPECT_TRUE(IO_GetKeyDown(115));
}

TEST_F(WindowMain, AltEnterSwitchesFullScreenWhenTheOptionAllows) {
    Key(SDL_SCANCODE_LALT, SDLK_LALT, true);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    Frame();
    EXPECT_TRUE(Window_GetFullscreen());
    // Switching the mode starts the reset countdown at 1, where a resize by the user starts it at
    // 10.
    EXPECT_EQ(g_WindowResetCountdown, 1);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true, true);  // repeat: no second switch
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    Frame();
    EXPECT_FALSE(Window_GetFullscreen());
    // With the option off, Alt+Enter is an ordinary key press: the mode stays as it is and Return,
    // 13, shows as down.
    g_Options.altEnterFullScreen = false;
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    Frame();
    EXPECT_FALSE(Window_GetFullscreen());
    EXPECT_TRUE(IO_GetKeyDown(13));
}

TEST_F(WindowMain, LosingTheFocusClearsInputAndRegistersAPause) {
    Key(SDL_SCANCODE_A, SDLK_a, true);
    Frame();
    ASSERT_TRUE(IO_GetKeyDown('A'));
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(IO_GetKeyDown('A'));
    EXPECT_FALSE(g_WindowFocus);
    EXPECT_EQ(g_pauses, 1);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(g_WindowFocus);
    // Regaining the focus must not register a second pause; the count stays at the one from the
    // loss.
    EXPECT_EQ(g_pauses, 1);
}

// What was queued for the window goes with it (its own focus-out on
// destruction too), so that a game started next in this process does not
// start paused or with keys held; a quit stays for the program.
TEST_F(WindowMain, ADestroyedWindowsMessagesGoWithItButAQuitStays) {
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Key(SDL_SCANCODE_A, SDLK_a, true);
    Window_Destroy();
    Frame();
    EXPECT_EQ(g_pauses, 0);
    EXPECT_FALSE(IO_GetKeyDown('A'));
    EXPECT_EQ(g_quits, 0);

    Window_Create(640, 480);
    // The quit is posted before the window goes, and must still be delivered by the next pump.
    Win32_PostQuit();
    Window_Destroy();
    Frame();
    EXPECT_EQ(g_quits, 1);
    EXPECT_EQ(g_pauses, 0);
}

TEST_F(WindowMain, FreezeWhileInactiveFollowsTheOption) {
    // SetUp put the options at their defaults, under which the window is not frozen; a change
    // below therefore comes from the option.
    EXPECT_FALSE(Window_IsFrozen());
    g_Options.freezeWhenInactive = true;
    // The test display gives the window no keyboard focus of its own.
    EXPECT_EQ(Window_IsFrozen(), !PlatformWindow_HasFocus());
}

// The fixture's pumping may already have used up the ignored first size message, so the window is
// created anew to make that message part of the test.
TEST_F(WindowMain, ResizesWaitTenFramesAndTheFirstIsIgnored) {
    // A fresh window ignores its first size message.
    Window_Create(640, 480);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 700, 500);
    Frame();
    EXPECT_FALSE(g_WindowResizePending);
    EXPECT_FALSE(Window_TakeResized());
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 510);
    Frame();
    EXPECT_TRUE(g_WindowResizePending);
    // The step's resize event comes once per change.
    EXPECT_TRUE(Window_TakeResized());
    EXPECT_FALSE(Window_TakeResized());
    EXPECT_EQ(g_WindowPendingWidth, 720);
    EXPECT_EQ(g_WindowPendingHeight, 510);
    // The new size is not applied at once but waits behind the countdown, with its width and
    // height held as pending.
    EXPECT_EQ(g_WindowResetCountdown, 10);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 510);
    Frame();
    // A width of 0 drops the whole pending size: both fields go to -1, although the height of 510
    // was usable.
    EXPECT_EQ(g_WindowPendingWidth, -1);
    EXPECT_EQ(g_WindowPendingHeight, -1);
}

TEST_F(WindowMain, NumLockIsTheEnginesOwnToggle) {
    bool before = Platform_GetNumLock();
    Key(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, true);
    Key(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, false);
    Frame();
    // Press and release come in the same frame and flip the state once, so the release does not
    // toggle. Comparing with the earlier value avoids assuming how the test machine starts.
    EXPECT_NE(Platform_GetNumLock(), before);
    EXPECT_TRUE(IO_GetKeyPressed(144));
    // The keypad follows it: without Num Lock keypad 8 is the up arrow.
    Platform_SetNumLock(false);
    Key(SDL_SCANCODE_KP_8, SDLK_KP_8, true);
    Frame();
    EXPECT_TRUE(IO_GetKeyDown(38));
}

TEST_F(WindowMain, DisplayReportsTwentyFourBitColourAsThirtyTwo) {
    int raw = PlatformDisplay_GetBitsPerPixel();
    ASSERT_GT(raw, 0);
    // A raw depth of 24 must read as 32; other depths pass through unchanged.
    EXPECT_EQ(Display_GetColourDepth(), raw == 24 ? 32 : raw);
    EXPECT_TRUE(Display_GetColourDepth() == 16 || Display_GetColourDepth() == 32);
    EXPECT_GT(Display_GetWidth(), 0);
    EXPECT_GT(Display_GetHeight(), 0);
    EXPECT_GT(Display_GetFrequency(), 0);
}

// Keeping the aspect, 960 x 600 on an 800 wide screen gives 600 * 800 / 960 = 500. On 800 x 520
// with 31 taken off, 489 rows remain, so the width becomes 489 * 960 / 600 = 782.4, cut to 782.
// Without the flag each side is limited by itself: 800 and 600 - 31 = 569. A game that already
// fits is not enlarged.
TEST(WindowFit, FitsTheGameSizeToTheScreen) {
    struct Case {
        int w, h, sw, sh;
        uint32_t flags;
        int fh, wantW, wantH;
    } cases[] = {
        {960, 600, 800, 600, INFO_KEEP_ASPECT, 0, 800, 500},
        {960, 600, 800, 600, INFO_KEEP_ASPECT, 31, 800, 500},
        {960, 600, 800, 520, INFO_KEEP_ASPECT, 31, 782, 489},
        {960, 600, 800, 600, 0, 31, 800, 569},
        {640, 480, 1280, 1024, INFO_KEEP_ASPECT, 31, 640, 480},
    };
    for (const Case& c : cases) {
        // The sizes are changed in place, so the call works on copies and the table row stays
        // const.
        int w = c.w, h = c.h;
        Window_FitClientSize(&w, &h, c.sw, c.sh, c.flags, c.fh);
        EXPECT_EQ(w, c.wantW) << c.sw << "x" << c.sh;
        EXPECT_EQ(h, c.wantH) << c.sw << "x" << c.sh;
    }
}

}  // namespace

#include "Platform/MemoryManager.h"

namespace {

TEST_F(WindowMain, VisibleRectsClipToTheMonitorWorkArea) {
    double* records = nullptr;
    int n = Window_GetVisibleRects(-100, 10, 300, 200, &records);
    ASSERT_GE(n, 1);
    ASSERT_NE(records, nullptr);
    // The test display is one 1280 x 1024 screen at the origin.
    EXPECT_EQ(records[0], 0);
    EXPECT_EQ(records[1], 10);
    EXPECT_EQ(records[2], 300);
    EXPECT_EQ(records[3], 200);
    EXPECT_EQ(records[4], 0);
    EXPECT_GT(records[6], 300);
    // The buffer belongs to the caller. It is freed before the next call puts a new one into the
    // same pointer.
    MemFree(records);
    n = Window_GetVisibleRects(5000, 5000, 5100, 5100, &records);
    // A rectangle off the screen still yields a record, with zeros for the visible part, so a
    // count of at least 1 does not mean that something shows.
    ASSERT_GE(n, 1);
    EXPECT_EQ(records[0], 0);
    EXPECT_EQ(records[2], 0);
    MemFree(records);
}

}  // namespace
