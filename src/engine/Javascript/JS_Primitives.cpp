#include "Javascript/JS_Primitives.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"

namespace {

VXObjectBase* NewPrototype(const char* className) {
    VXObjectBase* p = JS_NewOrdinaryObject();
    p->class_name = className;
    p->prototype = g_JSPrototypes.object;
    p->flags |= 1;
    return p;
}

void StoreValue(VXObjectBase* obj, const char* name, ScriptValue v, uint32_t flags) {
    JS_StoreProperty(obj, name, &v, flags);
    ScriptValue_Free(&v);
}

ScriptValue RealValue(double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return v;
}

ScriptValue TextValue(const char* text) {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, text);
    return v;
}

// The "[[PrimitiveValue]]" of `this` when its class is the given one.
const ScriptValue* PrimitiveOf(CInstance* self, const char* className) {
    VXObjectBase* obj = JS_AsObject(self);
    if (!JS_ClassIs(obj, className)) return nullptr;
    return JS_NamedProperty(obj, "[[PrimitiveValue]]");
}

// ---- Boolean ---------------------------------------------------------------------------------

void BooleanCall(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetBool(result, argc > 0 && JS_ToBoolean(&args[0]));
}

void BooleanToString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    if (!JS_ClassIs(JS_AsObject(self), "Boolean")) {
        JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
        return;
    }
    const ScriptValue* v = PrimitiveOf(self, "Boolean");
    ScriptValue_SetString(result, !v ? "unknown-bool" : (v->real != 0 ? "true" : "false"));
}

void BooleanValueOf(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    if (!JS_ClassIs(JS_AsObject(self), "Boolean")) {
        JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
        return;
    }
    if (const ScriptValue* v = PrimitiveOf(self, "Boolean")) ScriptValue_SetBool(result, v->real != 0);
}

// ---- Number ----------------------------------------------------------------------------------

void NumberCall(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc == 0) {
        ScriptValue_SetReal(result, 0);
        return;
    }
    ScriptValue n;
    ScriptValue_InitUndefined(&n);
    const int status = JS_ToNumber(&n, &args[0]);
    if (status == JS_STATUS_OK) {
        ScriptValue_Free(result);
        ScriptValue_CopyFields(result, n);
        return;
    }
    ScriptValue_Free(&n);
    if (status == JS_STATUS_FAILED) JS_ThrowTypeError("Could not convert to a number");
}

void NumberConstruct(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    double value = 0;
    if (argc > 0) {
        ScriptValue n;
        ScriptValue_InitUndefined(&n);
        if (JS_ToNumber(&n, &args[0]) == JS_STATUS_OK && n.kind == ValueKind::Real) value = n.real;
        ScriptValue_Free(&n);
    }
    JS_NewNumberObject(result, value);
}

// The number of a Number `this` for the formatting methods; TypeError
// "NoMessage" for anything else.
bool ThisNumber(CInstance* self, double* x) {
    const ScriptValue* v = PrimitiveOf(self, "Number");
    if (!v) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    *x = v->real;
    return true;
}

void SetToStringOf(ScriptValue* result, double x) {
    ScriptValue n = RealValue(x);
    JS_ToString(result, &n);
}

// printf-style formatting under the C locale, so the decimal point is ".".
std::string FormatC(const char* format, int precision, double x) {
    static locale_t s_c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = s_c ? uselocale(s_c) : static_cast<locale_t>(0);
    char text[256];
    std::snprintf(text, sizeof text, format, precision, x);
    if (s_c) uselocale(previous);
    return text;
}

// A fraction that never ends in the radix stops after this many digits.
constexpr int32_t kMaxRadixFractionDigits = 1100;
constexpr int32_t kRadixBufferSize = 1280;

