/*
 * Cuts, wraps, pads, fills in and splits text, and turns tags and colour descriptions into
 * numbers, by way of the engine's own string functions. The functions are independent of each
 * other and share only the small helpers and the colour table. Most work by shortening a copy of
 * the text from the front until it is used up, so the caller's text is left as it was. The one
 * thing that outlives a call is the list string_parse makes.
 */
#include "presentation/StringUtilities.h"

#include <cstring>

namespace ksl {

namespace {

double Length(CInstance* self, CInstance* other, const Value& text) {
    return Call(kslFunc_string_length, self, other, text).Real();
}

// A count that runs past the end stops at the end, so callers below pass the whole length to mean
// "the rest".
Value Copy(CInstance* self, CInstance* other, const Value& text, double from, double count) {
    return Call(kslFunc_string_copy, self, other, text, from, count);
}

// The value of a hex digit, -1 for any other character.
int HexDigit(CInstance* self, CInstance* other, const Value& digits, double at) {
    // string_pos counts from 1 and gives 0 for no match, so taking 1 off yields both the digit's
    // value and the -1. The digits must already be in lower case.
    return Call(kslFunc_string_pos, self, other, Call(kslFunc_string_char_at, self, other, digits, at),
                "0123456789abcdef")
               .Int() -
           1;
}

// Keeps the result a 64-bit integer, where a Value made from a plain number holds a real.
Value Int64Value(int64_t i) {
    Value v;
    ScriptValue_SetInt64(v.Raw(), i);
    return v;
}

struct NamedColour {
    const char* name;
    double colour;
};
// Names are in lower case because color_find lowers its text before comparing. Both spellings of
// gray need the same number.
constexpr NamedColour kColours[] = {
    {"white", 16579836},  {"black", 4469555},   {"gray", 10066329},  {"grey", 10066329}, {"red", 6714618},
    {"green", 4517495},   {"blue", 16431718},   {"aqua", 15787844},  {"yellow", 5623039}, {"pink", 15628287},
    {"orange", 5614335},  {"lime", 4521949},    {"purple", 16737962}, {"night", 8934724}, {"fab", 13369599},
};

}  // namespace

Value string_extract(CInstance* self, CInstance* other, const Value& text, const Value& separator, double index) {
    ScriptTraceScope trace("ksl_Script_string_extract");
    // Added to the separator's position, this gives the count of characters up to the separator's
    // end.
    double cut = Length(self, other, separator) - 1;
    Value rest = text;
    // Each round drops one field and its separator: for field 1 of "a;b;c" the first two
    // characters go, leaving "b;c", and the last step cuts that from its ";" on, leaving "b".
    for (int i = 0; i < Int(index); ++i) {
        double at = Call(kslFunc_string_pos, self, other, separator, rest).Real();
        rest = Call(kslFunc_string_delete, self, other, rest, 1, at + cut);
    }
    return Call(kslFunc_string_delete, self, other, rest, Call(kslFunc_string_pos, self, other, separator, rest),
                Length(self, other, rest));
}

// A line breaks at its last space before the character that makes it too
// wide (the space ends the line); a line without a space grows whole
// unless split cuts it before that character.
Value string_width_wrap(CInstance* self, CInstance* other, const Value& text, double width, const Value& lineBreak,
                        bool split) {
    ScriptTraceScope trace("ksl_Script_string_width_wrap");
    Value breakText = lineBreak.IsNumber() ? Value("#") : Call(kslFunc_string, self, other, lineBreak);
    Value rest = text, out("");
    double pos = 1, lastSpace = -1;
    while (pos <= Length(self, other, rest)) {
        // Measures the line with the character at pos included, in the font set at the time of the
        // call.
        if (Gt(Call(kslFunc_string_width, self, other, Copy(self, other, rest, 1, pos)).Real(), width)) {
            // A space is preferred to a split inside a word; -1 means no cut, and the line grows
            // on. With room for five equal letters, "aaa bbb" is too wide at 6 and is cut after
            // its space at 4.
            double taken = lastSpace != -1 ? lastSpace : split ? pos - 1 : -1;
            if (taken != -1) {
                out += Copy(self, other, rest, 1, taken);
                out += breakText;
                rest = Copy(self, other, rest, taken + 1, Length(self, other, rest));
                // The step at the loop's end moves this on to 2, so the next cut takes at least
                // one character and the loop ends even when a single character is wider than the
                // line.
                pos = 1;
                lastSpace = -1;
            }
        }
        // Noted after the width test, so a space that is itself too wide does not end its own
        // line; an earlier one does.
        if (std::strcmp(Call(kslFunc_string_char_at, self, other, rest, pos).Text(), " ") == 0) lastSpace = pos;
        pos += 1;
    }
    if (Length(self, other, rest) > 0) out += rest;
    return out;
}

// With an empty pad there is nothing to fill with: the text, cut to length.
Value string_lpad(CInstance* self, CInstance* other, const Value& text, double length, const Value& pad) {
    ScriptTraceScope trace("ksl_Script_string_lpad");
    double padSize = Length(self, other, pad);
    // This return also keeps a zero out of the division and the remainder below.
    if (Eq(padSize, 0)) return Copy(self, other, text, 1, length);
    double fill = length - Length(self, other, text);
    // A text already longer than length gets no padding, and the last copy drops its right end:
    // "abcdef" at 4 gives "abcd".
    if (fill < 0) fill = 0;
    // Whole pads first, then the start of one more for what remains: "xyz" to 6 with "ab" has 3 to
    // fill, takes "ab" once and then "a", giving "abaxyz".
    Value out = Call(kslFunc_string_repeat, self, other, pad,
                     static_cast<double>(static_cast<int64_t>(fill) / static_cast<int64_t>(padSize)));
    out += Copy(self, other, pad, 1, Mod(fill, padSize));
    out += text;
    return Copy(self, other, out, 1, length);
}

Value sfmt(CInstance* self, CInstance* other, const Value& format, int count, ScriptValue* const* values) {
    ScriptTraceScope trace("ksl_Script_sfmt");
    Value s = format;
    for (int i = 0; i < count; ++i) {
        // string_replace changes only the first match, so each value takes the first "%" still
        // there: "% of %" with 3 and 10 becomes "3 of %", then "3 of 10". Values beyond the last
        // "%" change nothing.
        s = Call(kslFunc_string_replace, self, other, s, "%", Call(kslFunc_string, self, other, values[i]));
    }
    return s;
}

double string_parse(CInstance* self, CInstance* other, const Value& text, const Value& token, bool ignoreEmpty) {
    ScriptTraceScope trace("ksl_Script_string_parse");
    Value list = Call(kslFunc_ds_list_create, self, other);
    double tokenLength = Length(self, other, token);
    Value rest = text;
    // An empty text gives an empty list, and a token at the very end adds no empty part after it.
    while (Length(self, other, rest) != 0) {
        double t = Call(kslFunc_string_pos, self, other, token, rest).Real();
        if (t == 0) {
            Call(kslFunc_ds_list_add, self, other, list, rest);
            rest = Value("");
        } else {
            // A token at position 1 means nothing stands before it: "a,,b" gives "a", "", "b", or
            // just "a", "b" with ignoreEmpty.
            if (!(t == 1 && ignoreEmpty)) Call(kslFunc_ds_list_add, self, other, list, Copy(self, other, rest, 1, t - 1));
            rest = Copy(self, other, rest, t + tokenLength, Length(self, other, rest));
        }
    }
    return list.Real();
}

// A missing character reads -1 and so sets every bit from its byte up.
Value string_uint32(CInstance* self, CInstance* other, const Value& tag) {
    ScriptTraceScope trace("ksl_Script_string_uint32");
    uint64_t packed = 0;
    for (int k = 1; k <= 4; ++k) {
        // Signed first, so that -1 widens to all ones. "ABCD" packs to 1145258561, while "A" alone
        // gives -191: 65 in the low byte and ones above it.
        auto c = static_cast<int64_t>(Call(kslFunc_string_ord_at, self, other, tag, k).Real());
        packed |= static_cast<uint64_t>(c) << (8 * (k - 1));
    }
    return Int64Value(static_cast<int64_t>(packed));
}

// '#rgb' and '#rrggbb' in the engine's colour order, or a colour name.
Value color_find(CInstance* self, CInstance* other, const Value& text) {
    ScriptTraceScope trace("ksl_Script_color_find");
    Value s = Call(kslFunc_string_lower, self, other, text);
    if (std::strcmp(Call(kslFunc_string_char_at, self, other, s, 1).Text(), "#") == 0) {
        // Counts the digits without the "#", which the next step removes, so digit positions start
        // at 1.
        double n = Length(self, other, s) - 1;
        s = Copy(self, other, s, 2, n);
        auto digit = [&](double at) { return HexDigit(self, other, s, at); };
        if (n == 3) {
            int r = digit(1), g = digit(2), b = digit(3);
            if (r < 0 || g < 0 || b < 0) return Value(-1);
            // Times 17 doubles a digit, as f to ff. Red is the lowest byte: "#f80" gives 255 + 136
            // * 256 = 35071.
            return Int64Value(int64_t{r} * 17 + int64_t{g} * 17 * 256 + int64_t{b} * 17 * 65536);
        }
        if (n == 6) {
            int rh = digit(1), gh = digit(3), bh = digit(5);
            if (rh < 0 || gh < 0 || bh < 0) return Value(-1);
            int rl = digit(2), gl = digit(4), bl = digit(6);
            if (rl < 0 || gl < 0 || bl < 0) return Value(-1);
            // Two digits a channel, the high one first: "#ff8000" gives 255 + 128 * 256 = 33023.
            return Int64Value(int64_t{rh * 16 + rl} + int64_t{gh * 16 + gl} * 256 + int64_t{bh * 16 + bl} * 65536);
        }
    }
    for (const NamedColour& c : kColours) {
        if (std::strcmp(s.Text(), c.name) == 0) return Value(c.colour);
    }
    // No colour is negative, so -1 cannot be mistaken for one; "#000" gives 0.
    return Value(-1);
}

double photoshopHSV(CInstance* self, CInstance* other, double hue, double saturation, double value) {
    ScriptTraceScope trace("ksl_Script_photoshopHSV");
    // The engine takes each of the three from 0 to 255: a hue of 180 becomes 127.5 and a
    // saturation of 100 becomes 255. Nothing is clamped here.
    return Call(kslFunc_make_color_hsv, self, other, hue / 360 * 255, saturation / 100 * 255, value / 100 * 255)
        .Real();
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(string_extract)
KSL_SCRIPT(string_width_wrap)
KSL_SCRIPT(string_lpad)
KSL_SCRIPT(string_parse)
KSL_SCRIPT(string_uint32)
KSL_SCRIPT(color_find)
KSL_SCRIPT(photoshopHSV)

ScriptValue* ksl_Script_sfmt(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    // Written out because the number of values varies: the first argument is the format and the
    // rest are the values. With no values the count is 0 and args + 1 is never read.
    return Return(result, sfmt(self, other, Value(Arg(argc, args, 0)), argc > 1 ? argc - 1 : 0, args + 1));
}
