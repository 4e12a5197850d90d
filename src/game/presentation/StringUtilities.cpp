#include "presentation/StringUtilities.h"

namespace ksl {

// A stand-in until presentation basics lands, as stated whole.

Value string_lpad(CInstance* self, CInstance* other, const Value& text, double length, const Value& pad) {
    ScriptTraceScope trace("ksl_Script_string_lpad");
    double padSize = Call(kslFunc_string_length, self, other, pad).Real();
    if (Eq(padSize, 0)) return text;  // the stated division has no answer: the text as it is
    double fill = Call(kslFunc_string_length, self, other, text).Real();
    fill = length - fill > 0 ? length - fill : 0;
    Value out = Call(kslFunc_string_repeat, self, other, pad,
                     static_cast<double>(static_cast<int64_t>(fill) / static_cast<int64_t>(padSize)));
    out += Call(kslFunc_string_copy, self, other, pad, 1, Mod(fill, padSize));
    out += text;
    return Call(kslFunc_string_copy, self, other, out, 1, length);
}

Value sfmt(CInstance* self, CInstance* other, const Value& format, int count, ScriptValue* const* values) {
    ScriptTraceScope trace("ksl_Script_sfmt");
    Value s = format;
    for (int i = 0; i < count; ++i) {
        s = Call(kslFunc_string_replace, self, other, s, "%", Call(kslFunc_string, self, other, values[i]));
    }
    return s;
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(string_lpad)

ScriptValue* ksl_Script_sfmt(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    return Return(result, sfmt(self, other, Value(Arg(argc, args, 0)), argc > 1 ? argc - 1 : 0, args + 1));
}
