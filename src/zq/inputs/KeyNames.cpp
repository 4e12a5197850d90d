/*
 * Turns key names into codes and codes into names through two maps and a list held in globals.
 * Registrations gathers the entries in one ordered list, from two fixed tables and from runs
 * computed out of the code numbers, and zq_input_key_init writes that list into the globals. The
 * order settles conflicts, so moving a block can change which key an alias finds. The two getters
 * read the maps and need zq_input_key_init to have run first.
 */
#include "zq/inputs/KeyNames.h"

#include <string>
#include <vector>

namespace ksl {

namespace {

// A key's code, its display name (empty: none) and its lower-case aliases.
struct Key {
    // Has to lie in 0 to 255, as Registrations uses it to index a table of 256 flags.
    int code;
    std::string name;
    // Lower case matters: zq_input_key_get_code lowers the name it is given, so an alias with a
    // capital would not be found.
    std::vector<std::string> aliases;
};

// The named keys before the runs of letters, digits and function keys.
const std::vector<Key>& NamedKeys() {
    static const std::vector<Key> keys = {
        {27, "Escape", {"escape", "esc"}},
        {32, "Space", {"space", "spacebar"}},
        {13, "Enter", {"enter", "return"}},
        {37, "Left", {"left"}},
        {39, "Right", {"right"}},
        {38, "Up", {"up"}},
        {40, "Down", {"down"}},
        {8, "Backspace", {"backspace", "bksp"}},
        {9, "Tab", {"tab"}},
        {16, "Shift", {"shift"}},
        {17, "Control", {"control", "ctrl"}},
        {18, "Alt", {"alt"}},
        {19, "Pause", {"pause", "break"}},
        {20, "Capslock", {"capslock", "caps"}},
        {160, "LeftShift", {"leftshift", "lshift"}},
        {161, "RightShift", {"rightshift", "rshift"}},
        {162, "LeftControl", {"leftcontrol", "lcontrol", "lctrl"}},
        {163, "RightControl", {"rightcontrol", "rcontrol", "rctrl"}},
        {164, "LeftAlt", {"leftalt", "lalt"}},
        {165, "RightAlt", {"rightalt", "ralt"}},
        {91, "Windows", {"windows", "system", "win", "sys"}},
        {92, "RightWindows", {"rightwindows", "rightsystem", "rwin", "rsys"}},
        {33, "PageUp", {"pageup", "pgup"}},
        {34, "PageDown", {"pagedown", "pgdown"}},
        {35, "End", {"end"}},
        {36, "Home", {"home"}},
        {44, "PrintScreen", {"printscreen", "prtscr", "sysrq"}},
        {45, "Insert", {"insert", "ins"}},
        {46, "Delete", {"delete", "del"}},
        {145, "ScrollLock", {"scrolllock", "scrlck"}},
        {186, "Semicolon", {"semicolon", "colon", ":", ";"}},
        {187, "Equals", {"equals", "="}},
        {188, "Comma", {"comma", "less", ",", "<"}},
        {189, "Underscore", {"underscore", "_"}},
        {190, "Period", {"period", "dot", "more", ".", ">"}},
        {191, "Slash", {"slash", "?", "/"}},
        {192, "Tilde", {"tilde", "~", "`"}},
        {219, "OpenBracket", {"openbracket", "[", "{"}},
        {220, "BackSlash", {"backslash", "\\", "|"}},
        {221, "CloseBracket", {"closebracket", "]", "}"}},
        {222, "Quote", {"quote", "apostrophe", "'", "\""}},
    };
    return keys;
}

// The number keys' block after the function keys.
const std::vector<Key>& PadKeys() {
    static const std::vector<Key> keys = {
        {144, "Numlock", {"numlock"}},
        {111, "Divide", {"divide", "div", "numdiv", "/"}},
        {106, "Multiply", {"multiply", "mul", "nummul", "*"}},
        {107, "Add", {"add", "plus", "numadd", "+"}},
        {109, "Subtract", {"subtract", "minus", "numsub", "-"}},
        {110, "NumpadDelete", {"numpaddelete", "numdel", "numperiod"}},
    };
    return keys;
}

std::string Lower(std::string s) {
    // Only A to Z change, whatever the locale: F is 70, and 70 - 65 + 97 gives 102, which is f.
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Every key in registration order: a later alias replaces an earlier one
// in the map, and the list keeps both.
std::vector<Key> Registrations() {
    std::vector<Key> out = NamedKeys();
    auto add = [&](int code, std::string name, std::vector<std::string> aliases) {
        out.push_back({code, std::move(name), std::move(aliases)});
    };
    // Codes 65 to 90 are the ASCII capitals, so the code itself is the letter to show.
    for (int code = 65; code <= 90; ++code) {
        std::string letter(1, static_cast<char>(code));
        add(code, letter, {Lower(letter)});
    }
    // Code 49 gives D1 with the aliases d1, dig1, digit1 and 1. A bare digit therefore means this
    // row, and the pad's digits need numpad1 or num1.
    for (int code = 48; code <= 57; ++code) {
        std::string d = std::to_string(code - 48);
        add(code, "D" + d, {"d" + d, "dig" + d, "digit" + d, d});
    }
    // 112 - 111 = 1 and 135 - 111 = 24, so this run is F1 to F24.
    for (int code = 112; code <= 135; ++code) {
        std::string name = "F" + std::to_string(code - 111);
        add(code, name, {Lower(name)});
    }
    // Slash (191) and Divide (111) both have the alias "/". Divide comes later, so the map gives
    // 111 for it, while the list holds it twice. The two iterators belong to one vector because
    // PadKeys returns a reference to its static table.
    out.insert(out.end(), PadKeys().begin(), PadKeys().end());
    for (int code = 96; code <= 105; ++code) {
        std::string d = std::to_string(code - 96);
        add(code, "Numpad" + d, {"numpad" + d, "num" + d});
    }
    // Every code answers to "key" and its number; codes without a name
    // yet take "Key" and the number as theirs.
    std::vector<bool> named(256, false);
    // The marking is finished before the next loop appends to the same vector, so the flags stand
    // for the keys named above.
    for (const Key& key : out) named[key.code] = true;
    for (int code = 0; code <= 255; ++code) {
        std::string number = std::to_string(code);
        // Code 65 is already A, so it gets an empty name and just the alias key65; code 7 has no
        // entry above and becomes Key7 with the alias key7.
        add(code, named[code] ? std::string() : "Key" + number, {"key" + number});
    }
    return out;
}

}  // namespace

void zq_input_key_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_key_init");
    // A second run frees the first run's tables.
    Value names = Global(kslVar_g_zq_input_key_names), codes = Global(kslVar_g_zq_input_key_codes),
          list = Global(kslVar_g_zq_input_key_listLq);
    // Only a number is taken for a handle, so a global that holds none is not passed to a destroy
    // call. Handles read before a second run are dead after it and have to be read again.
    if (names.IsNumber()) Call(kslFunc_ds_map_destroy, self, other, names);
    if (codes.IsNumber()) Call(kslFunc_ds_map_destroy, self, other, codes);
    if (list.IsNumber()) Call(kslFunc_ds_list_destroy, self, other, list);
    names = Call(kslFunc_ds_map_create, self, other);
    codes = Call(kslFunc_ds_map_create, self, other);
    list = Call(kslFunc_ds_list_create, self, other);
    SetGlobal(kslVar_g_zq_input_key_names, names);
    SetGlobal(kslVar_g_zq_input_key_codes, codes);
    SetGlobal(kslVar_g_zq_input_key_listLq, list);
    for (const Key& key : Registrations()) {
        // Storing the empty names too would let the closing run of key numbers wipe out names such
        // as A.
        if (!key.name.empty()) Call(kslFunc_ds_map_set, self, other, names, key.code, key.name.c_str());
        for (const std::string& alias : key.aliases) {
            Call(kslFunc_ds_map_set, self, other, codes, alias.c_str(), key.code);
            Call(kslFunc_ds_list_add, self, other, list, alias.c_str());
        }
    }
}

double zq_input_key_get_code(CInstance* self, CInstance* other, const Value& name) {
    ScriptTraceScope trace("ksl_Script_zq_input_key_get_code");
    Value code = Call(kslFunc_ds_map_find_value, self, other, Global(kslVar_g_zq_input_key_codes),
                      Call(kslFunc_string_lower, self, other, name));
    // ESC is lowered to esc and gives 27. The -1 for an unknown name lies outside the codes, so it
    // cannot be mistaken for a key.
    return code.IsUndefined() ? -1 : code.Real();
}

Value zq_input_key_get_name(CInstance* self, CInstance* other, double code) {
    ScriptTraceScope trace("ksl_Script_zq_input_key_get_name");
    Value name = Call(kslFunc_ds_map_find_value, self, other, Global(kslVar_g_zq_input_key_names), code);
    if (!name.IsUndefined()) return name;
    // Codes 0 to 255 all have a name in the map, so this serves other numbers: 300 gives key300.
    Value text("key");
    text += Call(kslFunc_string, self, other, code);
    return text;
}

}  // namespace ksl

KSL_SCRIPT(zq_input_key_init)
KSL_SCRIPT(zq_input_key_get_code)
KSL_SCRIPT(zq_input_key_get_name)
