/*
 * Sets up the global script environment and implements isNaN, isFinite, parseInt and parseFloat.
 * JS_InitGlobalEnvironmentOn clears the shared prototype table and exception state, records the
 * global object, and then builds the standard objects in an order where later ones rely on the
 * prototypes made earlier. JS_InitGlobalObject fills the global object and links it to a second
 * object, "ks", that exposes the engine's functions, constants and built-in variables. Name lookup
 * goes from the global object to that one, so a script's own global hides an engine name.
 */
#include "Javascript/JS_Global.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Code/BuiltinTable.h"
#include "Code/Code_Constant.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Json.h"
#include "Javascript/JS_MathDate.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_ObjectObject.h"
#include "Javascript/JS_Primitives.h"
#include "Javascript/JS_Property.h"
#include "Javascript/JS_StringObject.h"
#include "Object/Instance_Class.h"
#include "Variable/BuiltinVar.h"
#include "Variable/Variable_Access.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ToNumber of argument 0 (undefined when missing); NaN when it fails.
double NumberOfArg(int argc, ScriptValue* args) {
    // A missing argument is undefined, which converts to NaN, so isNaN() is true and isFinite() is
    // false.
    ScriptValue n;
    ScriptValue_InitUndefined(&n);
    const int status = JS_ToNumber(&n, JS_Arg(argc, args, 0));
    const double d = status == JS_STATUS_OK && n.kind == ValueKind::Real ? n.real : kNaN;
    ScriptValue_Free(&n);
    return d;
}

void IsNaN(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetBool(result, std::isnan(NumberOfArg(argc, args)));
}

void IsFinite(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetBool(result, std::isfinite(NumberOfArg(argc, args)));
}

// The vertical tab is not in this set, so parseInt stops at one and gives NaN.
bool ParseSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The text of argument 0 after the five white-space characters; false
// (the TypeError thrown) when ToString fails.
bool ParseText(int argc, ScriptValue* args, ScriptValue* text, const char* failure, const char** start) {
    // Reads args[0] without looking at the count, so callers must have dealt with an empty
    // argument list first, as ParseArgumentText does.
    const int status = JS_ToString(text, &args[0]);
    if (status != JS_STATUS_OK) {
        // Only a plain failure needs an error raised here; with any other bad status the exception
        // has already been thrown.
        if (status == JS_STATUS_FAILED) JS_ThrowTypeError(failure);
        return false;
    }
    // The start handed back points into text, so text must stay alive until the parsing is done.
    const char* p = ScriptValue_GetText(text);
    p = p ? p : "";
    while (ParseSpace(*p))
        ++p;
    *start = p;
    return argc > 0;
}

// parseInt and parseFloat: NaN without an argument, otherwise `read` of
// the argument's text (a failed ToString has thrown and leaves the result).
template <class Read>
void ParseArgumentText(ScriptValue* result, int argc, ScriptValue* args, const char* failure,
                       const Read& read) {
    if (argc == 0) {
        ScriptValue_SetReal(result, kNaN);
        return;
    }
    ScriptValue text;
    ScriptValue_InitUndefined(&text);
    const char* p;
    if (ParseText(argc, args, &text, failure, &p)) ScriptValue_SetReal(result, read(p));
    // Released only after read has finished, because p points into it.
    ScriptValue_Free(&text);
}

