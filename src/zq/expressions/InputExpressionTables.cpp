/*
 * Builds the map from input names to the leaves they stand for. It enters the current value, the
 * keys, the mouse and the pads in that order, then fills the function tables and puts the finished
 * map in its global. Setting a name again replaces its leaf, so where a key alias matches a later
 * mouse or pad name, the later one wins. Many synonyms share one leaf, which works because leaves
 * are never changed.
 */
#include "zq/expressions/InputExpressionTables.h"

#include <string>

#include "zq/expressions/ExpressionTree.h"
#include "zq/expressions/FunctionTable.h"
#include "zq/inputs/KeyNames.h"

namespace ksl {

namespace {

struct Names {
    CInstance* self;
    CInstance* other;
    Value map;
    void Put(const std::string& name, const Value& leaf) const {
        Call(kslFunc_ds_map_set, self, other, map, name.c_str(), leaf);
    }
    // All the names get the same leaf: prefix "g0" with "ba" and "cross" enters g0ba and g0cross.
    void Put(const std::string& prefix, std::initializer_list<const char*> suffixes, const Value& leaf) const {
        for (const char* s : suffixes) Put(prefix + s, leaf);
    }
};

// The names of one pad: P is "g", and for pads 0 to 11 "g" and the pad's
// number ("g0" is pad 0); buttons and face buttons are numbered from 0.
void PutPad(const Names& names, int pad) {
    const std::string p = pad < 0 ? "g" : "g" + std::to_string(pad);
    Value b[10], a[6];
    for (int i = 0; i < 10; ++i) {
        b[i] = zq_input_leaf_InJoyButton(pad, i);
        names.Put(p + "b" + std::to_string(i), b[i]);
    }
    names.Put(p, {"ba", "bcross", "cross"}, b[0]);
    names.Put(p, {"bb", "bcircle", "circle"}, b[1]);
    names.Put(p, {"bx", "bsquare", "square"}, b[2]);
    names.Put(p, {"by", "btriangle", "triangle"}, b[3]);
    names.Put(p, {"select", "back"}, b[8]);
    names.Put(p, {"start"}, b[9]);
    names.Put(p, {"bselect", "bback"}, b[8]);
    names.Put(p, {"bstart"}, b[9]);
    for (const char* t : {"f", "face"}) {
        for (int i = 0; i < 4; ++i) names.Put(p + t + std::to_string(i), b[i]);
    }
    // For the bare prefix this gives gsr and gsright for button 4, gtr and gtright for 5. The next
    // loop does the same on the left with 6 and 7.
    for (const char* t : {"r", "right"}) {
        names.Put(p + "s" + t, b[4]);
        names.Put(p + "t" + t, b[5]);
    }
    for (const char* t : {"l", "left"}) {
        names.Put(p + "s" + t, b[6]);
        names.Put(p + "t" + t, b[7]);
    }
    // The names below make axes 0 and 1 the left stick, 2 and 3 the right, 4 and 5 the d-pad.
    for (int j = 0; j < 6; ++j) a[j] = zq_input_leaf_InJoyAxis(pad, j);
    const std::string s = p + "a";
    for (const char* t : {"l", "left"}) {
        names.Put(s + t, {"x", "h", "hor"}, a[0]);
        names.Put(s + t, {"y", "v", "vert"}, a[1]);
    }
    for (const char* t : {"r", "right"}) {
        names.Put(s + t, {"x", "h", "hor"}, a[2]);
        names.Put(s + t, {"y", "v", "vert"}, a[3]);
    }
    names.Put(s, {"px", "ph", "phor"}, a[4]);
    names.Put(s, {"py", "pv", "pvert"}, a[5]);
    // The d-pad's directions: leaves of their own, negated toward left and up.
    const std::string d = p + "p";
    // The axis is negative toward left, so negating makes a press to the left read as positive: -1
    // becomes 1.
    names.Put(d, {"l", "left"}, zq_input_leaf_InUnop(kUnopNegate, zq_input_leaf_InJoyAxis(pad, 4)));
    names.Put(d, {"r", "right", "x"}, zq_input_leaf_InJoyAxis(pad, 4));
    names.Put(d, {"u", "up"}, zq_input_leaf_InUnop(kUnopNegate, zq_input_leaf_InJoyAxis(pad, 5)));
    names.Put(d, {"d", "down", "y"}, zq_input_leaf_InJoyAxis(pad, 5));
    // The d-pad unless the left stick leans further.
    names.Put(p + "x", zq_input_leaf_InBinop(kOpOr, a[4], a[0]));
    names.Put(p + "y", zq_input_leaf_InBinop(kOpOr, a[5], a[1]));
}

}  // namespace

void zq_input_parse_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_parse_init");
    Names names{self, other, Call(kslFunc_ds_map_create, self, other)};
    // The shared InCurrent leaf must already be in its global here, as must the key list read
    // next.
    names.Put("", {"current", "value", "val"}, Global(kslVar_g_zq_input_leaf_InCurrent));
    Value keys = Global(kslVar_g_zq_input_key_listLq);
    for (double i = 0; i < Call(kslFunc_ds_list_size, self, other, keys).Real(); ++i) {
        Value alias = Call(kslFunc_ds_list_find_value, self, other, keys, i);
        names.Put(alias.Text(), zq_input_leaf_InKey(zq_input_key_get_code(self, other, alias)));
    }
    // Numbered button names count from 1 but the leaves from 0: m1 is button 0. Pad buttons count
    // from 0 in both.
    names.Put("m", {"1", "l", "left"}, zq_input_leaf_InMouseButton(0));
    names.Put("m", {"2", "r", "right"}, zq_input_leaf_InMouseButton(1));
    names.Put("m", {"3", "m", "middle"}, zq_input_leaf_InMouseButton(2));
    names.Put("m", {"4", "wu", "wheelup"}, zq_input_leaf_InMouseButton(3));
    names.Put("m", {"5", "wd", "wheeldown"}, zq_input_leaf_InMouseButton(4));
    names.Put("m", {"x"}, zq_input_leaf_InMouseAxis(0));
    names.Put("m", {"y"}, zq_input_leaf_InMouseAxis(1));
    names.Put("m", {"z", "w", "wheel"}, zq_input_leaf_InMouseAxis(2));
    names.Put("m", {"ax", "vx", "vecx", "aimx"}, zq_input_leaf_InMouseAxis(3));
    names.Put("m", {"ay", "vy", "vecy", "aimy"}, zq_input_leaf_InMouseAxis(4));
    // Pad -1 makes the names without a number, such as gb0; 11 makes g11b0.
    for (int pad = -1; pad <= 11; ++pad) PutPad(names, pad);
    zq_input_ast_InFuncDef_init(self, other);
    // A repeated call installs a fresh map, so functions registered earlier through
    // zq_input_define are not in it and must be registered again.
    SetGlobal(kslVar_g_zq_input_parse_inputMap, names.map);
}

}  // namespace ksl

KSL_SCRIPT(zq_input_parse_init)
