/*
 * Exercises the gamepad code at two levels: the pad class and the constant mapping get plain
 * arrays and numbers, while the hot-plug tests attach SDL virtual joysticks and look at the slot
 * they land in. There, data goes from the virtual device through Step(), which handles messages
 * and then updates input, into the pad objects that Gamepad_Get returns. Connection changes arrive
 * in g_posted through a poster installed by the fixture. Standard pads use slots 0 to 3 and other
 * joysticks 4 to 11, so a button or axis constant has to be mapped with the slot it is read from.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IO/Gamepad_Class.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Option/Option_Main.h"
#include "platform/Gamepad.h"
#include "platform/Window.h"

namespace {

// Numbers a script would pass. They mean nothing to a pad until mapped, and one constant gives
// different indices per slot kind: gp_face1 is button 12 in slot 0 but button 0 in slot 5.
constexpr int gp_face1 = 32769, gp_shoulderlb = 32775, gp_padu = 32781, gp_padd = 32782,
              gp_padl = 32783, gp_padr = 32784, gp_axislh = 32785, gp_axislv = 32786;

// What lies beyond the dead zone is stretched back to the full range and keeps its sign: with 0.2,
// an axis at 0.6 reads (0.6 - 0.2) / (1 - 0.2) = 0.5, while 0.1 lies inside and reads 0.
TEST(GamepadClass, DeadZoneRescalesAxes) {
    CGamepadClass pad(16, 4);
    float buttons[16] = {}, axes[4] = {0.6f, 0.1f, -0.6f, 1.0f};
    pad.SetState(buttons, axes);
    pad.axisDeadzone = 0.2f;
    EXPECT_FLOAT_EQ(pad.AxisValue(0), 0.5f);
    EXPECT_FLOAT_EQ(pad.AxisValue(1), 0.0f);
    EXPECT_FLOAT_EQ(pad.AxisValue(2), -0.5f);
    // The flag is or-ed into the axis index, so this reads axis 0 with its sign turned.
    EXPECT_FLOAT_EQ(pad.AxisValue(0 | GAMEPAD_NEGATE), -0.5f);
    // The pad has four axes; an index past them reads 0.
    EXPECT_FLOAT_EQ(pad.AxisValue(7), 0.0f);
    pad.axisDeadzone = 0.0f;
    EXPECT_FLOAT_EQ(pad.AxisValue(0), 0.6f);
    // A dead zone of 1 would make the divisor 1 - 1 zero. Full deflection must still read 1 and
    // anything less 0.
    pad.axisDeadzone = 1.0f;
    EXPECT_FLOAT_EQ(pad.AxisValue(3), 1.0f);
    EXPECT_FLOAT_EQ(pad.AxisValue(2), 0.0f);
}

// Pressed and released compare the last two states set, so setting the same array twice ends the
// press while the button stays down.
TEST(GamepadClass, PressAndReleaseAreEdgesOfTheThreshold) {
    CGamepadClass pad(16, 4);
    float off[16] = {}, on[16] = {}, axes[4] = {};
    on[12] = 1.0f;
    on[10] = 128 / 256.0f;  // a half-pulled trigger
    pad.SetState(on, axes);
    EXPECT_TRUE(pad.ButtonDown(12));
    EXPECT_TRUE(pad.ButtonPressed(12));
    EXPECT_TRUE(pad.ButtonDown(10));
    pad.SetState(on, axes);
    EXPECT_FALSE(pad.ButtonPressed(12));
    pad.SetState(off, axes);
    EXPECT_TRUE(pad.ButtonReleased(12));
    // The threshold itself counts as down: 128 / 256 is exactly the default 0.5 and passed above,
    // while 127 / 256 = 0.496 falls just short.
    on[10] = 127 / 256.0f;
    pad.SetState(on, axes);
    EXPECT_FALSE(pad.ButtonDown(10));
    EXPECT_FALSE(pad.ButtonDown(-1));
    EXPECT_FALSE(pad.ButtonDown(16));
    EXPECT_FLOAT_EQ(pad.ButtonValue(99), 0.0f);
    // Strengths are clamped to 0..1 when set, not refused.
    pad.SetVibration(1.5f, -2.0f);
    EXPECT_FLOAT_EQ(pad.vibrationLeft, 1.0f);
    EXPECT_FLOAT_EQ(pad.vibrationRight, 0.0f);
}

TEST(GamepadClass, HatDiagonalHoldsBothDirections) {
    // A generic joystick's hat up-right: axes 32 (sin) and 33 (cos) at 0.707.
    CGamepadClass pad(128, 40);
    std::vector<float> buttons(128, 0.0f), axes(40, 0.0f);
    axes[32] = axes[33] = 0.70710677f;
    pad.SetState(buttons.data(), axes.data());
    // In a generic slot the pad directions map to codes that name a hat axis, so ButtonDown finds
    // them in axes 32 and 33 although the buttons array is all zero.
    const int slot = 4;
    EXPECT_TRUE(pad.ButtonDown(Gamepad_MapButton(slot, gp_padu)));
    EXPECT_TRUE(pad.ButtonDown(Gamepad_MapButton(slot, gp_padr)));
    // Down and left are the negative halves of the same two axes, so a positive 0.707 must not
    // trigger them.
    EXPECT_FALSE(pad.ButtonDown(Gamepad_MapButton(slot, gp_padd)));
    EXPECT_FALSE(pad.ButtonDown(Gamepad_MapButton(slot, gp_padl)));
    EXPECT_NEAR(pad.ButtonValue(Gamepad_MapButton(slot, gp_padu)), 0.707, 0.001);
}

TEST(GamepadMap, ConstantsMapPerSlotKind) {
    EXPECT_EQ(Gamepad_MapButton(0, gp_face1), 12);
    EXPECT_EQ(Gamepad_MapButton(0, gp_padd), 1);
    EXPECT_EQ(Gamepad_MapButton(5, gp_face1), 0);
    // The low byte 0x20 is 32, the hat's sideways axis; the higher bits set the code apart from a
    // plain button index.
    EXPECT_EQ(Gamepad_MapButton(5, gp_padl), 0x3020);
    // Numbers below the constants are taken as raw button indices and pass through; one beyond
    // them, such as 40000, gives 0.
    EXPECT_EQ(Gamepad_MapButton(0, 7), 7);
    EXPECT_EQ(Gamepad_MapButton(0, 40000), 0);
    EXPECT_EQ(Gamepad_MapAxis(0, gp_axislv), 0x8001);
    EXPECT_EQ(Gamepad_MapAxis(6, gp_axislv), 1);
    // The fourth axis constant (32785 + 3) lands on axis 5, so the generic mapping is no simple
    // offset from the first constant.
    EXPECT_EQ(Gamepad_MapAxis(6, 32788), 5);
    EXPECT_EQ(Gamepad_MapAxis(0, gp_axislh), 0);
}

struct Posted {
    std::string type;
    int pad;
};
// Events in the order they were posted. It lives outside the fixture so that the poster lambda can
// reach it without a capture, and outlasts a test, so SetUp clears it.
std::vector<Posted> g_posted;

// Pads plugged in and out while the window runs: SDL's virtual devices
// stand in for the hardware.
class GamepadHotPlug : public ::testing::Test {
protected:
    void SetUp() override {
        g_posted.clear();
        // Installed ahead of IO_Init so that an event raised during start-up would be recorded
        // too.
        Gamepad_SetEventPoster([](const char* type, int pad) { g_posted.push_back({type, pad}); });
        Gamepad_SetNoDirectInput(false);
        Option_InitDefaults();
        Gamepad_LoadLibrary();
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(Gamepad_IsSupported()) << SDL_GetError();
        g_WindowSettings = WindowSettings{};
        Window_Create(320, 240);
        ASSERT_TRUE(Window_Exists());
        IO_Init();
    }
    void TearDown() override {
        for (int id : attached_) SDL_JoystickDetachVirtual(id);
        IO_Shutdown();
        Platform_QuitVideo();
        Gamepad_SetEventPoster(nullptr);
    }
    // Attaches a virtual device; returns its device index. `motors` gets
    // what its motors are told, when given.
    struct Motors {
        // Strengths as SDL hands them over, 0 to 65535. The call count tells a repeated send from
        // a value that merely stayed the same.
        Uint16 left = 0, right = 0;
        int calls = 0;
    };
    int Attach(SDL_JoystickType type, int axes, int buttons, int hats, Uint16 vendor = 0, Uint16 product = 0,
               Motors* motors = nullptr) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.nhats = static_cast<Uint16>(hats);
        desc.vendor_id = vendor;
        desc.product_id = product;
        // The names differ so that tests can see where a description comes from: a generic slot
        // repeats "Test Stick", a standard one has a fixed text instead of "Test Pad".
        desc.name = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? "Test Pad" : "Test Stick";
        if (motors != nullptr) {
            desc.userdata = motors;
            // SDL passes userdata back as the first argument; the lambda has to be captureless to
            // fit the C function pointer, and 0 reports success.
            desc.Rumble = [](void* data, Uint16 left, Uint16 right) {
                auto* m = static_cast<Motors*>(data);
                m->left = left;
                m->right = right;
                ++m->calls;
                return 0;
            };
        }
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        attached_.push_back(index);
        return index;
    }
    // SDL_JoystickFromInstanceID finds only joysticks that are already open, so call this after
    // the Step() in which the engine took the device. Nothing is opened here, so the caller has
    // nothing to close.
    SDL_Joystick* Handle(int index) {
        SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        EXPECT_NE(j, nullptr);
        return j;
    }
    // One input step: messages are handled first so that the update works on what they brought.
    static void Step() {
        Win32_ProcessMessages();
        IO_Update();
    }
    // Devices for TearDown to detach. A test that detaches its device itself must clear this list,
    // or the index would be detached a second time.
    std::vector<int> attached_;
};

TEST_F(GamepadHotPlug, EmptySlotsReadDisconnected) {
    EXPECT_EQ(Gamepad_GetCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // An empty slot still has a pad object; only an index past the last slot gives null.
        ASSERT_NE(Gamepad_Get(i), nullptr);
        EXPECT_FALSE(Gamepad_Get(i)->connected);
    }
    EXPECT_EQ(Gamepad_Get(12), nullptr);
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(GamepadHotPlug, StandardPadArrivesReadsAndLeaves) {
    // With SDL's own controller axis and button counts, the SDL_CONTROLLER_* values can serve
    // directly as the virtual device's indices below.
    int index = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                       SDL_CONTROLLER_BUTTON_MAX, 0);
    Step();
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, "gamepad discovered");
    EXPECT_EQ(g_posted[0].pad, 0);
    CGamepadClass* pad = Gamepad_Get(0);
    ASSERT_TRUE(pad->connected);
    EXPECT_STREQ(pad->description, "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    for (int i = 4; i < 12; ++i) EXPECT_FALSE(Gamepad_Get(i)->connected) << "slot " << i;

    // The state is the device's own, read at the step.
    SDL_Joystick* j = Handle(index);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pushed down
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Step();
    EXPECT_TRUE(pad->ButtonPressed(Gamepad_MapButton(0, gp_face1)));
    EXPECT_GT(pad->AxisValue(Gamepad_MapAxis(0, gp_axislv)), 0.99f);
    // A fully pulled trigger reads about 255 / 256 = 0.996, not 1.
    EXPECT_NEAR(pad->ButtonValue(Gamepad_MapButton(0, gp_shoulderlb)), 0.996f, 0.001f);

    // Posts the discovery again for the pad already connected, with no device change and nothing
    // for the empty slots.
    Gamepad_RaiseDiscoveredEvents();
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[1].type, "gamepad discovered");

    SDL_JoystickDetachVirtual(index);
    attached_.clear();
    Step();
    ASSERT_EQ(g_posted.size(), 3u);
    EXPECT_EQ(g_posted[2].type, "gamepad lost");
    EXPECT_EQ(g_posted[2].pad, 0);
    // The pointer taken before the loss is still good: the slot keeps its object and only its
    // contents are emptied.
    EXPECT_FALSE(pad->connected);
    EXPECT_STREQ(pad->description, "");
    EXPECT_FLOAT_EQ(pad->AxisValue(Gamepad_MapAxis(0, gp_axislh)), 0.0f);
}

TEST_F(GamepadHotPlug, OtherJoysticksTakeTheGenericSlots) {
    int index = Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 10, 1);
    Step();
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].pad, 4);
    CGamepadClass* pad = Gamepad_Get(4);
    ASSERT_TRUE(pad->connected);
    EXPECT_STREQ(pad->description, "Test Stick");
    // A generic pad has a fixed size whatever the device offers; this one has 10 buttons.
    EXPECT_EQ(pad->buttonCount, 128);
    EXPECT_FALSE(Gamepad_Get(0)->connected);

    SDL_Joystick* j = Handle(index);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHTUP);
    SDL_JoystickSetVirtualButton(j, 9, 1);
    SDL_JoystickSetVirtualAxis(j, 0, -32768);
    Step();
    EXPECT_TRUE(pad->ButtonDown(Gamepad_MapButton(4, gp_padu)));
    EXPECT_TRUE(pad->ButtonDown(Gamepad_MapButton(4, gp_padr)));
    EXPECT_TRUE(pad->ButtonPressed(9));
    EXPECT_FLOAT_EQ(pad->AxisValue(0), -1.0f);

    // The legacy joystick functions see it as system joystick 1.
    JoystickInfo info;
    ASSERT_TRUE(Joystick_Query(1, &info));
    // Hundredths of a degree clockwise from up: right-up is 45 degrees, so 4500.
    EXPECT_EQ(info.pov, 4500u);
    EXPECT_EQ(info.buttonBits, 1u << 9);
    // This scale is unsigned, so the stick's far end at -32768 must land in its low part; 20000 is
    // a loose bound.
    EXPECT_LT(info.x, 20000u);
    EXPECT_FALSE(Joystick_Query(2, &info));

    SDL_JoystickDetachVirtual(index);
    attached_.clear();
    Step();
    EXPECT_FALSE(pad->connected);
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[1].type, "gamepad lost");
    EXPECT_EQ(g_posted[1].pad, 4);
}

// A joystick of more than eight axes: the further ones fill the pad's
// axes 8 on, which a state of the Windows kind gives to velocities,
// accelerations and forces.
TEST_F(GamepadHotPlug, AJoysticksFurtherAxesFollowItsFirstEight) {
    int index = Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 12, 4, 0);
    Step();
    CGamepadClass* pad = Gamepad_Get(4);
    ASSERT_TRUE(pad->connected);
    SDL_Joystick* j = Handle(index);
    // Axes 7 and 8 sit on either side of the boundary after the first eight, and 11 is the
    // device's last.
    SDL_JoystickSetVirtualAxis(j, 7, 32767);
    SDL_JoystickSetVirtualAxis(j, 8, 32767);
    SDL_JoystickSetVirtualAxis(j, 11, -32768);
    Step();
    EXPECT_FLOAT_EQ(pad->AxisValue(7), 1.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(8), 1.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(11), -1.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(12), 0.0f);  // the device has none
    EXPECT_EQ(pad->axisCount, 40);
}

// The pad's vibration reaches a plain joystick's motors, as a standard
// pad's does, and is sent again only when it changes.
TEST_F(GamepadHotPlug, APlainJoysticksMotorsTakeThePadsVibration) {
    Motors motors;
    Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 4, 0, 0x1234, 0x5678, &motors);
    Step();
    CGamepadClass* pad = Gamepad_Get(4);
    ASSERT_TRUE(pad->connected);
    pad->SetVibration(0.5f, 1.0f);
    Step();
    // Half of 65535 is 32767.5, and the fraction is dropped.
    EXPECT_EQ(motors.left, 32767);
    EXPECT_EQ(motors.right, 65535);
    const int calls = motors.calls;
    Step();
    EXPECT_EQ(motors.calls, calls);
    // Zero is a change as well, so it has to be sent for the motors to stop.
    pad->SetVibration(0.0f, 0.0f);
    Step();
    EXPECT_EQ(motors.left, 0);
    EXPECT_EQ(motors.right, 0);
}

// An Xbox 360 pad is the standard interface's: whatever it reads as, it
// never takes a generic slot.
TEST_F(GamepadHotPlug, AnXbox360PadNeverTakesAGenericSlot) {
    // Presented as a flight stick, so only the vendor and product numbers can keep it out of the
    // generic slots.
    Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 6, 11, 1, 0x045E, 0x028E);
    Step();
    for (int i = 4; i < 12; ++i) EXPECT_FALSE(Gamepad_Get(i)->connected) << "slot " << i;
    for (const Posted& p : g_posted) EXPECT_LT(p.pad, 4) << p.type;
    PlatformDeviceInfo info{};
    info.vendor = 0x28DE;
    info.product = 0x11FF;
    EXPECT_TRUE(Gamepad_DIIsXInputDevice(info));  // the Steam pad's stand-in
    // Same vendor, other product: the vendor alone does not decide. The flag set below does, even
    // for this product.
    info.product = 0x1142;
    EXPECT_FALSE(Gamepad_DIIsXInputDevice(info));
    info.xboxController = true;
    EXPECT_TRUE(Gamepad_DIIsXInputDevice(info));
}

TEST_F(GamepadHotPlug, WithoutGenericJoysticksThereAreFourSlots) {
    // SetUp has already started input with twelve slots, so it is shut down and the pads are set
    // up again; the switch must be set before Gamepad_Init.
    IO_Shutdown();
    Gamepad_SetNoDirectInput(true);
    Gamepad_Init();
    EXPECT_EQ(Gamepad_GetCount(), 4);
    Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 2, 0);
    Step();
    EXPECT_TRUE(g_posted.empty());
    // The switch is global and TearDown leaves it alone; tests that expect twelve slots would
    // otherwise find four.
    Gamepad_SetNoDirectInput(false);
}

}  // namespace