void ParseInt(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ParseArgumentText(
        result, argc, args, "parseInt expects a string as the first argument", [&](const char* p) {
            int sign = 1;
            if (*p == '-') sign = -1;
            // One sign at most is consumed: in "--5" the second minus is no digit and the result
            // is NaN.
            if (*p == '+' || *p == '-') ++p;
            // 0 stands for no radix given; a radix that cannot be converted leaves it at 0 as
            // well.
            int32_t radix = 0;
            if (argc > 1) {
                ScriptValue r;
                ScriptValue_InitUndefined(&r);
                if (JS_ToInt32(&r, &args[1]) == JS_STATUS_OK) radix = static_cast<int32_t>(r.real);
                ScriptValue_Free(&r);
            }
            double value = kNaN;
            // Any other radix, such as 1, 37 or a negative one, leaves the result at NaN.
            if (radix == 0 || (radix >= 2 && radix <= 36)) {
                // p[1] is looked at only when p[0] is '0', so an empty text is not read past its
                // end.
                const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
                // The prefix counts only with radix 16 or none: "0x1F" gives 31, but with radix 10
                // reading stops at the x and gives 0.
                if ((radix == 16 || radix == 0) && hexPrefix) {
                    p += 2;
                    radix = 16;
                }
                // A leading zero does not select octal: "010" gives 10.
                if (radix == 0) radix = 10;
                // At least one digit is required, so "" and a bare "0x" give NaN. The cast keeps
                // bytes above 127 from becoming negative.
                if (Number_IsDigit(static_cast<unsigned char>(*p), radix)) {
                    // Reading ends at the first character that is no digit of the radix, and the
                    // rest is ignored: "12px" gives 12.
                    uint32_t accumulated = 0;  // wraps modulo 2^32
                    for (; Number_IsDigit(static_cast<unsigned char>(*p), radix); ++p)
                        accumulated =
                            accumulated * static_cast<uint32_t>(radix) +
                            static_cast<uint32_t>(Number_DigitValue(static_cast<unsigned char>(*p), radix));
                    value = sign * static_cast<double>(static_cast<int32_t>(accumulated));
                }
            }
            return value;
        });
}

void ParseFloat(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ParseArgumentText(result, argc, args, "parseFloat expects a string as the first argument",
                      [](const char* p) {
                          char* end = nullptr;
                          // strtod leaves errno alone on success, so an old ERANGE would otherwise
                          // be taken for an overflow.
                          errno = 0;
                          const double d = std::strtod(p, &end);
                          const bool nothing = end == p;
                          // Separates a number that is too large from a text that spells infinity:
                          // "1e999" sets ERANGE and becomes NaN, while "Infinity" does not and
                          // stays infinite. An underflow may also set ERANGE, but its result is
                          // finite and is kept.
                          const bool overflow = errno == ERANGE && std::isinf(d);
                          return nothing || overflow ? kNaN : d;
                      });
}

void StoreValue(VXObjectBase* obj, const char* name, const ScriptValue* v, uint32_t flags) {
    JS_StoreProperty(obj, name, v, flags);
}

// The engine object: the built-in functions, the named constants (but
// "global") and the engine's global built-in variables, all read-only.
VXObjectBase* MakeEngineObject() {
    // Needs g_JSPrototypes.function to be set already, since every table entry gets a function
    // object of its own.
    VXObjectBase* ks = JS_NewOrdinaryObject();
    for (int32_t i = 0; i < BuiltinCount; ++i) {
        const BuiltinEntry& entry = BuiltinTable[i];
        JS_AddMethod(ks, entry.name, entry.function, entry.argumentCount, VALUE_FLAG_ENUMERABLE);
    }
    for (int i = 0; i < Constant_Count(); ++i) {
        const char* name = Constant_NameAt(i);
        // Constants without a name are passed over, and "global" is left out because
        // JS_InitGlobalObject stores that name on the global object itself.
        if (!name || std::strcmp(name, "global") == 0) continue;
        StoreValue(ks, name, Constant_ValueAt(i), VALUE_FLAG_ENUMERABLE);
    }
    for (int32_t i = 0; i < BuiltinVarCount; ++i) {
        const BuiltinVarEntry& v = BuiltinVarTable[i];
        if (!v.name || !Variable_IsBuiltinName(v.name)) continue;
        // Stored as a getter and setter pair, not as a value, so a read asks the engine at that
        // moment instead of seeing what held at start-up.
        JS_StoreObjectProperty(ks, v.name, JS_CreateAccessor(v.getter, v.setter), VALUE_FLAG_ENUMERABLE);
    }
    return ks;
}

}  // namespace

