#include "zq/expressions/InputNames.h"

#include <string>

namespace ksl {

namespace {

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

void ReplaceAll(std::string& s, const std::string& word, const std::string& by) {
    for (size_t at = 0; (at = s.find(word, at)) != std::string::npos; at += by.size()) s.replace(at, word.size(), by);
}

// Within one rule only the first word found is replaced.
void FirstOf(std::string& s, std::initializer_list<const char*> words, const char* by) {
    for (const char* w : words) {
        if (Has(s, w)) {
            ReplaceAll(s, w, by);
            return;
        }
    }
}

// Long words to the canonical short forms, by the device letter.
std::string Rewrite(std::string s) {
    ReplaceAll(s, "_", "");
    if (s.empty()) return s;
    if (s[0] == 'g' || s[0] == 'j') {
        FirstOf(s, {"gamepad", "joy", "gp"}, "g");
        FirstOf(s, {"button", "btn", "bt"}, "b");
        FirstOf(s, {"axis", "ax"}, "a");
        FirstOf(s, {"trigger"}, "t");
        FirstOf(s, {"shoulder"}, "s");
        FirstOf(s, {"dpad", "pad", "dp"}, "p");
    } else if (s[0] == 'm') {
        FirstOf(s, {"mouse"}, "m");
        FirstOf(s, {"button", "btn", "bt", "b"}, "");
        FirstOf(s, {"axis", "ax", "pos"}, "");
    }
    return s;
}

}  // namespace

Value zq_input_parse_input(CInstance* self, CInstance* other, const Value& name) {
    ScriptTraceScope trace("ksl_Script_zq_input_parse_input");
    Value map = Global(kslVar_g_zq_input_parse_inputMap);
    Value lower = Call(kslFunc_string_lower, self, other, name);
    Value leaf = Call(kslFunc_ds_map_find_value, self, other, map, lower);
    if (!leaf.IsUndefined()) return leaf;
    leaf = Call(kslFunc_ds_map_find_value, self, other, map, Rewrite(lower.Text()).c_str());
    if (!leaf.IsUndefined()) return leaf;
    Value message("\"");
    message += name;
    message += Value("\" is not a known input.");
    SetGlobal(kslVar_g_zq_input_parse_error_text, message);
    return Value();
}

}  // namespace ksl

KSL_SCRIPT(zq_input_parse_input)
