/*
 * Stores alternative sets of bindings as records that hold one array of expression nodes per input
 * kind, plus an array of caller data. The kinds share one implementation: a SchemeKind constant
 * gives the record field, the global tables and the warning text, and the public getters and
 * setters by id just choose the constant. Lookups by id turn the id into an index through the
 * kind's global map and then read the scheme's own array, while creating, copying and ini access
 * walk the indexes directly. An input therefore has to keep its index for as long as schemes made
 * with it are in use.
 */
#include "zq/inputs/InputSchemes.h"

#include <cstring>

#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/expressions/InputNodes.h"

namespace ksl {

namespace {

// What the three kinds differ in.
struct SchemeKind {
    // The record field that holds this kind's node array, one of the ZqSchemeField values.
    int field;
    const CompiledNameCell& map;
    // The number of inputs defined by now, which can be above the node count of an older scheme.
    const CompiledNameCell& count;
    // Display names by input index. They serve as ini keys, and since all kinds go into one
    // section, a button and an axis of the same name share a key.
    const CompiledNameCell& names;
    // The end of the warning, beginning with the quote that closes the id: for the id jump, Warn
    // builds "jump" is not a known button.
    const char* unknown;
};
const SchemeKind kSchemeButtonKind{kSchemeButtons, kslVar_g_zq_button_map, kslVar_g_zq_button_count, kslVar_g_zq_button_names,
                    "\" is not a known button."};
const SchemeKind kSchemeAxisKind{kSchemeAxes, kslVar_g_zq_axis_map, kslVar_g_zq_axis_count, kslVar_g_zq_axis_names,
                 "\" is not a known axis."};
const SchemeKind kSchemePositionKind{kSchemePositions, kslVar_g_zq_pos_map, kslVar_g_zq_pos_count, kslVar_g_zq_pos_names,
                      "\" is not a known position."};
const SchemeKind* const kKinds[] = {&kSchemeButtonKind, &kSchemeAxisKind, &kSchemePositionKind};

void Warn(CInstance* self, CInstance* other, const Value& quoted, const char* rest) {
    if (!IsGlobal(kslVar_g_zq_debug_warnings)) return;
    Value message("\"");
    message += Call(kslFunc_string, self, other, quoted);
    message += Value(rest);
    zq_debug_log(self, other, "Warning", message);
}

// The scheme's node i of the kind; undefined past the scheme's nodes (an
// input defined after it was made).
Value NodeAt(const Value& scheme, const SchemeKind& kind, double i) {
    Value nodes = zq_field(scheme, kind.field);
    // A scheme made with 5 buttons has nodes 0 to 4, so index 5, of a button defined later, gives
    // undefined.
    if (i < 0 || i >= zq_array_length(nodes)) return Value();
    return zq_array_wget(nodes, i);
}

// The node of the id, or undefined; `known` tells whether the kind has the id.
Value NodeOf(CInstance* self, CInstance* other, const Value& scheme, const SchemeKind& kind, const Value& id, bool* known) {
    Value map = Global(kind.map);
    *known = Call(kslFunc_ds_map_exists, self, other, map, id).True();
    // Without this test an unknown id would reach Real() as the undefined that ds_map_find_value
    // gives for a missing key.
    if (!*known) return Value();
    return NodeAt(scheme, kind, Call(kslFunc_ds_map_find_value, self, other, map, id).Real());
}

Value Get(CInstance* self, CInstance* other, const SchemeKind& kind, const Value& scheme, const Value& id) {
    bool known;
    Value node = NodeOf(self, other, scheme, kind, id, &known);
    if (!known) Warn(self, other, id, kind.unknown);
    // Undefined has two causes here: an id the kind does not know, which was warned about above,
    // and a known input without a node in this scheme, which passes silently.
    return node.IsUndefined() ? Value() : zq_input_node_get_expr(node);
}

void Set(CInstance* self, CInstance* other, const SchemeKind& kind, const Value& scheme, const Value& id, const Value& text) {
    bool known;
    Value node = NodeOf(self, other, scheme, kind, id, &known);
    if (!known) Warn(self, other, id, kind.unknown);
    // The parser's message that zq_input_node_set_expr returns is dropped here, whereas
    // zq_input_exec keeps it in a global.
    if (!node.IsUndefined()) zq_input_node_set_expr(self, other, node, text);
}

Value GetNode(CInstance* self, CInstance* other, const SchemeKind& kind, const Value& scheme, const Value& id) {
    bool known;
    // `known` is there for NodeOf to write to; not looking at it is what keeps the node getters
    // silent.
    return NodeOf(self, other, scheme, kind, id, &known);
}

// The ini reader takes a value up to its closing quote or the line's end.
bool ReadsBack(const Value& text) { return !strpbrk(text.Text(), "\"\r\n"); }

}  // namespace

Value zq_scheme_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_create");
    Value scheme = zq_record_new(kslVar_mt_zq_scheme, kSchemeFields);
    zq_set_field(scheme, kSchemeData, zq_array_decl(0, nullptr));
    for (const SchemeKind* kind : kKinds) {
        // Read once per kind, this count fixes how many nodes the scheme has from now on.
        const double n = GlobalReal(kind->count);
        Value nodes = zq_array_alloc(self, other, n, Value());
        // Each index gets a node of its own, since a shared one would let an edit of one input
        // change the others.
        for (double i = 0; i < n; ++i) zq_array_wset(self, other, nodes, i, zq_input_node_create(self, other));
        zq_set_field(scheme, kind->field, nodes);
    }
    return scheme;
}

