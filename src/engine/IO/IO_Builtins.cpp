/*
 * Turns script calls about the keyboard, mouse, joysticks, gamepads, window and clipboard into
 * calls on the input and platform layers, and writes answers into the script's result value.
 * Scripts reach the file-local functions through the tables and variables bound by the registrars
 * at the end. Key and button checks go through two shared helpers that give the special numbers
 * their meaning, and the Input_ functions offer the same checks to C++ code. The clearing and
 * waiting built-ins pump window messages themselves, so input state can change while a script is
 * running. Reading from an empty gamepad slot yields zero or an empty text.
 */
#include "IO/IO_Builtins.h"

#include <cstdio>
#include <string>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Core/PendingRoom.h"
#include "Graphics/Graphics_Window.h"
#include "IO/Gamepad_Class.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Main.h"
#include "IO/IO_MouseRoom.h"
#include "IO/Window_Main.h"
#include "Variable/BuiltinVar.h"
#include "platform/Keys.h"
#include "platform/Window.h"

namespace {

// Gives the script functions one shared signature, so that they fit the registration tables. The
// two instance parameters have no names, so a body cannot use them; the others may go unused
// without a warning.
#define BUILTIN(name) \
    void name([[maybe_unused]] ScriptValue* result, CInstance*, CInstance*, [[maybe_unused]] int argc, \
              [[maybe_unused]] ScriptValue* args)

// Both hooks start null and are replaced through the setters further down. Their readers test for
// null on each call, so a hook may be set or removed at any time between calls.
void* (*g_deviceQuery)() = nullptr;
bool (*g_focusQuery)() = nullptr;

// Scripts get truth values as the reals 1.0 and 0.0.
void SetFlag(ScriptValue* result, bool flag) { ScriptValue_SetReal(result, flag ? 1.0 : 0.0); }

// 0: none of the flags is set; 1: any is; 2..255 that key's flag.
bool CheckKeyTable(int key, bool (*flag)(int)) {
    // The scan stops at the first key that has the flag. With only key 65 down, key 1 gives true
    // and key 0 gives false; with nothing down it is the other way round.
    if (key == 0 || key == 1) {
        bool any = false;
        for (int k = 0; k < IO_KEY_COUNT && !any; ++k) any = flag(k);
        return key == 0 ? !any : any;
    }
    // The range test comes before the call, so a negative key or one above 255 answers false and
    // never reaches the flag function as an index.
    return key >= 2 && key <= 255 && flag(key);
}

// 0: none of buttons 1..3 has the flag; -1: any has it; 1..3 that button's.
bool CheckButtons(int button, int device, bool (*flag)(int, int)) {
    // Both special numbers ask about all three buttons and differ only in the negation. A number
    // outside -1..3, such as 4, falls through to the range test below and gives false.
    if (button == 0 || button == -1) {
        bool any = flag(1, device) || flag(2, device) || flag(3, device);
        return button == 0 ? !any : any;
    }
    return button >= 1 && button <= 3 && flag(button, device);
}

// Waits, pumping the window, until the pending state shows a press; also
// ends when the window goes or the game stops.
void WaitFor(bool (*pressed)()) {
    // Pumping once before the first test lets a press that is already queued end the wait without
    // a delay. In the loop, the pump after each 50 ms pause is what lets the pending state change;
    // without it the condition could not see new input.
    Win32_ProcessMessages();
    while (!pressed() && GameRunning && Window_Exists()) {
        PlatformDelayMs(50);
        Win32_ProcessMessages();
    }
}

// ---- keyboard, mouse, io ----

BUILTIN(keyboard_get_numlock) { SetFlag(result, Platform_GetNumLock()); }

// Does nothing when the state already matches. Otherwise the state is changed first, then a press
// and a release of the key are injected, so that the input tables see a complete keystroke and the
// key is not left held.
BUILTIN(keyboard_set_numlock) {
    bool on = Arg_GetBool(args, 0);
    if (Platform_GetNumLock() == on) return;
    // The engine's own state only: nothing goes to the desktop.
    Platform_SetNumLock(on);
    IO_InjectKey(VK_KEY_NUMLOCK, true);
    IO_InjectKey(VK_KEY_NUMLOCK, false);
}

// Press and release are separate calls: a script that injects a press has to inject the release as
// well.
BUILTIN(keyboard_key_press) { IO_InjectKey(Arg_GetInt32(args, 0), true); }
BUILTIN(keyboard_key_release) { IO_InjectKey(Arg_GetInt32(args, 0), false); }
BUILTIN(keyboard_set_map) { IO_SetKeyMap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
BUILTIN(keyboard_get_map) { ScriptValue_SetReal(result, IO_MapKey(Arg_GetInt32(args, 0))); }

// Resets the map to the identity, where each key stands for itself, by overwriting every entry.
// Mappings set earlier by the script are lost.
BUILTIN(keyboard_unset_map) {
    for (int i = 0; i < IO_KEY_COUNT; ++i) IO_SetKeyMap(i, i);
}

BUILTIN(keyboard_check) { SetFlag(result, Input_KeyboardCheck(Arg_GetInt32(args, 0))); }
BUILTIN(keyboard_check_pressed) { SetFlag(result, Input_KeyboardCheckPressed(Arg_GetInt32(args, 0))); }
BUILTIN(keyboard_check_released) { SetFlag(result, Input_KeyboardCheckReleased(Arg_GetInt32(args, 0))); }
// Asks the platform about the key instead of the engine's key tables, so the special meanings of 0
// and 1 in the other checks do not apply here.
BUILTIN(keyboard_check_direct) { SetFlag(result, Platform_IsKeyHeld(Arg_GetInt32(args, 0))); }
BUILTIN(mouse_check_button) { SetFlag(result, Input_MouseCheckButton(Arg_GetInt32(args, 0))); }
BUILTIN(mouse_check_button_pressed) { SetFlag(result, Input_MouseCheckButtonPressed(Arg_GetInt32(args, 0))); }
BUILTIN(mouse_check_button_released) {
    SetFlag(result, Input_MouseCheckButtonReleased(Arg_GetInt32(args, 0)));
}
BUILTIN(mouse_wheel_up) { SetFlag(result, IO_GetWheelUp(0)); }
BUILTIN(mouse_wheel_down) { SetFlag(result, IO_GetWheelDown(0)); }

BUILTIN(keyboard_clear) {
    int key = Arg_GetInt32(args, 0);
    // Messages still waiting are handled before the clear. In the opposite order, a queued press
    // of this key would be processed later and show up again right after being cleared.
    Win32_ProcessMessages();
    IO_ClearKey(key);
}

BUILTIN(mouse_clear) {
    int button = Arg_GetInt32(args, 0);
    Win32_ProcessMessages();
    // Here -1 stands for all of buttons 1 to 3, as in the button checks. Any other number is
    // passed on unchanged.
    if (button == -1)
        for (int b = 1; b <= 3; ++b) IO_ClearMouseButton(b, 0);
    else
        IO_ClearMouseButton(button, 0);
}

BUILTIN(io_clear) {
    // Pumped first for the same reason as in keyboard_clear: input that has already arrived is
    // meant to be wiped too.
    Win32_ProcessMessages();
    IO_Clear();
}

BUILTIN(io_handle) { Win32_ProcessMessages(); }
BUILTIN(device_mouse_dbclick_enable) { (void)Arg_GetBool(argc, args, 0); }  // registered with no arguments

BUILTIN(keyboard_wait) {
    // The wait ends on a nonzero last key, so the last key is zeroed before it begins.
    IO_SetLastKey(0);
    WaitFor([] { return IO_PendingState.lastKey != 0; });
}

BUILTIN(mouse_wait) {
    // The pending button must be zeroed, or an earlier click would end the wait at once. The step
    // state's copy is reset with it, so the two agree when the wait starts.
    IO_PendingState.mouseLastButton[0] = 0;
    IO_StepState.mouseLastButton[0] = 0;
    WaitFor([] { return IO_PendingState.mouseLastButton[0] != 0; });
}

// ---- legacy joysticks ----

bool Query(ScriptValue* args, JoystickInfo* info) { return Joystick_Query(Arg_GetInt32(args, 0), info); }

// The joystick built-ins declare info without initialising it, so its fields may be read only
// after Query has returned true. The conditional and && expressions below keep that order.
BUILTIN(joystick_exists) {
    JoystickInfo info;
    SetFlag(result, Query(args, &info));
}

BUILTIN(joystick_direction) {
    JoystickInfo info;
    if (!Query(args, &info)) {
        // A joystick that does not answer reports the same number as a centred stick, 3 + 98 =
        // 101, so a script cannot tell the two apart here and needs joystick_exists.
        ScriptValue_SetReal(result, 101);
        return;
    }
    // The result is a cell of a three by three grid numbered 97 to 105: y picks the row offset 0,
    // 3 or 6, and x the column. For x = 10000 and y = 10000 it is 6 + 97 = 103. The limits are
    // exclusive, so exactly 20000 or 44000 still counts as the middle.
    int row = info.y < 20000 ? 6 : info.y > 44000 ? 0 : 3;
    int column = info.x < 20000 ? 97 : info.x > 44000 ? 99 : 98;
    ScriptValue_SetReal(result, row + column);
}

BUILTIN(joystick_name) {
    JoystickInfo info;
    ScriptValue_SetString(result, Query(args, &info) ? info.name : "");
}

BUILTIN(joystick_axes) {
    JoystickInfo info;
    ScriptValue_SetReal(result, Query(args, &info) ? info.axes : 0);
}

BUILTIN(joystick_buttons) {
    JoystickInfo info;
    ScriptValue_SetReal(result, Query(args, &info) ? info.buttons : 0);
}

BUILTIN(joystick_has_pov) {
    JoystickInfo info;
    // The && keeps hasPov from being read when the query failed.
    SetFlag(result, Query(args, &info) && info.hasPov);
}

BUILTIN(joystick_check_button) {
    JoystickInfo info;
    int button = Arg_GetInt32(args, 1);
    // Buttons count from 1 and bits from 0, so button 3 tests bit 2. The range test must precede
    // the shift, because shifting a 32-bit value by a negative amount or by 32 and more is
    // undefined.
    SetFlag(result, Query(args, &info) && button >= 1 && button <= 32 && (info.buttonBits >> (button - 1)) & 1);
}

// Maps the raw range to about -1..1: 0 gives -1, 32767 gives 0, and 65535 gives a hair more than
// 1, because the upper half is one step longer than the lower.
double AxisPosition(unsigned p) { return static_cast<double>(static_cast<float>(p) / 32767.0f - 1.0f); }

// The axis is a template argument, so one body serves all six position built-ins and each
// instantiation is still a plain function that a table entry can point to.
template <unsigned JoystickInfo::*field>
BUILTIN(joystick_pos) {
    JoystickInfo info;
    // No answer gives 0.0, the same as a centred axis.
    ScriptValue_SetReal(result, Query(args, &info) ? AxisPosition(info.*field) : 0.0);
}

BUILTIN(joystick_pov) {
    JoystickInfo info;
    // The raw value is in hundredths of a degree: 9000 gives 90. The centred value 65535 becomes
    // 655.35, which is over 360 and so gives -1, like a joystick that does not answer.
    if (!Query(args, &info) || info.pov / 100.0 > 360.0) {
        ScriptValue_SetReal(result, -1);
        return;
    }
    ScriptValue_SetReal(result, info.pov / 100.0);
}

// ---- gamepads ----

// The slot's pad for the button and axis built-ins (after the warning).
CGamepadClass* PadOf(ScriptValue* args) {
    // Built-ins that only read or set a slot's properties call Gamepad_Get directly and so do not
    // trigger this warning.
    Gamepad_WarnNoXInput();
    return Gamepad_Get(Arg_GetInt32(args, 0));
}

BUILTIN(gamepad_is_supported) { SetFlag(result, Gamepad_IsSupported()); }
BUILTIN(gamepad_get_device_count) { ScriptValue_SetReal(result, Gamepad_GetCount()); }

BUILTIN(gamepad_is_connected) {
    CGamepadClass* pad = Gamepad_Get(Arg_GetInt32(args, 0));
    // A slot can hold a pad object whose connected field is false, so finding a pad is not enough.
    SetFlag(result, pad && pad->connected);
}

BUILTIN(gamepad_get_description) {
    CGamepadClass* pad = Gamepad_Get(Arg_GetInt32(args, 0));
    // Does not look at connected, so a disconnected pad that still occupies its slot keeps its
    // description.
    ScriptValue_SetString(result, pad ? pad->description : "");
}

BUILTIN(gamepad_get_button_threshold) {
    CGamepadClass* pad = Gamepad_Get(Arg_GetInt32(args, 0));
    ScriptValue_SetReal(result, pad ? pad->buttonThreshold : 0.0);
}

// Stores a value of 0..1 into a slot's field; reports anything else.
void SetUnitValue(ScriptValue* args, float CGamepadClass::*field, const char* message) {
    CGamepadClass* pad = Gamepad_Get(Arg_GetInt32(args, 0));
    float v = Arg_GetFloat(args, 1);
    // The range is tested before the pad, so a bad value is reported even for an empty slot. A
    // good value for an empty slot is dropped silently. Both ends, 0 and 1, are accepted.
    if (v < 0.0f || v > 1.0f) {
        Error_Show(message, false);
        return;
    }
    if (pad) pad->*field = v;
}

BUILTIN(gamepad_set_button_threshold) {
    SetUnitValue(args, &CGamepadClass::buttonThreshold, "Button threshold is outside the accepted range");
}

BUILTIN(gamepad_get_axis_deadzone) {
    CGamepadClass* pad = Gamepad_Get(Arg_GetInt32(args, 0));
    ScriptValue_SetReal(result, pad ? pad->axisDeadzone : 0.0);
}

BUILTIN(gamepad_set_axis_deadzone) {
    SetUnitValue(args, &CGamepadClass::axisDeadzone, "Axis dead zone is outside the accepted range");
}

BUILTIN(gamepad_button_count) {
    CGamepadClass* pad = Gamepad_Get(Arg_GetInt32(args, 0));
    // Unlike the description, the count falls to 0 as soon as the pad is disconnected, even if the
    // object stays in its slot.
    ScriptValue_SetReal(result, pad && pad->connected ? pad->buttonCount : 0);
}

// The pad method to ask is a template argument, so the down, pressed and released checks share the
// slot lookup, the button mapping and the answer for an empty slot.
template <bool (CGamepadClass::*query)(int) const>
BUILTIN(gamepad_button_query) {
    CGamepadClass* pad = PadOf(args);
    if (!pad) {
        ScriptValue_SetReal(result, 0);
        return;
    }
    int slot = Arg_GetInt32(args, 0);
    // The script's button constant is translated for this slot before the pad sees it, since the
    // pad's methods take an index, not a constant.
    SetFlag(result, (pad->*query)(Gamepad_MapButton(slot, Arg_GetInt32(args, 1))));
}

BUILTIN(gamepad_button_value) {
    CGamepadClass* pad = PadOf(args);
    int slot = Arg_GetInt32(args, 0);
    // The mapping sits in the branch taken for a present pad, so it is not run for an empty slot.
    ScriptValue_SetReal(result, pad ? pad->ButtonValue(Gamepad_MapButton(slot, Arg_GetInt32(args, 1))) : 0.0);
}

BUILTIN(gamepad_axis_count) {
    CGamepadClass* pad = Gamepad_Get(Arg_GetInt32(args, 0));
    ScriptValue_SetReal(result, pad && pad->connected ? pad->axisCount : 0);
}

BUILTIN(gamepad_axis_value) {
    CGamepadClass* pad = PadOf(args);
    int slot = Arg_GetInt32(args, 0);
    ScriptValue_SetReal(result, pad ? pad->AxisValue(Gamepad_MapAxis(slot, Arg_GetInt32(args, 1))) : 0.0);
}

BUILTIN(gamepad_set_vibration) {
    CGamepadClass* pad = PadOf(args);
    if (pad) pad->SetVibration(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

BUILTIN(gamepad_set_color) {
    CGamepadClass* pad = PadOf(args);
    if (!pad) return;
    uint32_t c = Arg_GetUInt32(args, 1);
    // Builds the number for the log line only: the lowest and third bytes change places and a
    // marker bit is set above them. For c = 0x0000FF it is 0x01FF0000. The pad itself receives c
    // as the script passed it.
    uint32_t shown = 0x01000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    g_DebugConsole.Output("setting pad color to 0x%x\n", shown);
    pad->SetColour(static_cast<int>(c));
}

// ---- window, clipboard, priority ----

BUILTIN(window_handle) { ScriptValue_SetPointer(result, Platform_GetSDLWindow()); }
// Until a device query is set, scripts get a null pointer.
BUILTIN(window_device) { ScriptValue_SetPointer(result, g_deviceQuery ? g_deviceQuery() : nullptr); }

BUILTIN(set_program_priority) { Platform_SetPriority(Priority_NiceOfLevel(Arg_GetInt32(args, 0))); }

BUILTIN(set_application_title) {
    // The title is UTF-8 text, shown as such.
    const char* title = Arg_GetString(args, 0);
    // A null text becomes an empty title instead of being passed on.
    PlatformWindow_SetTitle(title ? title : "");
}

BUILTIN(clipboard_has_text) { SetFlag(result, PlatformClipboard_HasText()); }

BUILTIN(clipboard_get_text) { ScriptValue_SetString(result, PlatformClipboard_GetText().c_str()); }

BUILTIN(clipboard_set_text) {
    // Only a string is accepted. A number is not converted to text: the clipboard stays as it was
    // and the script gets 0.
    if (argc < 1 || args[0].kind != ValueKind::String) {
        ScriptValue_SetReal(result, 0);
        return;
    }
    const char* text = ScriptValue_GetText(&args[0]);
    PlatformClipboard_SetText(text ? text : "");
}

// ---- built-in variables ----

int IntOf(const ScriptValue* v) { return ScriptValue_ToInt32(const_cast<ScriptValue*>(v)); }

// Returns true so that a getter can set its value and report success in one statement.
bool GetReal(ScriptValue* out, double v) {
    ScriptValue_SetReal(out, v);
    return true;
}

bool Get_keyboard_key(CInstance*, int32_t, ScriptValue* out) { return GetReal(out, IO_GetCurrentKey()); }
bool Set_keyboard_key(CInstance*, int32_t, const ScriptValue* v) {
    IO_SetCurrentKey(IntOf(v));
    return true;
}
bool Get_keyboard_lastkey(CInstance*, int32_t, ScriptValue* out) { return GetReal(out, IO_GetLastKey()); }
bool Set_keyboard_lastkey(CInstance*, int32_t, const ScriptValue* v) {
    IO_SetLastKey(IntOf(v));
    return true;
}
bool Get_keyboard_lastchar(CInstance*, int32_t, ScriptValue* out) {
    // Sixteen bits need at most three UTF-8 bytes, so four zeroed chars hold the longest result
    // with its terminator. A last character of 0 yields an empty text.
    char text[4] = {};
    uint16_t c = static_cast<uint16_t>(IO_GetLastChar());
    if (c < 0x80) {
        text[0] = static_cast<char>(c);
    } else if (c < 0x800) {
        // The two-byte form: 0xE9 becomes C3 A9, the top five bits going into the first byte and
        // the low six into the second.
        text[0] = static_cast<char>(0xC0 | (c >> 6));
        text[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // The three-byte form, for 0x800 and up: 0x20AC becomes E2 82 AC.
        text[0] = static_cast<char>(0xE0 | (c >> 12));
        text[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text[2] = static_cast<char>(0x80 | (c & 0x3F));
    }
    ScriptValue_SetString(out, text);
    return true;
}
bool Set_keyboard_lastchar(CInstance*, int32_t, const ScriptValue* v) {
    const char* text = v->kind == ValueKind::String ? ScriptValue_GetText(v) : nullptr;
    // A value that is not a string, or an empty string, stores 0. The cast to unsigned char keeps
    // bytes of 0x80 and above from turning negative.
    IO_SetLastChar(text ? static_cast<unsigned char>(text[0]) : 0);
    return true;
}
bool Get_keyboard_string(CInstance*, int32_t, ScriptValue* out) {
    ScriptValue_SetString(out, IO_GetKeyboardString());
    return true;
}
bool Set_keyboard_string(CInstance*, int32_t, const ScriptValue* v) {
    // Assigning anything but a string empties the text; numbers are not converted.
    IO_SetKeyboardString(v->kind == ValueKind::String ? ScriptValue_GetText(v) : "");
    return true;
}
bool Get_mouse_x(CInstance*, int32_t, ScriptValue* out) { return GetReal(out, Input_MouseRoomX(0)); }
bool Get_mouse_y(CInstance*, int32_t, ScriptValue* out) { return GetReal(out, Input_MouseRoomY(0)); }
bool Get_mouse_button(CInstance*, int32_t, ScriptValue* out) { return GetReal(out, IO_GetMouseButton(0)); }
bool Set_mouse_button(CInstance*, int32_t, const ScriptValue* v) {
    IO_SetMouseButton(IntOf(v), 0);
    return true;
}
bool Get_mouse_lastbutton(CInstance*, int32_t, ScriptValue* out) { return GetReal(out, IO_GetLastMouseButton(0)); }
bool Set_mouse_lastbutton(CInstance*, int32_t, const ScriptValue* v) {
    IO_SetLastMouseButton(IntOf(v), 0);
    return true;
}


}  // namespace

// The script built-ins above call these same functions, so the special keys 0 and 1 and the
// special buttons 0 and -1 mean the same to scripts and to C++ callers.
bool Input_KeyboardCheck(int key) { return CheckKeyTable(key, IO_GetKeyDown); }
bool Input_KeyboardCheckPressed(int key) { return CheckKeyTable(key, IO_GetKeyPressed); }
bool Input_KeyboardCheckReleased(int key) { return CheckKeyTable(key, IO_GetKeyReleased); }
bool Input_MouseCheckButton(int button) { return CheckButtons(button, 0, IO_DeviceMouseButtonDown); }
bool Input_MouseCheckButtonPressed(int button) { return CheckButtons(button, 0, IO_DeviceMouseButtonPressed); }
bool Input_MouseCheckButtonReleased(int button) { return CheckButtons(button, 0, IO_DeviceMouseButtonReleased); }
// Callers pass the device first, while CheckButtons and the flag functions take the button first.
// Both are ints, so the compiler would not notice a swap.
bool Input_DeviceMouseCheckButton(int device, int button) {
    return CheckButtons(button, device, IO_DeviceMouseButtonDown);
}
bool Input_DeviceMouseCheckButtonPressed(int device, int button) {
    return CheckButtons(button, device, IO_DeviceMouseButtonPressed);
}
bool Input_DeviceMouseCheckButtonReleased(int device, int button) {
    return CheckButtons(button, device, IO_DeviceMouseButtonReleased);
}

// Without a window nothing takes the focus away: the game has it.
bool Window_HasFocus() {
    // A replacement query takes precedence over everything else, including the case of no window.
    if (g_focusQuery) return g_focusQuery();
    return Platform_GetSDLWindow() == nullptr || PlatformWindow_HasFocus();
}
void Window_SetFocusQuery(bool (*query)()) { g_focusQuery = query; }
void Window_SetDeviceQuery(void* (*query)()) { g_deviceQuery = query; }

// Nice values run against the levels: a higher level gives a lower number and so more processor
// time. Level 0 and anything outside -3..3 give the neutral 0.
int Priority_NiceOfLevel(int level) {
    switch (level) {
        case -3: return 19;   // idle
        case -2: return 10;   // lowest
        case -1: return 5;    // below normal
        case 1: return -5;    // above normal
        case 2: return -10;   // high
        case 3: return -20;   // real-time, time-critical
        default: return 0;
    }
}

void Input_RegisterBuiltins(bool joysticks) {
    // Each entry holds the script name, the function and the number of arguments. The built-ins
    // read args by fixed index, mostly without looking at argc, so the number must cover the
    // highest index used: keyboard_set_map reads 0 and 1 and is entered with 2.
    static const BuiltinSpec kKeyboard[] = {
        {"keyboard_get_numlock", keyboard_get_numlock, 0},
        {"keyboard_set_numlock", keyboard_set_numlock, 1},
        {"keyboard_key_press", keyboard_key_press, 1},
        {"keyboard_key_release", keyboard_key_release, 1},
        {"keyboard_set_map", keyboard_set_map, 2},
        {"keyboard_get_map", keyboard_get_map, 1},
        {"keyboard_unset_map", keyboard_unset_map, 0},
        {"keyboard_check", keyboard_check, 1},
        {"keyboard_check_pressed", keyboard_check_pressed, 1},
        {"keyboard_check_released", keyboard_check_released, 1},
        {"keyboard_check_direct", keyboard_check_direct, 1},
        {"mouse_check_button", mouse_check_button, 1},
        {"mouse_check_button_pressed", mouse_check_button_pressed, 1},
        {"mouse_check_button_released", mouse_check_button_released, 1},
        {"mouse_wheel_up", mouse_wheel_up, 0},
        {"mouse_wheel_down", mouse_wheel_down, 0},
    };
    static const BuiltinSpec kJoystick[] = {
        {"joystick_exists", joystick_exists, 1},
        {"joystick_direction", joystick_direction, 1},
        {"joystick_name", joystick_name, 1},
        {"joystick_axes", joystick_axes, 1},
        {"joystick_buttons", joystick_buttons, 1},
        {"joystick_has_pov", joystick_has_pov, 1},
        {"joystick_check_button", joystick_check_button, 2},
        {"joystick_xpos", joystick_pos<&JoystickInfo::x>, 1},
        {"joystick_ypos", joystick_pos<&JoystickInfo::y>, 1},
        {"joystick_zpos", joystick_pos<&JoystickInfo::z>, 1},
        {"joystick_rpos", joystick_pos<&JoystickInfo::r>, 1},
        {"joystick_upos", joystick_pos<&JoystickInfo::u>, 1},
        {"joystick_vpos", joystick_pos<&JoystickInfo::v>, 1},
        {"joystick_pov", joystick_pov, 1},
    };
    static const BuiltinSpec kIo[] = {
        {"keyboard_clear", keyboard_clear, 1},
        {"mouse_clear", mouse_clear, 1},
        {"io_clear", io_clear, 0},
        {"io_handle", io_handle, 0},
        {"device_mouse_dbclick_enable", device_mouse_dbclick_enable, 0},
        {"keyboard_wait", keyboard_wait, 0},
        {"mouse_wait", mouse_wait, 0},
    };
    // The order of these calls is the order of registration. Without joysticks, the io entries
    // follow directly after the keyboard and mouse ones.
    Builtin_RegisterTable(kKeyboard);
    if (joysticks) Builtin_RegisterTable(kJoystick);
    Builtin_RegisterTable(kIo);
}

void Gamepad_RegisterBuiltins() {
    // Both spellings of the colour built-in point to one function, and the three button checks are
    // instantiations of one template.
    static const BuiltinSpec kGamepad[] = {
        {"gamepad_is_supported", gamepad_is_supported, 0},
        {"gamepad_get_device_count", gamepad_get_device_count, 0},
        {"gamepad_is_connected", gamepad_is_connected, 1},
        {"gamepad_get_description", gamepad_get_description, 1},
        {"gamepad_get_button_threshold", gamepad_get_button_threshold, 1},
        {"gamepad_set_button_threshold", gamepad_set_button_threshold, 2},
        {"gamepad_get_axis_deadzone", gamepad_get_axis_deadzone, 1},
        {"gamepad_set_axis_deadzone", gamepad_set_axis_deadzone, 2},
        {"gamepad_button_count", gamepad_button_count, 1},
        {"gamepad_button_check", gamepad_button_query<&CGamepadClass::ButtonDown>, 2},
        {"gamepad_button_check_pressed", gamepad_button_query<&CGamepadClass::ButtonPressed>, 2},
        {"gamepad_button_check_released", gamepad_button_query<&CGamepadClass::ButtonReleased>, 2},
        {"gamepad_button_value", gamepad_button_value, 2},
        {"gamepad_axis_count", gamepad_axis_count, 1},
        {"gamepad_axis_value", gamepad_axis_value, 2},
        {"gamepad_set_vibration", gamepad_set_vibration, 3},
        {"gamepad_set_color", gamepad_set_color, 2},
        {"gamepad_set_colour", gamepad_set_color, 2},
    };
    Builtin_RegisterTable(kGamepad);
    Gamepad_LoadLibrary();
}

void WindowMisc_RegisterBuiltins() {
    static const BuiltinSpec kMisc[] = {
        {"window_handle", window_handle, 0},
        {"window_device", window_device, 0},
        {"set_program_priority", set_program_priority, 1},
        {"set_application_title", set_application_title, 1},
        {"clipboard_has_text", clipboard_has_text, 0},
        {"clipboard_set_text", clipboard_set_text, 1},
        {"clipboard_get_text", clipboard_get_text, 0},
    };
    Builtin_RegisterTable(kMisc);
}

// The two position variables have no setter. A variable inserted in the middle would shift the ids
// of all those after it, so the order must stay as it is.
void Input_RegisterVariables() {
    // Mouse first: the ids are the registration positions.
    BuiltinVar_Add("mouse_x", Get_mouse_x, nullptr);
    BuiltinVar_Add("mouse_y", Get_mouse_y, nullptr);
    BuiltinVar_Add("mouse_button", Get_mouse_button, Set_mouse_button);
    BuiltinVar_Add("mouse_lastbutton", Get_mouse_lastbutton, Set_mouse_lastbutton);
    BuiltinVar_Add("keyboard_key", Get_keyboard_key, Set_keyboard_key);
    BuiltinVar_Add("keyboard_lastkey", Get_keyboard_lastkey, Set_keyboard_lastkey);
    BuiltinVar_Add("keyboard_lastchar", Get_keyboard_lastchar, Set_keyboard_lastchar);
    BuiltinVar_Add("keyboard_string", Get_keyboard_string, Set_keyboard_string);
}
