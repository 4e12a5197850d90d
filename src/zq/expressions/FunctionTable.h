#pragma once
// The functions of the expression language: the built-ins, held in four
// tables by their number of arguments (name -> code) and computed by four
// dispatch operations, and the game-defined input functions, which are
// input names that call one of the game's scripts.

#include <cstddef>

#include "GameCode.h"

namespace ksl {

// Fills the four tables; a second call rewrites the same entries.
void zq_input_ast_InFuncDef_init(CInstance* self, CInstance* other);
double zq_input_ast_InFuncDef_call1(double code, double v);
double zq_input_ast_InFuncDef_call2(const Value& code, double a, double b);
double zq_input_ast_InFuncDef_call3(double code, double a, double b, double c);
// Any number of values; none gives 0 for every code.
double zq_input_ast_InFuncDef_callx(double code, const double* values, size_t n);

// Registers a game-defined input function under its name (case-blind):
// the script is called with (current value, player slot, data). A second
// registration of a name replaces the first, a device name's too.
void zq_input_define(CInstance* self, CInstance* other, const Value& name, double script, const Value& data);

}  // namespace ksl
