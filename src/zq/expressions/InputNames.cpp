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

// A number of decimal digits (no sign, no leading zero), or -1.
int Number(const std::string& digits) {
    if (digits.empty() || digits.size() > 3 || (digits[0] == '0' && digits.size() > 1)) return -1;
    for (char c : digits)
        if (c < '0' || c > '9') return -1;
    return std::stoi(digits);
}

// A canonical gamepad name written as the binding texts write it, pads
// and buttons counted from 1 ("g1b1"), with the table's numbers, counted
// from 0 ("g0b0"); "" when a number is 0, which those texts never write.
std::string FromOne(const std::string& s) {
    size_t at = 1;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    std::string pad = s.substr(1, at - 1), rest = s.substr(at);
    if (!pad.empty()) {
        const int n = Number(pad);
        if (n < 1) return "";
        pad = std::to_string(n - 1);
    }
    if (rest.size() > 1 && rest[0] == 'b') {
        const int n = Number(rest.substr(1));
        if (n == 0) return "";
        if (n > 0) rest = "b" + std::to_string(n - 1);
    }
    return "g" + pad + rest;
}

// Long words to the canonical short forms, by the device letter. Names
// of the "joy" family are those of the binding texts, whose pads and
// buttons count from 1.
std::string Rewrite(std::string s) {
    ReplaceAll(s, "_", "");
    if (s.empty()) return s;
    if (s[0] == 'g' || s[0] == 'j') {
        const bool joy = s.compare(0, 3, "joy") == 0;
        FirstOf(s, {"gamepad", "joy", "gp"}, "g");
        FirstOf(s, {"button", "btn", "bt"}, "b");
        FirstOf(s, {"axis", "ax"}, "a");
        FirstOf(s, {"trigger"}, "t");
        FirstOf(s, {"shoulder"}, "s");
        FirstOf(s, {"dpad", "pad", "dp"}, "p");
        if (joy && !s.empty() && s[0] == 'g') s = FromOne(s);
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
