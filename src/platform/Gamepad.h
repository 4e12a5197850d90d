#pragma once
// Game controllers and joysticks on SDL2. Devices that SDL knows as game
// controllers read in the standard pad's shape (the engine's first four
// pad slots); every other joystick reads in the shape of a generic
// joystick state (the engine's further slots and the legacy joystick
// functions).

#include <cstdint>

// Standard pad's button word bits.
enum : uint16_t {
    PAD_DPAD_UP = 0x0001, PAD_DPAD_DOWN = 0x0002, PAD_DPAD_LEFT = 0x0004,
    PAD_DPAD_RIGHT = 0x0008, PAD_START = 0x0010, PAD_BACK = 0x0020,
    PAD_LEFT_THUMB = 0x0040, PAD_RIGHT_THUMB = 0x0080, PAD_LEFT_SHOULDER = 0x0100,
    PAD_RIGHT_SHOULDER = 0x0200, PAD_A = 0x1000, PAD_B = 0x2000, PAD_X = 0x4000,
    PAD_Y = 0x8000,
};

// A standard pad's state: triggers 0..255, sticks -32768..32767 with y up.
struct PlatformPadState {
    uint16_t buttons;
    uint8_t leftTrigger, rightTrigger;
    int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

// A generic joystick's state: axes -1000..1000 (x, y, z, rotation x, y, z,
// two sliders, then the device's further axes in its own order, where a
// joystick state of the Windows kind holds velocities, accelerations and
// forces), hats in hundredths of a degree clockwise from up (0xFFFFFFFF
// centred), and up to 128 buttons (0x80 while held).
constexpr int PLATFORM_JOY_AXES = 32;
struct PlatformJoyState {
    int32_t axes[PLATFORM_JOY_AXES];
    uint32_t pov[4];
    uint8_t buttons[128];
};

// The kind of a standard pad, as its maker reports it.
enum PlatformPadKind {
    PAD_KIND_UNKNOWN = 0, PAD_KIND_GAMEPAD, PAD_KIND_WHEEL, PAD_KIND_ARCADE_STICK,
    PAD_KIND_FLIGHT_STICK, PAD_KIND_DANCE_PAD, PAD_KIND_GUITAR, PAD_KIND_DRUM_KIT,
};

struct PlatformDeviceInfo {
    int id;               // stable while the device stays attached
    bool isController;    // reads as a standard pad
    // The platform names it an Xbox controller (the pads the standard
    // interface serves on Windows), whatever it reads as.
    bool xboxController;
    char name[128];       // product name, UTF-8
    uint16_t vendor, product;  // USB ids, 0 when unknown
    int kind;             // PlatformPadKind (standard pads)
    int buttonCount;      // generic joysticks
    int axisCount;
    int hatCount;
};

bool PlatformPad_Init();
void PlatformPad_Shutdown();
// Opens every attached device that is not yet open and closes those that
// left; lists the open devices (at most max) and returns their count.
int PlatformPad_Scan(PlatformDeviceInfo* out, int max);
bool PlatformPad_ReadController(int id, PlatformPadState* state);
bool PlatformPad_ReadJoystick(int id, PlatformJoyState* state);
// Motor speeds 0..65535 of a standard pad or a plain joystick that has
// motors; sent only when they change.
void PlatformPad_SetRumble(int id, uint16_t left, uint16_t right);
