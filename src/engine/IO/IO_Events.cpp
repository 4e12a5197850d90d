/*
 * Turns the step's polled keyboard and mouse state into events on instances. Event_StepMouse
 * samples the mouse once into g_mouseX and g_mouseY, and the blocks it then runs test instances
 * against that stored point through UnderMouse. Dispatches go through PerformListed, which walks
 * the objects listed for an event and takes a fresh value of StepStampCounter as its pass. Enter
 * and Leave need a memory between steps, which is kept in each instance's mouse_over bits.
 */
#include "IO/IO_Events.h"

#include <cstdint>

#include "Code/ErrorReport.h"
#include "Core/RunFlags.h"
#include "Graphics/Graphics_Window.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Gesture.h"
#include "IO/IO_Main.h"
#include "IO/IO_MouseRoom.h"
#include "IO/Window_Main.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"

namespace {

// Each change bit is its position bit times 4 (1 to 4, 2 to 8), which the update in
// Event_MouseEnterLeave relies on.
constexpr int kInside = 1, kOutside = 2, kEntered = 4, kLeft = 8;

int g_mouseX = 0, g_mouseY = 0;

// The mouse is on an instance when it is on its mask, precisely.
bool MaskHitTest(CInstance* inst, int x, int y) { return inst->CollisionPoint((float)x, (float)y, true); }
MouseHitTest g_hitTest = MaskHitTest;

bool UnderMouse(CInstance* inst) { return !inst->destroyed && g_hitTest(inst, g_mouseX, g_mouseY); }

// One dispatch to the live instances of the listed objects that `wanted`
// accepts: a pass of the counter; instances made during it wait for the next.
template <typename Wanted>
void PerformListed(int type, int subtype, Wanted wanted) {
    uint64_t pass = StepStampCounter++;
    const EventObjectList& list = EventObjectLists_Get(type, subtype);
    for (int i = 0; i < list.count; ++i) {
        CObjectClass* obj = Object_Get(list.objects[i]);
        if (!obj) continue;
        for (ObjectInstanceNode *n = obj->own_instances.head, *next; n; n = next) {
            // Read before the event runs, since the handler may take this node off the list.
            next = n->next;
            CInstance* inst = n->instance;
            if (inst->destroyed || inst->deactivated || inst->creation_stamp > pass) continue;
            // The filter runs just before each event, so an instance moved by an earlier handler
            // is tested where it stands now.
            if (wanted(inst)) Event_Perform(inst, inst, type, subtype);
        }
    }
}

void Dispatch(int type, int subtype, bool underMouse) {
    PerformListed(type, subtype, [underMouse](CInstance* inst) { return !underMouse || UnderMouse(inst); });
}

// A press counts as held too, so a click shorter than a step still raises its held event once.
bool ButtonHeld(int b) { return IO_DeviceMouseButtonDown(b, 0) || IO_DeviceMouseButtonPressed(b, 0); }

void HeldBlock() {
    bool any = false;
    for (int b = 1; b <= 3; ++b) {
        if (!ButtonHeld(b)) continue;
        any = true;
        // Subtypes follow the button number: button 2 raises 0 + 2 - 1 = 1 under the mouse and 50
        // + 2 - 1 = 51 globally.
        Event_DispatchUnderMouse(MOUSE_LEFT_HELD + b - 1);
        Event_DispatchListed(EVENT_MOUSE, MOUSE_GLOBAL_LEFT_HELD + b - 1);
    }
    if (!any) Event_DispatchUnderMouse(MOUSE_NO_BUTTON);
}

// Pressed or released: per button, its event under the mouse, the any-button
// event and its global event (the left button's subtypes come first).
void ButtonEdgeBlock(bool (*edge)(int button, int device), int underMouseLeft, int any, int globalLeft) {
    for (int b = 1; b <= 3; ++b) {
        if (!edge(b, 0)) continue;
        Event_DispatchUnderMouse(underMouseLeft + b - 1);
        // Raised once per button, so two buttons pressed in the same step raise it twice.
        Event_DispatchListed(EVENT_MOUSE, any);
        Event_DispatchListed(EVENT_MOUSE, globalLeft + b - 1);
    }
}

void PressedBlock() {
    ButtonEdgeBlock(IO_DeviceMouseButtonPressed, MOUSE_LEFT_PRESSED, MOUSE_ANY_PRESSED, MOUSE_GLOBAL_LEFT_PRESSED);
}

void ReleasedBlock() {
    ButtonEdgeBlock(IO_DeviceMouseButtonReleased, MOUSE_LEFT_RELEASED, MOUSE_ANY_RELEASED, MOUSE_GLOBAL_LEFT_RELEASED);
}

// Whether the object is on the list.
bool Listed(const EventObjectList& list, int object) {
    for (int i = 0; i < list.count; ++i)
        if (list.objects[i] == object) return true;
    return false;
}

// Both bits must be set. A switch sets both change bits, and only the position bit tells entering
// from leaving.
void RaiseChanged(int subtype, int bits) {
    PerformListed(EVENT_MOUSE, subtype, [bits](CInstance* inst) { return (inst->mouse_over & bits) == bits; });
}

}  // namespace

