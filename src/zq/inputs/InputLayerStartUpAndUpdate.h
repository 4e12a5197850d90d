#pragma once
// The input layer's life: its start (key names, then the expression
// language's tables), the per-engine-step update that polls the
// asynchronous players, the step that begins each input frame, and the
// evaluation of an expression text on the spot.

#include "GameCode.h"

namespace ksl {

void zq_input_init(CInstance* self, CInstance* other);
// For each asynchronous player: the previous state takes the last current
// one, the current state is polled for that slot, and the plain states
// take the asynchronous ones; then the wheel of this step is gathered.
void zq_input_update(CInstance* self, CInstance* other);
// A new input frame: the mouse state is taken over.
void zq_input_next(CInstance* self, CInstance* other);
// The text's value now, for nobody in particular; the fallback for an
// undefined or empty text. The parser's message goes to g_zq_input_error.
Value zq_input_exec(CInstance* self, CInstance* other, const Value& text, const Value& fallback);
Value zq_input_adapter_create(CInstance* self, CInstance* other);

}  // namespace ksl