void JS_InitGlobalObject() {
    VXObjectBase* global = g_JSGlobalScope;
    if (!global) return;
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    StoreValue(global, "undefined", &v, 0);
    // v can be initialised again without a release, as undefined and numbers own nothing.
    ScriptValue_InitReal(&v, kNaN);
    StoreValue(global, "NaN", &v, 0);
    ScriptValue_InitReal(&v, std::numeric_limits<double>::infinity());
    StoreValue(global, "Infinity", &v, 0);
    const struct {
        const char* name;
        BuiltinFunction entry;
    } kFunctions[] = {
        {"isNaN", IsNaN},
        {"isFinite", IsFinite},
        {"parseInt", ParseInt},
        {"parseFloat", ParseFloat},
        {"decodeURI", JS_UnimplementedFunction},
        {"decodeURIComponent", JS_UnimplementedFunction},
        {"encodeURI", JS_UnimplementedFunction},
        {"encodeURIComponent", JS_UnimplementedFunction},
    };
    for (const auto& f : kFunctions) JS_AddMethod(global, f.name, f.entry, 0, 6);
    // The global object becomes an ordinary object.
    global->prototype = g_JSPrototypes.object;
    // This object is handed in by the caller instead of coming from JS_NewOrdinaryObject, so its
    // class, flag and property hooks are set by hand.
    global->class_name = "Object";
    global->flags |= 1;
    global->native_hook = reinterpret_cast<void*>(&JS_OrdinaryGetOwnProperty);
    JS_SetInternalPointer(global, "[[Delete]]", reinterpret_cast<void*>(&JS_Object_Delete));
    JS_SetInternalPointer(global, "[[DefineOwnProperty]]", reinterpret_cast<void*>(&JS_DefineOwnPropertyOrdinary));
    VXObjectBase* ks = MakeEngineObject();
    JS_StoreObjectProperty(global, "ks", ks, VALUE_FLAG_ENUMERABLE);
    // The object refers to itself here, so global.global is the same object again.
    JS_StoreObjectProperty(global, "global", global, VALUE_FLAG_ENUMERABLE);
    // A name the global scope does not hold is looked up among the engine's.
    global->chain_next = ks;
    // Ends the lookup chain: a name found neither on the global object nor on this one is not
    // searched for further.
    ks->chain_next = nullptr;
}

void JS_InitGlobalEnvironmentOn(VXObjectBase* global) {
    // Pointers left from an earlier environment must go first, because the makers below read this
    // table.
    g_JSPrototypes = JS_Prototypes{};
    JS_ResetExceptionState();
    // Set before the initialisers run, as JS_SetGlobalProperty and JS_InitGlobalObject both read
    // it. With null the objects are still made, but those helpers publish nothing.
    g_JSGlobalScope = global;
    // Comes first because it creates the prototype that the native functions made by the later
    // steps take.
    JS_InitFunctionObject();
    JS_InitGlobalObject();
    JS_InitObjectObject();
    // The global and engine objects were made before Object.prototype existed.
    if (global) {
        global->prototype = g_JSPrototypes.object;
        // chain_next is the engine object that JS_InitGlobalObject linked in, and it needs the
        // same late prototype.
        if (global->chain_next) global->chain_next->prototype = g_JSPrototypes.object;
    }
    // From here on the Function and Object prototypes are both in place for the objects being
    // built.
    JS_InitArrayObject();
    JS_InitStringObject();
    JS_InitMathObject();
    JS_InitBooleanObject();
    JS_InitErrorObjects();
    JS_InitNumberObject();
    JS_InitDateObject();
    JS_InitRegExpObject();
    JS_InitJsonObject();
    if (global) JS_InitResourceObject(global);
}

void JS_InitGlobalEnvironment() { JS_InitGlobalEnvironmentOn(GlobalVariablesObject); }
