#include "IO/IO_Gesture.h"

#include <cmath>
#include <type_traits>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"

namespace {

GestureSettings s_settings;

constexpr double kMicrosPerSecond = 1000000.0;

// A setter and a getter per setting: times are given in seconds.
template <auto Field>
void SetSetting(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const double value = Arg_GetReal(argc, args, 0);
    using T = std::remove_reference_t<decltype(s_settings.*Field)>;
    if constexpr (std::is_same_v<T, int64_t>) {
        s_settings.*Field = std::llround(value * kMicrosPerSecond);
    } else if constexpr (std::is_same_v<T, bool>) {
        s_settings.*Field = value > 0.5;
    } else {
        s_settings.*Field = float(value);
    }
}

template <auto Field>
void GetSetting(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    using T = std::remove_reference_t<decltype(s_settings.*Field)>;
    if constexpr (std::is_same_v<T, int64_t>) {
        ScriptValue_SetReal(result, double(s_settings.*Field) / kMicrosPerSecond);
    } else if constexpr (std::is_same_v<T, bool>) {
        ScriptValue_SetReal(result, s_settings.*Field ? 1.0 : 0.0);
    } else {
        ScriptValue_SetReal(result, s_settings.*Field);
    }
}

struct Entry {
    const char* name;
    BuiltinFunction function;
    int argc;
};

}  // namespace

GestureSettings& Gesture_Settings() { return s_settings; }

void Gesture_RegisterBuiltins() {
    using G = GestureSettings;
    static const Entry kEntries[] = {
        {"gesture_drag_time", SetSetting<&G::dragTime>, 1},
        {"gesture_drag_distance", SetSetting<&G::dragDistance>, 1},
        {"gesture_flick_speed", SetSetting<&G::flickSpeed>, 1},
        {"gesture_double_tap_time", SetSetting<&G::doubleTapTime>, 1},
        {"gesture_double_tap_distance", SetSetting<&G::doubleTapDistance>, 1},
        {"gesture_pinch_distance", SetSetting<&G::pinchDistance>, 1},
        {"gesture_pinch_angle_towards", SetSetting<&G::pinchAngleTowards>, 1},
        {"gesture_pinch_angle_away", SetSetting<&G::pinchAngleAway>, 1},
        {"gesture_rotate_time", SetSetting<&G::rotateTime>, 1},
        {"gesture_rotate_angle", SetSetting<&G::rotateAngle>, 1},
        {"gesture_tap_count", SetSetting<&G::tapCount>, 1},
        {"gesture_get_drag_time", GetSetting<&G::dragTime>, 0},
        {"gesture_get_drag_distance", GetSetting<&G::dragDistance>, 0},
        {"gesture_get_flick_speed", GetSetting<&G::flickSpeed>, 0},
        {"gesture_get_double_tap_time", GetSetting<&G::doubleTapTime>, 0},
        {"gesture_get_double_tap_distance", GetSetting<&G::doubleTapDistance>, 0},
        {"gesture_get_pinch_distance", GetSetting<&G::pinchDistance>, 0},
        {"gesture_get_pinch_angle_towards", GetSetting<&G::pinchAngleTowards>, 0},
        {"gesture_get_pinch_angle_away", GetSetting<&G::pinchAngleAway>, 0},
        {"gesture_get_rotate_time", GetSetting<&G::rotateTime>, 0},
        {"gesture_get_rotate_angle", GetSetting<&G::rotateAngle>, 0},
        {"gesture_get_tap_count", GetSetting<&G::tapCount>, 0},
    };
    for (const Entry& e : kEntries) Builtin_Register(e.name, e.function, e.argc, 0);
}
