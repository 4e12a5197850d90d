// InputManager: the per-player core of the keyweave input library, never
// made itself: its children InputForPlayer1 to 4 define the named inputs
// in user event 0 and inherit the rest. Each begin step it polls keyboard
// and pad into inputsDown, which the netplay library's buttons, the
// recordings and the controls screens read; it records or plays back the
// player's input and drives the pad's vibration.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameCode.h"
#include "Code/ErrorReport.h"
#include "Object/Event.h"
#include "input/keyweave/CustomControlsFile.h"
#include "input/keyweave/KeyweaveDebug.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "input/keyweave/InputRecordings.h"

using namespace ksl;

namespace {

constexpr double kSearchEvery = 120;  // steps between device searches

double New(CInstance* self, CInstance* other, const CompiledNameCell& create) {
    return Call(create, self, other).Real();
}

bool InMode(CInstance* self, const char* mode) {
    return std::strcmp(Get(self, kslVar_replayMode).Text(), mode) == 0;
}

// The named inputs in their order.
std::vector<Value> Inputs(CInstance* self) {
    double inputs = Real(self, kslVar_inputs);
    std::vector<Value> names;
    for (int i = 0;; ++i) {
        const ScriptValue* name = Ds_ListValue(inputs, i);
        if (!name) return names;
        names.emplace_back(name);
    }
}

Value Entry(double map, const Value& key) {
    const ScriptValue* found = Ds_MapFind(map, key);
    return found ? Value(found) : Value();
}

// Each named input's value from its key and, while a pad is held, the
// larger of that and its gamepad input.
void Poll(CInstance* self, CInstance* other, const std::vector<Value>& inputs) {
    double keys = Real(self, kslVar_customKeys), pads = Real(self, kslVar_customGamepadInputs);
    double down = Real(self, kslVar_inputsDown), slot = Real(self, kslVar_gamepadSlot);
    double mode = Real(self, kslVar_directInput);
    for (const Value& name : inputs) {
        double value = keyweave_keyboard_check_direct(self, other, Entry(keys, name));
        if (!Eq(slot, -1))
            value = std::max(value, keyweave_check_gamepad_input(self, other, slot, Entry(pads, name), mode));
        Call(kslFunc_ds_map_set, self, other, down, name, value);
    }
}

// Stores this step's input string when it differs from the last one.
void Record(CInstance* self, CInstance* other) {
    Value s = keyweave_replay_get_input_string(self, other);
    if (std::strcmp(s.Text(), Get(self, kslVar_lastInputsDown).Text()) == 0) return;
    Value frame = Get(self, kslVar_replayFrame);
    Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_replayLog), frame, s);
    Set(self, kslVar_lastInputsDown, s);
    keyweave_debug_line(self, other, "player ", Get(self, kslVar_playerSlot), " saved frame ", frame, ": ",
                        s);
}

// A player who holds a named input takes over: every manager stops
// playing. The values this step's poll wrote are the player's devices;
// the library's buttons would carry the recording itself, whose own held
// inputs would end every playback a step after it began.
void TakeOver(CInstance* self, CInstance* other, const std::vector<Value>& inputs) {
    double down = Real(self, kslVar_inputsDown), deadzone = Real(self, kslVar_analogDownDeadzone);
    for (const Value& name : inputs) {
        if (!Gt(Entry(down, name).Real(), deadzone)) continue;
        SetEach(self, other, obj::InputManager, kslVar_replayMode, Value("idle"));
        keyweave_debug_line(self, other, "player ", Get(self, kslVar_playerSlot), " exited replay playback");
        return;
    }
}

// The fields of an input string: the text before each "_", within a bound
// of passes so that a malformed string ends.
std::vector<std::string> Fields(const std::string& s, size_t inputCount) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t pass = 0; at < s.size() && pass < inputCount + 2; ++pass) {
        size_t end = s.find('_', at);
        if (end == std::string::npos) continue;
        fields.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// Applies this frame of the recording over the polled values; a frame
// without an entry (or whose entry is not a text) repeats the last one.
void Play(CInstance* self, CInstance* other, const std::vector<Value>& inputs) {
    TakeOver(self, other, inputs);
    Value frame = Get(self, kslVar_replayFrame);
    Value entry = Entry(Real(self, kslVar_replayLog), frame);
    if (entry.IsString()) {
        keyweave_debug_line(self, other, "player ", Get(self, kslVar_playerSlot), " found frame ", frame,
                            ": ", entry);
        Set(self, kslVar_lastInputsDown, entry);
    }
    double down = Real(self, kslVar_inputsDown);
    std::vector<std::string> fields = Fields(Get(self, kslVar_lastInputsDown).Text(), inputs.size());
    for (size_t k = 0; k < fields.size() && k < inputs.size(); ++k) {
        Call(kslFunc_ds_map_replace, self, other, down, inputs[k],
             Call(kslFunc_real, self, other, fields[k].c_str()));
    }
    if (Ge(frame.Real(), Real(self, kslVar_lastFrameRecorded))) Set(self, kslVar_replayMode, Value("idle"));
}

}  // namespace