void NumberToString(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    const ScriptValue* v = PrimitiveOf(self, "Number");
    if (!v) {
        JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
        return;
    }
    const double x = v->real;
    int radix = 10;
    if (argc == 1 && args[0].kind != ValueKind::Undefined) {
        const double r = JS_ToInteger(&args[0]);
        radix = r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int>(r) : 0;
        if (radix != 10 && (radix < 2 || radix > 36)) {
            JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
            return;
        }
    }
    if (radix == 10 || std::isinf(x)) {
        SetToStringOf(result, x);
        return;
    }
    if (std::isnan(x)) {
        ScriptValue_SetString(result, "NaN");
        return;
    }
    char buffer[kRadixBufferSize];
    int32_t used = 0;
    double magnitude = x;
    if (x < 0) {
        buffer[used++] = '-';
        magnitude = -x;
    }
    double integer = std::floor(magnitude);
    const double fraction = magnitude - integer;
    if (integer == 0) {
        buffer[used++] = '0';
    } else {
        char digits[1100];
        Number_RadixIntegerDigits(integer, radix, digits);
        const size_t n = std::strlen(digits);
        std::memcpy(buffer + used, digits, n);
        used += static_cast<int32_t>(n);
    }
    buffer[used] = 0;
    if (fraction != 0) {
        int32_t room = kRadixBufferSize - used - 2;
        if (room > kMaxRadixFractionDigits) room = kMaxRadixFractionDigits;
        if (room > 0) {
            buffer[used++] = '.';
            Number_RadixFractionDigits(fraction, radix, buffer + used, room);
        }
    }
    ScriptValue_SetString(result, buffer);
}

void NumberToLocaleString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    double x;
    if (ThisNumber(self, &x)) SetToStringOf(result, x);
}

void NumberValueOf(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    double x;
    if (ThisNumber(self, &x)) ScriptValue_SetReal(result, x);
}

// ToInteger of argument 0 (a default when it is missing) within 0 .. 20 or
// from 1 for toPrecision; the RangeError otherwise.
bool DigitsArg(int argc, ScriptValue* args, bool undefinedIsMissing, double fallback, double low,
               const char* message, int* out) {
    double f = fallback;
    if (argc > 0 && !(undefinedIsMissing && args[0].kind == ValueKind::Undefined)) f = JS_ToInteger(&args[0]);
    if (!(f >= low && f <= 20)) {
        JS_ThrowRangeError(message);
        return false;
    }
    *out = static_cast<int>(f);
    return true;
}

void ToFixed(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    double x;
    int f;
    if (!ThisNumber(self, &x) ||
        !DigitsArg(argc, args, false, 0, 0, "Number.prototype.toFixed fraction digits should be >= 1 and <= 20", &f))
        return;
    if (std::isnan(x)) ScriptValue_SetString(result, "NaN");
    else if (std::fabs(x) >= 1e21) SetToStringOf(result, x);
    else ScriptValue_SetString(result, FormatC("%.*f", f, x).c_str());
}

void ToExponential(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    double x;
    int f;
    if (!ThisNumber(self, &x) ||
        !DigitsArg(argc, args, true, 5, 0, "Number.prototype.toExponential fraction digits should be >= 1 and <= 20",
                   &f))
        return;
    if (std::isnan(x)) ScriptValue_SetString(result, "NaN");
    else ScriptValue_SetString(result, FormatC("%.*e", f, x).c_str());
}

void ToPrecision(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    double x;
    if (!ThisNumber(self, &x)) return;
    if (argc == 0 || args[0].kind == ValueKind::Undefined) {
        if (std::isnan(x)) ScriptValue_SetString(result, "NaN");
        else SetToStringOf(result, x);
        return;
    }
    int p;
    if (!DigitsArg(argc, args, false, 0, 1, "Number.prototype.toPrecision fraction digits should be > 1 and <= 20", &p))
        return;
    if (std::isnan(x)) {
        ScriptValue_SetString(result, "NaN");
        return;
    }
    std::string text = FormatC("%.*g", p, x);
    const int length = static_cast<int>(text.size());
    if (p > length && text.find('.') == std::string::npos) text = FormatC("%.*f", p - length, x);
    ScriptValue_SetString(result, text.c_str());
}

// ---- Error ---------------------------------------------------------------------------------

void ErrorToString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = JS_AsObject(self);
    if (!JS_ClassIs(obj, "Error")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    ScriptValue name, message, field;
    ScriptValue_InitUndefined(&name);
    ScriptValue_InitUndefined(&message);
    ScriptValue_InitUndefined(&field);
    bool ok = true;
    for (auto [property, text] : {std::pair{"name", &name}, std::pair{"message", &message}}) {
        JS_SetUnset(&field);
        JS_GetProperty(obj, &field, property);
        if (field.kind == ValueKind::Unset) ScriptValue_InitUndefined(&field);
        if (JS_ExceptionPending() || JS_ToString(text, &field) != JS_STATUS_OK) {
            ok = false;
            break;
        }
    }
    if (ok) {
        const std::string n = ScriptValue_GetText(&name) ? ScriptValue_GetText(&name) : "";
        const std::string m = ScriptValue_GetText(&message) ? ScriptValue_GetText(&message) : "";
        const std::string text = n.empty() ? m : (m.empty() ? n : n + ": " + m);
        ScriptValue_SetString(result, text.c_str());
    }
    ScriptValue_Free(&name);
    ScriptValue_Free(&message);
    ScriptValue_Free(&field);
}

}  // namespace

