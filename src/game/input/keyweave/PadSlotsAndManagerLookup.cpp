/*
 * Hands pads to input managers and finds the manager behind a player or a pad. Both searches go
 * through one claim-or-drop step and differ only in the finder, the engine's presence test and the
 * debug text. The finders skip taken pads by asking keyweave_is_slot_in_use, which walks the
 * managers themselves. No separate table exists: a pad is taken because some manager's gamepadSlot
 * and directInput name it, so a claim counts as soon as gamepadSlot is set.
 */
#include "input/keyweave/PadSlotsAndManagerLookup.h"

#include "input/keyweave/KeyweaveDebug.h"

namespace ksl {

namespace {

// Tried in this order; a joystick with any other id is not found.
constexpr int kJoystickIds[] = {1, 2};

// A gamepadSlot that is not a number does not count as empty; it goes on to the presence test.
bool HoldsNoPad(CInstance* self) {
    Value slot = Get(self, kslVar_gamepadSlot);
    return slot.IsNumber() && Eq(slot.Real(), -1);
}

// The slot is compared together with the caller's directInput, so gamepad 1 and joystick 1 can be
// held by two managers at once.
bool Free(CInstance* self, CInstance* other, double slot) {
    return !True(keyweave_is_slot_in_use(self, other, slot, Get(self, kslVar_directInput)));
}

// Claims a free pad while none is held (true when one was claimed), else
// drops the held pad when `present` says its device is gone.
bool Claimed(CInstance* self, CInstance* other, double (*findFree)(CInstance*, CInstance*),
             const CompiledNameCell& present, const char* lost) {
    if (HoldsNoPad(self)) {
        double slot = findFree(self, other);
        Set(self, kslVar_gamepadSlot, slot);
        return !Eq(slot, -1);
    }
    if (!Call(present, self, other, Get(self, kslVar_gamepadSlot)).True()) {
        // A lost pad is not replaced in the same call: the manager stays at -1 until the next
        // search.
        Set(self, kslVar_gamepadSlot, -1);
        keyweave_debug_line(self, other, lost);
    }
    return false;
}

}  // namespace

void keyweave_search_for_gamepads(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_search_for_gamepads");
    if (Claimed(self, other, keyweave_find_empty_gamepad_slot, kslFunc_gamepad_is_connected,
                "gamepad disconnected")) {
        keyweave_debug_line(self, other, "found gamepad");
    }
}

void keyweave_search_for_joysticks(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_search_for_joysticks");
    if (Claimed(self, other, keyweave_find_empty_joystick_slot, kslFunc_joystick_exists,
                "joystick disconnected")) {
        keyweave_debug_line(self, other, "found joystick (slot ", Get(self, kslVar_gamepadSlot), ")");
    }
}

double keyweave_find_empty_gamepad_slot(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_find_empty_gamepad_slot");
    int count = Call(kslFunc_gamepad_get_device_count, self, other).Int();
    for (int slot = 0; slot < count; ++slot) {
        // The managers are walked only for connected devices. With pads 0 and 1 connected and 0
        // already held in this mode, the result is 1.
        if (Call(kslFunc_gamepad_is_connected, self, other, slot).True() && Free(self, other, slot))
            return slot;
    }
    return -1;
}

double keyweave_find_empty_joystick_slot(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_find_empty_joystick_slot");
    for (int id : kJoystickIds) {
        if (Call(kslFunc_joystick_exists, self, other, id).True() && Free(self, other, id)) return id;
    }
    return -1;
}

// The calling manager is not skipped, but during a search its own slot is -1, which matches no
// candidate.
double keyweave_is_slot_in_use(CInstance* self, CInstance* other, const Value& slot, const Value& mode) {
    ScriptTraceScope trace("ksl_Script_keyweave_is_slot_in_use");
    for (With w(self, other, obj::InputManager); w.Next();) {
        if (Same(Get(self, kslVar_gamepadSlot), slot) && Same(Get(self, kslVar_directInput), mode)) return 1;
    }
    return 0;
}

// The result can be -1, so callers test for a negative value before using it as an instance, as
// asRemapManager does.
double keyweave_find_inputmanager_child_by_player(CInstance* self, CInstance* other, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_find_inputmanager_child_by_player");
    for (With w(self, other, obj::InputManager); w.Next();) {
        if (Same(Get(self, kslVar_playerSlot), player)) return Id(self);
    }
    keyweave_debug_line(self, other, "Input Manager child not found for player ", player);
    return -1;
}

double keyweave_find_inputmanager_child_by_gamepad(CInstance* self, CInstance* other, const Value& slot,
                                                   const Value& mode) {
    ScriptTraceScope trace("ksl_Script_keyweave_find_inputmanager_child_by_gamepad");
    for (With w(self, other, obj::InputManager); w.Next();) {
        // The same test as in keyweave_is_slot_in_use, so a manager is found exactly when that
        // script answers 1.
        if (Same(Get(self, kslVar_gamepadSlot), slot) && Same(Get(self, kslVar_directInput), mode))
            return Id(self);
    }
    keyweave_debug_line(self, other, "Input Manager child not found for gamepad slot ", slot);
    return -1;
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(keyweave_search_for_gamepads)
KSL_SCRIPT(keyweave_search_for_joysticks)
KSL_SCRIPT(keyweave_find_empty_gamepad_slot)
KSL_SCRIPT(keyweave_find_empty_joystick_slot)
KSL_SCRIPT(keyweave_is_slot_in_use)
KSL_SCRIPT(keyweave_find_inputmanager_child_by_player)
KSL_SCRIPT(keyweave_find_inputmanager_child_by_gamepad)