int Instance_GetMouseOver(const CInstance* inst) { return inst->mouse_over; }

void Event_SetMouseHitTest(MouseHitTest test) { g_hitTest = test ? test : MaskHitTest; }

void Event_DispatchListed(int type, int subtype) { Dispatch(type, subtype, false); }

void Event_DispatchUnderMouse(int subtype) { Dispatch(EVENT_MOUSE, subtype, true); }

void Event_StepKeyboard() {
    bool held = false, pressed = false, released = false;
    // Subtypes 0 and 1 are kept for the summary events after the loop, so no key code may reach
    // them.
    for (int k = 8; k < 256; ++k) {
        if (IO_GetKeyDown(k) || IO_GetKeyPressed(k)) {
            Event_DispatchListed(EVENT_KEYBOARD, k);
            held = true;
        }
        if (IO_GetKeyPressed(k)) {
            Event_DispatchListed(EVENT_KEYPRESS, k);
            pressed = true;
        }
        if (IO_GetKeyReleased(k)) {
            Event_DispatchListed(EVENT_KEYRELEASE, k);
            released = true;
        }
    }
    // Once per step and family, after the single keys: subtype 1 if some key matched, 0 if none
    // did.
    Event_DispatchListed(EVENT_KEYBOARD, held ? 1 : 0);
    Event_DispatchListed(EVENT_KEYPRESS, pressed ? 1 : 0);
    Event_DispatchListed(EVENT_KEYRELEASE, released ? 1 : 0);
}

void Event_MouseEnterLeave() {
    // Each instance is tested once: objects on both lists are walked once.
    const EventObjectList& enter = EventObjectLists_Get(EVENT_MOUSE, MOUSE_ENTER);
    const EventObjectList& leave = EventObjectLists_Get(EVENT_MOUSE, MOUSE_LEAVE);
    uint64_t pass = StepStampCounter++;
    for (int pick = 0; pick < 2; ++pick) {
        const EventObjectList& list = pick == 0 ? enter : leave;
        for (int i = 0; i < list.count; ++i) {
            // A second test in the same pass would find no change and wipe the change bits before
            // the events are raised.
            if (pick == 1 && Listed(enter, list.objects[i])) continue;
            CObjectClass* obj = Object_Get(list.objects[i]);
            if (!obj) continue;
            for (ObjectInstanceNode* n = obj->own_instances.head; n; n = n->next) {
                CInstance* inst = n->instance;
                if (inst->destroyed || inst->deactivated || inst->creation_stamp > pass) continue;
                int now = UnderMouse(inst) ? kInside : kOutside;
                // Going from 2 to 1: 1 ^ 2 = 3, times 4 is 12, so 13 is stored and Enter (5)
                // matches but Leave (10) doesn't. Staying inside, (1 ^ 13) & 3 = 0 leaves a plain
                // 1.
                inst->mouse_over = now | (((now ^ inst->mouse_over) & 3) * 4);
            }
        }
    }
    // Events come only after all the tests, so a handler that moves instances can't alter this
    // step's results.
    RaiseChanged(MOUSE_ENTER, kEntered | kInside);
    RaiseChanged(MOUSE_LEAVE, kLeft | kOutside);
}

void Event_StepMouse() {
    if (!Window_IsVisible()) return;
    Gesture_Update();
    g_mouseX = Input_MouseRoomX(0);
    g_mouseY = Input_MouseRoomY(0);
    // Only the order of held and pressed depends on the mode; released comes after both.
    if (LayerMode) {
        PressedBlock();
        HeldBlock();
    } else {
        HeldBlock();
        PressedBlock();
    }
    ReleasedBlock();
    Event_MouseEnterLeave();
    if (IO_GetWheelUp(0)) Event_DispatchListed(EVENT_MOUSE, MOUSE_WHEEL_UP);
    if (IO_GetWheelDown(0)) Event_DispatchListed(EVENT_MOUSE, MOUSE_WHEEL_DOWN);
}
