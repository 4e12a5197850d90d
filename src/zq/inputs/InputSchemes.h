#pragma once
// Input schemes: a whole set of bindings beside the ones the inputs were
// defined with, one node of the scheme's own per button, axis and position
// defined when it was made, edited by input id, copied, and kept in an ini
// section (one key per input, its display name, whose value is the
// expression text) of a file the caller opened. A scheme also carries an
// array of the caller's values.
//
// An input defined after the scheme was made has no node in it: get and
// the node getters give undefined, set, write and read pass it over. A
// data index past the end reads undefined.

#include "GameCode.h"

namespace ksl {

enum ZqSchemeField { kSchemeButtons = 0, kSchemeAxes, kSchemePositions, kSchemeData, kSchemeFields };

Value zq_scheme_create(CInstance* self, CInstance* other);
Value zq_scheme_copy(CInstance* self, CInstance* other, const Value& scheme);
// The expression text of the input's node; undefined, with a warning while
// warnings are on, for an id the kind does not know.
Value zq_scheme_get_button(CInstance* self, CInstance* other, const Value& scheme, const Value& id);
Value zq_scheme_get_axis(CInstance* self, CInstance* other, const Value& scheme, const Value& id);
Value zq_scheme_get_pos(CInstance* self, CInstance* other, const Value& scheme, const Value& id);
void zq_scheme_set_button(CInstance* self, CInstance* other, const Value& scheme, const Value& id, const Value& text);
void zq_scheme_set_axis(CInstance* self, CInstance* other, const Value& scheme, const Value& id, const Value& text);
void zq_scheme_set_pos(CInstance* self, CInstance* other, const Value& scheme, const Value& id, const Value& text);
// The scheme's own node (not a copy); undefined, silently, for an unknown id.
Value zq_scheme_get_button_node(CInstance* self, CInstance* other, const Value& scheme, const Value& id);
Value zq_scheme_get_axis_node(CInstance* self, CInstance* other, const Value& scheme, const Value& id);
Value zq_scheme_get_pos_node(CInstance* self, CInstance* other, const Value& scheme, const Value& id);
Value zq_scheme_get_data(CInstance* self, CInstance* other, const Value& scheme, double index);
void zq_scheme_set_data(CInstance* self, CInstance* other, const Value& scheme, double index, const Value& value);
// Write and read the open ini's section. A text that would read back
// otherwise (a double quote, which ends the ini's quoted value, or a line
// break) is not written: that key is passed over with a warning.
void zq_scheme_write_ini(CInstance* self, CInstance* other, const Value& scheme, const Value& section);
void zq_scheme_read_ini(CInstance* self, CInstance* other, const Value& scheme, const Value& section);

}  // namespace ksl
