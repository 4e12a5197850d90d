#pragma once
// Input nodes and game-defined input functions, in their least form until
// the expression language lands: a node's expression is the name of one
// input function, which the node calls by script index with (current
// value, player slot, data) when it is evaluated. Any other text reads 0.

#include "GameCode.h"

namespace ksl {

// Registers a game-defined input function under its name (case-blind);
// a second registration replaces the first.
void zq_input_define(CInstance* self, CInstance* other, const Value& name, double script, const Value& data);
// A node over an expression text: [text, leaf], the leaf the input
// function the text names, or undefined.
Value zq_input_node_create(CInstance* self, CInstance* other, const Value& text);
// The node's value for a player slot (-1 for none).
double zq_input_node_exec(CInstance* self, CInstance* other, const Value& node, double current, double slot);

}  // namespace ksl