void ksl_Object_InputManager_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_inputs, New(self, other, kslFunc_ds_list_create));
    Set(self, kslVar_defaultKeys, New(self, other, kslFunc_ds_map_create));
    Set(self, kslVar_defaultGamepadInputs, New(self, other, kslFunc_ds_map_create));
    Set(self, kslVar_playerSlot, Call(kslFunc_instance_number, self, other, obj::InputManager));
    keyweave_debug_line(self, other, "created InputManager for Player ", Get(self, kslVar_playerSlot));
    Call(kslFunc_event_user, self, other, 0);

    Set(self, kslVar_customKeys, New(self, other, kslFunc_ds_map_create));
    Set(self, kslVar_customGamepadInputs, New(self, other, kslFunc_ds_map_create));
    keyweave_load_default_keyboard_mapping(self, other);
    keyweave_load_default_gamepad_mapping(self, other);
    Set(self, kslVar_directInput, 0);
    keyweave_load_custom_controls(self, other);

    // The first search at once, with the interface just loaded.
    Set(self, kslVar_gamepadSlot, -1);
    Call(kslFunc_event_perform, self, other, EVENT_ALARM, 0);

    double down = New(self, other, kslFunc_ds_map_create);
    Set(self, kslVar_inputsDown, down);
    for (const Value& name : Inputs(self)) Call(kslFunc_ds_map_set, self, other, down, name, 0);
    Set(self, kslVar_rumble, 0);
    Set(self, kslVar_analogDeadzone, 0.25);
    Set(self, kslVar_analogDownDeadzone, 0.5);

    if (Eq(Real(self, kslVar_object_index), obj::InputManager)) {
        Error_Show("InputManager is a parent object that should not be instantiated. Try making "
                   "InputForPlayer1 instead!",
                   true);
        return;
    }
    Set(self, kslVar_replayFrame, 0);
    Value file("player_");
    file += Call(kslFunc_string, self, other, Get(self, kslVar_playerSlot));
    file += Value("_replay.txt");
    Set(self, kslVar_replayFilename, file);
    Set(self, kslVar_replayLog, New(self, other, kslFunc_ds_map_create));
    Set(self, kslVar_lastInputsDown, Value(""));
    Set(self, kslVar_lastFrameRecorded, -1);
    Set(self, kslVar_replayMode, Value("idle"));
}

// The device search, every 120 steps for the manager's life.
void ksl_Object_InputManager_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Is(self, kslVar_directInput)) {
        keyweave_search_for_joysticks(self, other);
    } else {
        keyweave_search_for_gamepads(self, other);
    }
    Set(self, kslVar_alarm, kSearchEvery, At(0));
}

// Poll; record or play back; count the frame; vibrate.
void ksl_Object_InputManager_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    std::vector<Value> inputs = Inputs(self);
    Poll(self, other, inputs);
    if (InMode(self, "record")) {
        Record(self, other);
    } else if (InMode(self, "play")) {
        Play(self, other, inputs);
    }
    Add(self, kslVar_replayFrame, 1);
    double rumble = Real(self, kslVar_rumble);
    if (!Eq(Real(self, kslVar_gamepadSlot), -1)) {
        Call(kslFunc_gamepad_set_vibration, self, other, Get(self, kslVar_gamepadSlot), rumble, rumble);
    }
    Set(self, kslVar_rumble, std::max(rumble - 0.01, 0.0));
}

void ksl_Object_InputManager_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_inputs));
    for (const CompiledNameCell* map : {&kslVar_defaultKeys, &kslVar_defaultGamepadInputs, &kslVar_customKeys,
                                        &kslVar_customGamepadInputs, &kslVar_inputsDown, &kslVar_replayLog}) {
        Call(kslFunc_ds_map_destroy, self, other, Get(self, *map));
    }
}

// The children define their named inputs here.
void ksl_Object_InputManager_Other_10(CInstance*, CInstance*) { ScriptTraceScope trace(__func__); }
