#pragma once
// The parser of input expressions: a hand-written scanner over one shared
// cursor (the g_zq_input_parse_* globals, so one parse runs at a time).
// Operands with prefix operators, binary operators folded by precedence
// (level 0 tightest, each level from the left), groups, quoted and plain
// input names, numbers and calls of the built-in functions. A failure
// gives undefined and keeps the first message in
// g_zq_input_parse_error_text.
//
// Limits: a text holds at most 4096 bytes, groups and calls nest at most
// 64 deep, and the tree's leaves lie at most kZqLeafMaxDepth (40) below
// its top, as evaluation counts them (every operator, prefix and call a
// level); beyond any of them the parse fails with its message, so that
// no parsed node meets evaluation's nesting report.

#include "GameCode.h"

namespace ksl {

constexpr int kZqParseMaxBytes = 4096;
constexpr int kZqParseMaxDepth = 64;

// The whole protocol: sets the four globals for the text, parses it in
// mode 0 and returns the tree (undefined on failure; the message is in
// g_zq_input_parse_error_text). The empty text is the constant 0.
Value zq_input_parse_text(CInstance* self, CInstance* other, const Value& text);

// Closing modes: 0 the whole text, 1 a group (to its ")"), 2 one argument
// of a call (to its "," or ")").
Value zq_input_parse_values(CInstance* self, CInstance* other, double mode);
Value zq_input_parse_value(CInstance* self, CInstance* other);

// The cursor over the globals: the character at the offset (-1 past the
// end), the same with a step forward, whether text remains, and the text
// in backquotes with "@" before the character at a 0-based index.
double zq_input_parse_curr(CInstance* self, CInstance* other);
double zq_input_parse_next(CInstance* self, CInstance* other);
bool zq_input_parse_get_cond();
Value zq_input_parse_mark(double position);

}  // namespace ksl