Value zq_scheme_copy(CInstance* self, CInstance* other, const Value& scheme) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_copy");
    // The copy is sized by the present counts, not by the source. With 5 buttons in the source and
    // 6 defined now, nodes 0 to 4 take the source's texts and node 5 stays as created.
    Value copy = zq_scheme_create(self, other);
    for (const SchemeKind* kind : kKinds) {
        for (double i = 0, n = zq_array_length(zq_field(scheme, kind->field)); i < n; ++i) {
            Value node = NodeAt(copy, *kind, i);
            // The expression text is carried over, not the node, so a later edit of either scheme
            // leaves the other's bindings alone.
            if (!node.IsUndefined()) zq_input_node_set_expr(self, other, node, zq_input_node_get_expr(NodeAt(scheme, *kind, i)));
        }
    }
    // Sharing the array instead would let zq_scheme_set_data on one scheme show in the other.
    zq_wset(copy, kSchemeData, zq_array_copy(zq_field(scheme, kSchemeData)));
    return copy;
}

Value zq_scheme_get_button(CInstance* self, CInstance* other, const Value& scheme, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_get_button");
    return Get(self, other, kSchemeButtonKind, scheme, id);
}
Value zq_scheme_get_axis(CInstance* self, CInstance* other, const Value& scheme, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_get_axis");
    return Get(self, other, kSchemeAxisKind, scheme, id);
}
Value zq_scheme_get_pos(CInstance* self, CInstance* other, const Value& scheme, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_get_pos");
    return Get(self, other, kSchemePositionKind, scheme, id);
}

void zq_scheme_set_button(CInstance* self, CInstance* other, const Value& scheme, const Value& id, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_set_button");
    Set(self, other, kSchemeButtonKind, scheme, id, text);
}
void zq_scheme_set_axis(CInstance* self, CInstance* other, const Value& scheme, const Value& id, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_set_axis");
    Set(self, other, kSchemeAxisKind, scheme, id, text);
}
void zq_scheme_set_pos(CInstance* self, CInstance* other, const Value& scheme, const Value& id, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_set_pos");
    Set(self, other, kSchemePositionKind, scheme, id, text);
}

Value zq_scheme_get_button_node(CInstance* self, CInstance* other, const Value& scheme, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_get_button_node");
    return GetNode(self, other, kSchemeButtonKind, scheme, id);
}
Value zq_scheme_get_axis_node(CInstance* self, CInstance* other, const Value& scheme, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_get_axis_node");
    return GetNode(self, other, kSchemeAxisKind, scheme, id);
}
Value zq_scheme_get_pos_node(CInstance* self, CInstance* other, const Value& scheme, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_get_pos_node");
    return GetNode(self, other, kSchemePositionKind, scheme, id);
}

Value zq_scheme_get_data(CInstance*, CInstance*, const Value& scheme, double index) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_get_data");
    Value data = zq_field(scheme, kSchemeData);
    if (index < 0 || index >= zq_array_length(data)) return Value();
    return zq_array_wget(data, index);
}

void zq_scheme_set_data(CInstance* self, CInstance* other, const Value& scheme, double index, const Value& value) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_set_data");
    // There is no range check as in zq_scheme_get_data: an index outside the array is left to
    // zq_array_wset.
    zq_array_wset(self, other, zq_field(scheme, kSchemeData), index, value);
}

void zq_scheme_write_ini(CInstance* self, CInstance* other, const Value& scheme, const Value& section) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_write_ini");
    for (const SchemeKind* kind : kKinds) {
        for (double i = 0, n = GlobalReal(kind->count); i < n; ++i) {
            Value node = NodeAt(scheme, *kind, i);
            if (node.IsUndefined()) continue;
            Value name = Global(kind->names, At(i)), text = zq_input_node_get_expr(node);
            if (!ReadsBack(text)) {
                Warn(self, other, name, "\" is not written: its expression holds a double quote or a line break.");
                // Nothing is written for this key, so a value the section already holds under the
                // name stays there.
                continue;
            }
            Call(kslFunc_ini_write_string, self, other, section, name, text);
        }
    }
}

void zq_scheme_read_ini(CInstance* self, CInstance* other, const Value& scheme, const Value& section) {
    ScriptTraceScope trace("ksl_Script_zq_scheme_read_ini");
    for (const SchemeKind* kind : kKinds) {
        for (double i = 0, n = GlobalReal(kind->count); i < n; ++i) {
            Value node = NodeAt(scheme, *kind, i);
            if (node.IsUndefined()) continue;
            // A key the section lacks gives the default passed here, which is then set like any
            // other text, so the node does not keep its earlier expression. This also holds for
            // keys that zq_scheme_write_ini passed over.
            Value text = Call(kslFunc_ini_read_string, self, other, section, Global(kind->names, At(i)), "");
            zq_input_node_set_expr(self, other, node, text.IsString() ? text : Value(""));
        }
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_scheme_create)
KSL_SCRIPT(zq_scheme_copy)
KSL_SCRIPT(zq_scheme_get_button)
KSL_SCRIPT(zq_scheme_get_axis)
KSL_SCRIPT(zq_scheme_get_pos)
KSL_SCRIPT(zq_scheme_set_button)
KSL_SCRIPT(zq_scheme_set_axis)
KSL_SCRIPT(zq_scheme_set_pos)
KSL_SCRIPT(zq_scheme_get_button_node)
KSL_SCRIPT(zq_scheme_get_axis_node)
KSL_SCRIPT(zq_scheme_get_pos_node)
KSL_SCRIPT(zq_scheme_get_data)
KSL_SCRIPT(zq_scheme_set_data)
KSL_SCRIPT(zq_scheme_write_ini)
KSL_SCRIPT(zq_scheme_read_ini)
