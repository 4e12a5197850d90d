#pragma once
// String utilities: fields, word wrap, padding, "%" substitution, splitting
// into a list, four-character tags, colour names and hex colours, and
// colours from hue, saturation and value. Positions count characters from 1.

#include "GameCode.h"

namespace ksl {

// Field number index (from 0) of a text separated by separator.
Value string_extract(CInstance* self, CInstance* other, const Value& text, const Value& separator, double index);
// The text with the break string (a number stands for "#") inserted where
// lines of the current draw font grow wider than width.
Value string_width_wrap(CInstance* self, CInstance* other, const Value& text, double width, const Value& lineBreak,
                        bool split);
// The text padded on the left with repetitions of pad, cut to length.
Value string_lpad(CInstance* self, CInstance* other, const Value& text, double length, const Value& pad);
// The format with each "%" in turn replaced by the next value's text.
Value sfmt(CInstance* self, CInstance* other, const Value& format, int count, ScriptValue* const* values);
// A new list (the caller's) of the parts of the text between tokens.
double string_parse(CInstance* self, CInstance* other, const Value& text, const Value& token, bool ignoreEmpty);
// The first four character codes packed into a 64-bit integer, first lowest.
Value string_uint32(CInstance* self, CInstance* other, const Value& tag);
// A colour from '#rgb', '#rrggbb' or a colour name; -1 for anything else.
Value color_find(CInstance* self, CInstance* other, const Value& text);
// A colour from hue in degrees and saturation and value in percent.
double photoshopHSV(CInstance* self, CInstance* other, double hue, double saturation, double value);

}  // namespace ksl
