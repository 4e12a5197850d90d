#pragma once
// The keyboard, joystick and mouse phases of the game step: the step's
// input state (and the legacy joysticks) turned into Keyboard, Key Press,
// Key Release and Mouse events of instances.

class CInstance;

// Mouse subtypes of the events the phases raise.
enum : int {
    MOUSE_LEFT_HELD = 0, MOUSE_NO_BUTTON = 3, MOUSE_LEFT_PRESSED = 4, MOUSE_LEFT_RELEASED = 7,
    MOUSE_ENTER = 10, MOUSE_LEAVE = 11, MOUSE_ANY_PRESSED = 12, MOUSE_ANY_RELEASED = 13,
    MOUSE_GLOBAL_LEFT_HELD = 50, MOUSE_GLOBAL_LEFT_PRESSED = 53, MOUSE_GLOBAL_LEFT_RELEASED = 56,
    MOUSE_WHEEL_UP = 60, MOUSE_WHEEL_DOWN = 61,
};

// The mouse-over state kept in each instance: low bits 1 inside, 2 outside;
// 4 and 8 are the change bits of the last test.
int Instance_GetMouseOver(const CInstance* inst);

void Event_StepKeyboard();
void Event_StepMouse();

// Raises (type, subtype) on the live instances of the objects listed for it.
void Event_DispatchListed(int type, int subtype);
// The same for a mouse subtype, only on instances under the phase's mouse.
void Event_DispatchUnderMouse(int subtype);
void Event_MouseEnterLeave();

// Whether a room point lies on an instance: by default its mask, precisely
// (CInstance::CollisionPoint). Null puts the default back.
using MouseHitTest = bool (*)(CInstance* inst, int x, int y);
void Event_SetMouseHitTest(MouseHitTest test);
