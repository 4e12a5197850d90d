#pragma once
// Input nodes: an expression text with the tree the parser made of it (the
// shared zero leaf when the text is empty or did not parse), and the
// evaluator that turns a tree into a value for one player at one moment:
// the devices, the mouse state, the game's input functions and the
// built-in functions, with the gamepad of the player found or claimed.

#include "GameCode.h"

namespace ksl {

enum ZqNodeField { kNodeLeaf = 0, kNodeText, kNodeNestingReported, kNodeFields };

// A node over the text; the empty text (the default) is not parsed.
Value zq_input_node_create(CInstance* self, CInstance* other, const Value& text = Value(""));
// Parses the text into the node; returns the parser's message ("" when it
// parsed).
Value zq_input_node_set_expr(CInstance* self, CInstance* other, const Value& node, const Value& text);
Value zq_input_node_get_expr(const Value& node);
Value zq_input_node_print(CInstance* self, CInstance* other, const Value& node);
// The node's value for a player slot (-1 for none). "Too much nesting in
// an input node." is shown once per node, at its first evaluation that
// goes deeper than 40 levels.
Value zq_input_node_exec(CInstance* self, CInstance* other, const Value& node, const Value& current, double player);
// Parses again only when the text differs from the node's; the empty
// text gives current.
Value zq_input_node_exec_expr(CInstance* self, CInstance* other, const Value& node, const Value& text,
                              const Value& current, double player);
Value zq_input_node_execLeaf(CInstance* self, CInstance* other, const Value& leaf, const Value& current, double player,
                             double depth);
bool zq_input_node_uses_input(CInstance* self, CInstance* other, const Value& node, const Value& text);
bool zq_input_node_uses_node(const Value& node, const Value& other);
bool zq_input_node_uses_gamepad(const Value& node);
bool zq_input_node_uses_mouse_pos(const Value& node);

}  // namespace ksl
