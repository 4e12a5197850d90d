#pragma once
// The script-visible input, window, clipboard and priority built-ins.
// Each family's registrar appends its entries in their fixed order; the
// interaction and misc families call theirs at their place.

#include <cstdint>

class CInstance;
struct ScriptValue;

// keyboard_*, mouse_*, io_* and (unless the game data is of the newer
// major version) joystick_* built-ins of the interaction family.
void Input_RegisterBuiltins(bool joysticks);
// The gamepad_* built-ins; also starts the pad interface.
void Gamepad_RegisterBuiltins();
// window_handle, window_device, set_program_priority, set_application_title
// and the clipboard built-ins of the misc family.
void WindowMisc_RegisterBuiltins();
// The input's built-in variables: keyboard_key, keyboard_lastkey,
// keyboard_lastchar, keyboard_string, mouse_x, mouse_y, mouse_button,
// mouse_lastbutton.
void Input_RegisterVariables();

// keyboard_check for compiled code that calls it directly.
bool Input_KeyboardCheck(int key);
bool Input_KeyboardCheckPressed(int key);
bool Input_KeyboardCheckReleased(int key);
bool Input_MouseCheckButton(int button);
bool Input_MouseCheckButtonPressed(int button);
bool Input_MouseCheckButtonReleased(int button);
// The same for a pointer device (0 is the mouse, 1..9 touches).
bool Input_DeviceMouseCheckButton(int device, int button);
bool Input_DeviceMouseCheckButtonPressed(int device, int button);
bool Input_DeviceMouseCheckButtonReleased(int device, int button);

bool Window_HasFocus();
// Replaces the focus answer (tests of what losing the focus does); null
// puts back the window's own.
void Window_SetFocusQuery(bool (*query)());
// The graphics device for window_device; null until the renderer sets it.
void Window_SetDeviceQuery(void* (*query)());
// Nice value of a priority level of set_program_priority.
int Priority_NiceOfLevel(int level);
