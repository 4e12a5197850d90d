#include "input/keyweave/CustomControlsFile.h"

#include <cmath>

#include "input/keyweave/KeyweaveDebug.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"

namespace ksl {

namespace {

bool FiniteNumber(const ScriptValue* v) {
    Value value(v);
    return value.IsNumber() && std::isfinite(value.Real());
}

// Keys go to keyboard_check: 0 and 1 mean "no key" and "any key" there.
bool UsableKey(const ScriptValue* v) {
    if (!FiniteNumber(v)) return false;
    int32_t key = Value(v).Int();
    return key >= 2 && key <= 255;
}

// Whether every binding of a named input is a usable number (a missing one
// is simply unbound) and directInput names one of the two interfaces.
bool Usable(CInstance* self, CInstance* other) {
    double inputs = Real(self, kslVar_inputs);
    double keys = Real(self, kslVar_customKeys), pads = Real(self, kslVar_customGamepadInputs);
    int count = Call(kslFunc_ds_list_size, self, other, inputs).Int();
    DsLock lock;
    for (int i = 0; i < count; ++i) {
        const ScriptValue* name = Ds_ListValue(inputs, i);
        if (!name) continue;
        const ScriptValue* key = Ds_MapFind(keys, Value(name));
        const ScriptValue* pad = Ds_MapFind(pads, Value(name));
        if ((key && !UsableKey(key)) || (pad && !FiniteNumber(pad))) return false;
    }
    double mode = Real(self, kslVar_directInput);
    return Eq(mode, 0) || Eq(mode, 1);
}

}  // namespace

Value keyweave_get_custom_controls_file(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_get_custom_controls_file");
    Value name("controlsPlayer");
    name += Call(kslFunc_string, self, other, Get(self, kslVar_playerSlot));
    name += Value(".txt");
    return name;
}

void keyweave_save_custom_controls(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_save_custom_controls");
    Value file =
        Call(kslFunc_file_text_open_write, self, other, keyweave_get_custom_controls_file(self, other));
    for (const CompiledNameCell* map : {&kslVar_customKeys, &kslVar_customGamepadInputs}) {
        Call(kslFunc_file_text_write_string, self, other, file,
             Call(kslFunc_ds_map_write, self, other, Get(self, *map)));
        Call(kslFunc_file_text_writeln, self, other, file);
    }
    Call(kslFunc_file_text_write_real, self, other, file, Get(self, kslVar_directInput));
    Call(kslFunc_file_text_close, self, other, file);
}

// The file is the player's to edit: bindings that keyboard_check or the
// gamepad functions could not take give the player the defaults, with one
// line, rather than an error in every step.
void keyweave_load_custom_controls(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_load_custom_controls");
    Value name = keyweave_get_custom_controls_file(self, other);
    if (!Call(kslFunc_file_exists, self, other, name).True()) return;
    Value file = Call(kslFunc_file_text_open_read, self, other, name);
    if (Lt(file.Real(), 0)) return;
    for (const CompiledNameCell* map : {&kslVar_customKeys, &kslVar_customGamepadInputs}) {
        Call(kslFunc_ds_map_read, self, other, Get(self, *map),
             Call(kslFunc_file_text_read_string, self, other, file));
        Call(kslFunc_file_text_readln, self, other, file);
    }
    Set(self, kslVar_directInput, Call(kslFunc_file_text_read_real, self, other, file));
    Call(kslFunc_file_text_close, self, other, file);
    if (Usable(self, other)) return;
    keyweave_load_default_keyboard_mapping(self, other);
    keyweave_load_default_gamepad_mapping(self, other);
    Set(self, kslVar_directInput, 0);
    keyweave_debug_line(self, other, name,
                        " holds bindings that cannot be used: the default controls are used");
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(keyweave_get_custom_controls_file)
KSL_SCRIPT(keyweave_save_custom_controls)
KSL_SCRIPT(keyweave_load_custom_controls)
