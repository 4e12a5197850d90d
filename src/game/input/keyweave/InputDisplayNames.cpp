/*
 * Turns an input code into the short text that stands for it on screen. Two fixed tables, one of
 * gamepad codes and one of key codes, go through the same linear lookup, and each script makes its
 * own fallback text when the lookup finds nothing. No state is kept between calls, so their order
 * does not matter.
 */
#include "input/keyweave/InputDisplayNames.h"

#include "input/keyweave/NamedInputsAndGamepadReads.h"

namespace ksl {

namespace {

struct Name {
    int code;
    const char* text;
};

// Two codes can share a text: kLeftTrigger and gp_shoulderlb both give "l_trig", so a text cannot
// be turned back into its code.
const Name kGamepadNames[] = {
    {kLeftStickDown, "L_joy_d"}, {kLeftStickLeft, "L_joy_l"},  {kLeftStickRight, "L_joy_r"},
    {kLeftStickUp, "L_joy_u"},   {kLeftTrigger, "l_trig"},     {kRightStickDown, "R_joy_d"},
    {kRightStickLeft, "R_joy_l"}, {kRightStickRight, "R_joy_r"}, {kRightStickUp, "R_joy_u"},
    {kRightTrigger, "r_trig"},   {gp_face1, "face_1"},         {gp_face2, "face_2"},
    {gp_face3, "face_3"},        {gp_face4, "face_4"},         {gp_shoulderl, "l_bump"},
    {gp_shoulderr, "r_bump"},    {gp_shoulderlb, "l_trig"},    {gp_shoulderrb, "r_trig"},
    {gp_select, "select"},       {gp_start, "start"},          {gp_stickl, "joy_l"},
    {gp_stickr, "joy_r"},        {gp_padu, "pad_u"},           {gp_padd, "pad_d"},
    {gp_padl, "pad_l"},          {gp_padr, "pad_r"},           {gp_axislh, "gp_axislh"},
    {gp_axislv, "gp_axislv"},    {gp_axisrh, "gp_axisrh"},     {gp_axisrv, "gp_axisrv"},
};

const Name kKeyNames[] = {
    {13, "enter"},  {17, "ctrl"},   {18, "alt"},    {27, "esc"},    {32, "space"},   {37, "left"},
    {38, "up"},     {39, "right"},  {40, "down"},   {46, "delete"}, {96, "NUM_0"},   {97, "NUM_1"},
    {98, "NUM_2"},  {99, "NUM_3"},  {100, "NUM_4"}, {101, "NUM_5"}, {102, "NUM_6"},  {103, "NUM_7"},
    {104, "NUM_8"}, {105, "NUM_9"}, {106, "*"},     {107, "+"},     {109, "-"},      {110, "."},
    {111, "/"},     {160, "l_shift"}, {161, "r_shift"},
};

// The first entry with the code wins, and nullptr sends the caller to its fallback. The result
// points to a string literal, so it stays valid after the return.
template <size_t N>
const char* Find(const Name (&names)[N], int code) {
    for (const Name& n : names) {
        if (n.code == code) return n.text;
    }
    return nullptr;
}

}  // namespace

Value keyweave_get_gamepad_string(CInstance* self, CInstance* other, const Value& code) {
    ScriptTraceScope trace("ksl_Script_keyweave_get_gamepad_string");
    if (const char* name = Find(kGamepadNames, code.Int())) return Value(name);
    Value unknown("unknown ");
    unknown += Call(kslFunc_string, self, other, code);
    return unknown;
}

Value keyweave_get_keyboard_string(CInstance* self, CInstance* other, const Value& key) {
    ScriptTraceScope trace("ksl_Script_keyweave_get_keyboard_string");
    double number = Call(kslFunc_real, self, other, key).Real();
    // Key 65 has no entry and comes back as "A"; key 13 is in the table, so "enter" is returned
    // and this character is dropped.
    Value character = Call(kslFunc_chr, self, other, number);
    if (const char* name = Find(kKeyNames, Int(number))) return Value(name);
    return character;
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(keyweave_get_gamepad_string)
KSL_SCRIPT(keyweave_get_keyboard_string)