void JS_InitBooleanObject() {
    VXObjectBase* prototype = NewPrototype("Boolean");
    ScriptValue f;
    ScriptValue_InitBool(&f, false);
    JS_StoreProperty(prototype, "[[PrimitiveValue]]", &f, 0);
    g_JSPrototypes.boolean = prototype;
    JS_AddMethod(prototype, "toString", BooleanToString, 0, 0);
    JS_AddMethod(prototype, "valueOf", BooleanValueOf, 0, 0);
    VXObjectBase* constructor = JS_MakeNativeFunction(BooleanCall, 0);
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_NewBooleanObject));
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 6);
    JS_SetGlobalProperty("Boolean", constructor, 0);
}

VXObjectBase* JS_MakeErrorKind(const char* name, BuiltinFunction entry, VXObjectBase** keep, VXObjectBase* parent) {
    VXObjectBase* prototype = JS_NewOrdinaryObject();
    prototype->class_name = "Error";
    prototype->prototype = parent;
    prototype->flags |= 1;
    *keep = prototype;
    StoreValue(prototype, "name", TextValue(name), 0);
    StoreValue(prototype, "message", TextValue(""), 0);
    JS_AddMethod(prototype, "toString", ErrorToString, 0, 0);
    VXObjectBase* constructor = JS_MakeNativeFunction(entry, 0);
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(entry));
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 6);
    return constructor;
}

void JS_InitErrorObjects() {
    VXObjectBase* error = JS_MakeErrorKind("Error", JS_Error_Construct, &g_JSPrototypes.error, g_JSPrototypes.object);
    VXObjectBase* base = g_JSPrototypes.error;
    const struct {
        const char* name;
        BuiltinFunction entry;
        VXObjectBase** keep;
    } kKinds[] = {
        {"EvalError", JS_EvalError_Construct, &g_JSPrototypes.evalError},
        {"RangeError", JS_RangeError_Construct, &g_JSPrototypes.rangeError},
        {"ReferenceError", JS_ReferenceError_Construct, &g_JSPrototypes.referenceError},
        {"SyntaxError", JS_SyntaxError_Construct, &g_JSPrototypes.syntaxError},
        {"TypeError", JS_TypeError_Construct, &g_JSPrototypes.typeError},
        {"URIError", JS_URIError_Construct, &g_JSPrototypes.uriError},
    };
    VXObjectBase* constructors[6];
    for (int i = 0; i < 6; ++i) constructors[i] = JS_MakeErrorKind(kKinds[i].name, kKinds[i].entry, kKinds[i].keep, base);
    JS_SetGlobalProperty("Error", error, 0);
    for (int i = 0; i < 6; ++i) JS_SetGlobalProperty(kKinds[i].name, constructors[i], 0);
}

void JS_InitNumberObject() {
    VXObjectBase* prototype = NewPrototype("Number");
    g_JSPrototypes.number = prototype;
    static const struct {
        const char* name;
        BuiltinFunction entry;
        int length;
    } kMethods[] = {
        {"toString", NumberToString, 0}, {"toLocaleString", NumberToLocaleString, 0},
        {"valueOf", NumberValueOf, 0},   {"toFixed", ToFixed, 1},
        {"toExponential", ToExponential, 1}, {"toPrecision", ToPrecision, 1},
    };
    for (const auto& m : kMethods) JS_AddMethod(prototype, m.name, m.entry, m.length, 6);
    StoreValue(prototype, "[[PrimitiveValue]]", RealValue(0), 0);
    VXObjectBase* constructor = JS_MakeNativeFunction(NumberCall, 0);
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&NumberConstruct));
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    uint64_t nanBits = 0x7FFFFFFFFFFFFFFFull;
    double nan;
    std::memcpy(&nan, &nanBits, sizeof nan);
    const struct {
        const char* name;
        double value;
    } kConstants[] = {
        {"MAX_VALUE", std::numeric_limits<double>::max()},
        {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
        {"NaN", nan},
        {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()},
        {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : kConstants) StoreValue(constructor, c.name, RealValue(c.value), 0);
    constructor->prototype = g_JSPrototypes.object;
    JS_SetPrototypeProperty(constructor, prototype, 6);
    JS_SetGlobalProperty("Number", constructor, 0);
}
