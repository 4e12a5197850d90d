#pragma once
// String utilities.

#include "GameCode.h"

namespace ksl {

// The text padded on the left with repetitions of pad, cut to length.
Value string_lpad(CInstance* self, CInstance* other, const Value& text, double length, const Value& pad);
// The format with each "%" in turn replaced by the next value's text.
Value sfmt(CInstance* self, CInstance* other, const Value& format, int count, ScriptValue* const* values);

}  // namespace ksl
