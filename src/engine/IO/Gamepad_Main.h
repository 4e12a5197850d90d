#pragma once
// The gamepad slots: 0..3 standard pads (the platform's game controllers,
// in arrival order), 4..11 generic joysticks (unless "-nodirectinput"),
// polled once per live step and announced to scripts when they arrive or
// leave. Also the two legacy system joysticks.

class CGamepadClass;
struct PlatformDeviceInfo;

constexpr int GAMEPAD_STANDARD_SLOTS = 4;
constexpr int GAMEPAD_GENERIC_PADS = 8;

// Settings read before Gamepad_Init: "-nodirectinput", and whether the
// game data flags the gamepad functions as used (bit value 4 of its
// function classifications; all bits are set for older game data).
void Gamepad_SetNoDirectInput(bool on);
bool Gamepad_NoDirectInput();
void Gamepad_SetFunctionsUsed(bool used);

// Whether the standard-pad interface is there (the gamepad built-ins' "supported").
bool Gamepad_IsSupported();
void Gamepad_LoadLibrary();  // done when the gamepad built-ins are registered
void Gamepad_WarnNoXInput();

void Gamepad_Init();      // at window creation
void Gamepad_Shutdown();  // from IO_Shutdown
void Gamepad_PollAll();   // every live step
void Gamepad_CheckXInput();
void Gamepad_DIRescan();
void Gamepad_RaiseDiscoveredEvents();  // on a game restart
// The window's device-change message.
void Gamepad_OnDeviceChange();

int Gamepad_GetCount();
void Gamepad_SetCount(int count);
CGamepadClass* Gamepad_Get(int slot);  // null outside the table or for an empty slot
int Gamepad_SlotOf(const CGamepadClass* pad);  // -1 when absent

// Whether a device is one the standard-pad interface serves (an Xbox
// controller): such a device never takes a generic slot.
bool Gamepad_DIIsXInputDevice(const PlatformDeviceInfo& device);

// Button and axis constants (gp_face1 ...) to the index of a slot's pad.
int Gamepad_MapButton(int slot, int button);
int Gamepad_MapAxis(int slot, int axis);

// How slot changes reach scripts: the system asynchronous event (kind 75)
// with "event_type" and "pad_index". The poster is the asynchronous event
// queue's; until one is set the events are dropped.
using GamepadEventPoster = void (*)(const char* eventType, int padIndex);
void Gamepad_SetEventPoster(GamepadEventPoster poster);
void Gamepad_PostEvent(const char* eventType, int padIndex);

// The legacy system joysticks 1 and 2 (the first two devices attached).
struct JoystickInfo {
    bool present;
    char name[128];
    int axes, buttons;
    bool hasPov;
    unsigned x, y, z, r, u, v;  // 0..65535, 32767 centred
    unsigned buttonBits;
    unsigned pov;               // hundredths of a degree, 65535 centred
};
// id 2 is joystick 2, any other id joystick 1; false when it does not answer.
bool Joystick_Query(int id, JoystickInfo* info);
void Joystick_CheckPresent();
unsigned Joystick_PresenceBits();
// The joystick phase of the step: direction and button events of the two
// system joysticks, only when some object has such an event.
void Event_StepJoystick();
