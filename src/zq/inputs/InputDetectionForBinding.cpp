/*
 * Polls every key, mouse button and pad once through the device layer and appends an expression
 * text for each active one to the caller's list. The texts must stay readable by the input-name
 * look-up, so the name tables here and the rewriting rules there have to change together. A
 * disabled device reads as 0 and so adds nothing.
 */
#include "zq/inputs/InputDetectionForBinding.h"

#include <string>

#include "zq/inputs/Devices.h"
#include "zq/inputs/KeyNames.h"

namespace ksl {

namespace {

struct Names {
    const char* longForm;
    const char* shortForm;
};

// By the device layer's button and axis indices. Select has no shorter
// name the parser knows than "back".
constexpr Names kButtonNames[] = {{"Button1", "b1"},       {"Button2", "b2"},      {"Button3", "b3"},
                              {"Button4", "b4"},       {"ShoulderRight", "sr"}, {"TriggerRight", "tr"},
                              {"ShoulderLeft", "sl"},  {"TriggerLeft", "tl"},  {"Select", "back"},
                              {"Start", "start"}};
// The index is the axis number of zq_gamepad_axis, with the d-pad at 4 and 5; the loop below
// relies on six entries.
constexpr Names kAxisNames[] = {{"AxisLeftX", "AxLX"},  {"AxisLeftY", "AxLY"}, {"AxisRightX", "AxRX"},
                           {"AxisRightY", "AxRY"}, {"DPadX", "DpX"},      {"DPadY", "DpY"}};

void Add(CInstance* self, CInstance* other, const Value& list, const Value& text) {
    Call(kslFunc_ds_list_add, self, other, list, text);
}

}  // namespace

// The list must exist already. It is not cleared, so entries from an earlier call stay in front of
// the new ones.
void zq_input_find_buttons(CInstance* self, CInstance* other, const Value& list) {
    ScriptTraceScope trace("ksl_Script_zq_input_find_buttons");
    const bool longNames = IsGlobal(kslVar_g_zq_input_longNames);
    for (double code = 2; code <= 255; ++code) {
        if (Gt(zq_keyboard_check(self, other, code), 0)) Add(self, other, list, zq_input_key_get_name(self, other, code));
    }
    if (Gt(zq_mouse_get_btLeft(self, other), 0)) Add(self, other, list, "MouseButtonLeft");
    if (Gt(zq_mouse_get_btRight(self, other), 0)) Add(self, other, list, "MouseButtonRight");
    if (Gt(zq_mouse_get_btMiddle(self, other), 0)) Add(self, other, list, "MouseButtonMiddle");
    for (double pad = 0, n = zq_gamepad_get_count(self, other); pad < n; ++pad) {
        // Pads are written from 1 and read back from 0: pad 0, button 0 becomes "Joy1b1", which
        // the name rewriting turns into "g0b0".
        const std::string prefix = "Joy" + std::to_string(Int(pad) + 1);
        for (int b = 0; b < 10; ++b) {
            if (!Gt(zq_gamepad_button(self, other, pad, b), 0.5)) continue;
            Add(self, other, list, (prefix + (longNames ? kButtonNames[b].longForm : kButtonNames[b].shortForm)).c_str());
        }
        for (int a = 0; a < 6; ++a) {
            // A push must go beyond half way, which keeps a resting stick that drifts slightly out
            // of the list: -0.7 on pad 0, axis 0 gives "-Joy1AxLX", and 0.3 gives nothing.
            const double v = zq_gamepad_axis(self, other, pad, a);
            const std::string text = prefix + (longNames ? kAxisNames[a].longForm : kAxisNames[a].shortForm);
            if (Lt(v, -0.5)) Add(self, other, list, ("-" + text).c_str());
            else if (Gt(v, 0.5)) Add(self, other, list, text.c_str());
        }
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_input_find_buttons)
