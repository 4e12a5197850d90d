/*
 * Translates between input names and button numbers, and forwards down, pressed and released
 * questions to the library for slots 0 and 1. The by-name functions share one helper that turns a
 * name into a number and a player into a slot; the any-player functions share another that asks
 * both slots. Each passes in the library query it wants, so the three kinds differ only in that
 * pointer. Rumble takes another path and writes straight to the manager instances.
 */
#include "input/ButtonQueries.h"

#include <cstring>
#include <utility>

#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "zq/inputs/NamedInputQueries.h"

namespace ksl {

namespace {

// Indexed by button number. Both 4 and 8 read "jump", so the way back is not exact: 8 gives
// "jump", and "jump" gives 4.
const char* const kNames[] = {"left", "right", "up", "down", "jump", "attack", "", "", "jump", "back", "start"};

// The library query of one slot by button number.
using SlotQuery = double (*)(CInstance*, CInstance*, double, const Value&);

// An unknown name answers 0 here, so the -1 that stands for it never reaches the library as a
// button. Player 2 becomes slot 1.
double ByName(CInstance* self, CInstance* other, SlotQuery query, const Value& name, const Value& player) {
    double button = input_constant_from_string(name);
    if (Lt(button, 0)) return 0;
    return query(self, other, player.IsUndefined() ? 0 : player.Real() - 1, button);
}

// Slot 1 is asked only when slot 0's answer is 0.5 or less. The result is exactly 1 or 0, whatever
// number the query gave.
double AnyPlayer(CInstance* self, CInstance* other, SlotQuery query, const Value& button) {
    return query(self, other, 0, button) > 0.5 || query(self, other, 1, button) > 0.5 ? 1 : 0;
}

}  // namespace

const char* input_constant_to_string(double number) {
    ScriptTraceScope trace("ksl_Script_input_constant_to_string");
    int32_t n = Int(number);
    // The range check guards the array index, so the -1 of an unknown name comes back as "".
    return n >= 0 && n <= 10 ? kNames[n] : "";
}

double input_constant_from_string(const Value& name) {
    ScriptTraceScope trace("ksl_Script_input_constant_from_string");
    // Numbers and undefined stop here, before their text is asked for.
    if (!name.IsString()) return -1;
    static const std::pair<const char*, double> kNumbers[] = {{"start", 10}, {"back", 9},  {"left", 0},
                                                             {"right", 1},  {"up", 2},    {"down", 3},
                                                             {"attack", 5}, {"jump", 4}};
    const char* given = name.Text();
    for (const auto& [text, number] : kNumbers) {
        if (std::strcmp(given, text) == 0) return number;
    }
    return -1;
}

double keyweave_down(CInstance* self, CInstance* other, const Value& name, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_down");
    return ByName(self, other, zq_button_check, name, player);
}

double keyweave_pressed(CInstance* self, CInstance* other, const Value& name, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_pressed");
    return ByName(self, other, zq_button_pressed, name, player);
}

double keyweave_released(CInstance* self, CInstance* other, const Value& name, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_released");
    return ByName(self, other, zq_button_released, name, player);
}

// The button goes to the library as it is: a text is not translated.
double keyweave_down_any_player(CInstance* self, CInstance* other, const Value& button) {
    ScriptTraceScope trace("ksl_Script_keyweave_down_any_player");
    return AnyPlayer(self, other, zq_button_check, button);
}

double keyweave_pressed_any_player(CInstance* self, CInstance* other, const Value& button) {
    ScriptTraceScope trace("ksl_Script_keyweave_pressed_any_player");
    return AnyPlayer(self, other, zq_button_pressed, button);
}

double keyweave_released_any_player(CInstance* self, CInstance* other, const Value& button) {
    ScriptTraceScope trace("ksl_Script_keyweave_released_any_player");
    return AnyPlayer(self, other, zq_button_released, button);
}

// Stops at the first hit: with {8, 10}, button 10 is asked only if neither slot pressed 8. An
// empty list gives false.
bool pressedByAnyPlayer(CInstance* self, CInstance* other, std::initializer_list<double> buttons) {
    for (double button : buttons) {
        if (True(keyweave_pressed_any_player(self, other, button))) return true;
    }
    return false;
}

void keyweave_set_rumble(CInstance* self, CInstance* other, double amount, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_set_rumble");
    // Without a player the target is the object itself, so the loop below visits every instance of
    // it; with a player it is the one manager found.
    double target = obj::InputManager;
    if (!player.IsUndefined()) {
        // The player is kept in the caller's own PLAYER variable, which still holds it after the
        // call.
        Set(self, kslVar_PLAYER, player);
        target = keyweave_find_inputmanager_child_by_player(self, other, Get(self, kslVar_PLAYER));
        if (Lt(target, 0)) return;  // no manager serves the player
    }
    for (With w(self, other, target); w.Next();) {
        // Strength only goes up here: at 0.5, a request for 0.3 changes nothing and one for 0.8
        // replaces it.
        if (Lt(Real(self, kslVar_rumble), amount)) Set(self, kslVar_rumble, amount);
    }
}

double setRumble(double, double) {
    ScriptTraceScope trace("ksl_Script_setRumble");
    return 0;
}

}  // namespace ksl

using namespace ksl;

// By name: the player is optional; without it slot 0 is read.
KSL_SCRIPT(keyweave_down)
KSL_SCRIPT(keyweave_pressed)
KSL_SCRIPT(keyweave_released)
KSL_SCRIPT(keyweave_set_rumble)
KSL_SCRIPT(keyweave_down_any_player)
KSL_SCRIPT(keyweave_pressed_any_player)
KSL_SCRIPT(keyweave_released_any_player)
KSL_SCRIPT(setRumble)
KSL_SCRIPT(input_constant_to_string)
KSL_SCRIPT(input_constant_from_string)
