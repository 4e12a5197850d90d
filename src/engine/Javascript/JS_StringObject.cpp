/*
 * Sets up the String constructor and its prototype, and answers property reads on String objects
 * and on plain string values. Apart from toString and valueOf, which read the stored text, a
 * prototype method first converts its `this` and its arguments, then works on the UTF-8 bytes or
 * on UTF-16 units, and writes the answer to `result`. When a conversion does not succeed, an
 * exception is pending and the method returns at once without an answer. JS_InitStringObject
 * connects the parts and reads g_JSPrototypes.object, so the object prototype has to exist before
 * it runs.
 */
#include "Javascript/JS_StringObject.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utf8proc.h>
#include <vector>

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"
#include "Javascript/JS_String.h"

namespace {

// A text value that frees itself.
struct Text {
    ScriptValue v;
    Text() { ScriptValue_InitUndefined(&v); }
    ~Text() { ScriptValue_Free(&v); }
    // Copying is off because two owners of one `v` would both free it in their destructors.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    const char* c_str() const {
        // A missing text reads as "", so callers can use strlen, strstr and the like without a
        // null test. The pointer is good only as long as this Text lives.
        const char* t = ScriptValue_GetText(&v);
        return t ? t : "";
    }
};

// out := ToString of a value; a failed conversion throws TypeError
// "NoMessage", a thrown one stays pending; false for either.
bool ToText(const ScriptValue* value, Text* out) {
    const int status = JS_ToString(&out->v, value);
    if (status == JS_STATUS_FAILED) JS_ThrowTypeError("NoMessage");
    return status == JS_STATUS_OK;
}

// S: ToString of `this`.
bool ThisText(CInstance* self, Text* out) {
    ScriptValue thisValue;
    // The temporary only borrows `self`, so it is not freed here.
    JS_InitObject(&thisValue, JS_AsObject(self));
    return ToText(&thisValue, out);
}

int32_t ToInt32Position(const ScriptValue* v) {
    const double d = JS_ToInteger(v);
    // Positions are clamped instead of cast, because converting a double outside the int32 range
    // is undefined. So 1e10 becomes 2147483647, which lies past the end of the text, and NaN
    // becomes 0.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

void SetUnitString(ScriptValue* result, uint16_t unit) { JS_UnitsToValue(result, &unit, 1); }

// Writes each code point of S changed by `map` (one to one), as UTF-8.
template <class Map>
void MapCodePoints(ScriptValue* result, const char* text, Map map) {
    std::string out;
    UTF8Cursor walk(text);
    // A code point takes at most 4 bytes in UTF-8. JS_PutUtf8 returns the end of what it wrote, so
    // the difference below is the length; a mapped code point may need another number of bytes
    // than the one it replaces.
    char bytes[4];
    while (!walk.AtEnd()) {
        uint32_t c = walk.Next();
        // A value above the Unicode range is passed on unmapped, so `map` sees code points only.
        if (c <= 0x10FFFF) c = map(c);
        out.append(bytes, JS_PutUtf8(bytes, c) - bytes);
    }
    ScriptValue_SetString(result, out.c_str());
}

// ---- The constructor ------------------------------------------------------------------------

void StringCall(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    // String() gives "", while String(undefined) has an argument of kind Undefined and goes
    // through ToString.
    if (argc == 0 || args[0].kind == ValueKind::Unset) {
        ScriptValue_SetString(result, "");
        return;
    }
    Text s;
    if (ToText(&args[0], &s)) JS_CopyValue(result, &s.v);
}

void StringConstruct(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Text s;
    if (argc > 0) {
        const int status = JS_ToString(&s.v, &args[0]);
        // A thrown exception is already pending and stays as it is; only a plain failure gets the
        // message below.
        if (status == JS_STATUS_THROWN) return;
        if (status == JS_STATUS_FAILED) {
            JS_ThrowTypeError("Could not convert argument to a string in new String");
            return;
        }
    }
    JS_NewStringObject(result, s.c_str());
}

void FromCharCode(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    std::vector<uint16_t> units(static_cast<size_t>(argc > 0 ? argc : 0));
    // All units are gathered before the conversion, so that the two halves of a surrogate pair
    // arrive together. Each argument wraps at 65536: 65601 becomes 65, the unit of "A".
    for (int i = 0; i < argc; ++i) units[i] = JS_ToUint16(&args[i]);
    JS_UnitsToValue(result, units.data(), argc > 0 ? argc : 0);
}

// ---- The prototype's methods ----------------------------------------------------------------

void ToStringEntry(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = JS_AsObject(self);
    // Unlike the other methods this one does not convert its `this`: an object of another class
    // gets a TypeError. The stored text is read directly, since ToString of the object could lead
    // back here.
    const ScriptValue* text = JS_ClassIs(obj, "String") ? JS_NamedProperty(obj, "[[PrimitiveValue]]") : nullptr;
    if (!text) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const char* t = ScriptValue_GetText(text);
    ScriptValue_SetString(result, t ? t : "");
}

void CharAt(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s;
    if (!ThisText(self, &s)) return;
    SetUnitString(result, UTF8_CodeUnitAt(&s.v, ToInt32Position(JS_Arg(argc, args, 0))));
}

void CharCodeAt(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s;
    if (!ThisText(self, &s)) return;
    ScriptValue_SetReal(result, UTF8_CodeUnitAt(&s.v, ToInt32Position(JS_Arg(argc, args, 0))));
}

void StringConcat(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s;
    if (!ThisText(self, &s)) return;
    JS_TextBuilder out;
    out.Append(s.c_str());
    for (int i = 0; i < argc; ++i) {
        Text t;
        // Arguments are converted in order, and the first one that throws ends the call with
        // nothing written to `result`.
        if (!ToText(&args[i], &t)) return;
        out.Append(t.c_str());
    }
    ScriptValue_SetString(result, out.Text());
}

// The UTF-16 copies of S and of ToString of argument 0.
bool SearchTexts(CInstance* self, int argc, ScriptValue* args, Text* s, Text* t) {
    // `this` is converted first, and the argument is left alone if that fails, because either
    // conversion can run script.
    return ThisText(self, s) && ToText(JS_Arg(argc, args, 0), t);
}

void StringIndexOf(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s, t;
    if (!SearchTexts(self, argc, args, &s, &t)) return;
    C_UTF16String S(s.c_str()), T(t.c_str());
    int32_t start = argc >= 2 ? ToInt32Position(&args[1]) : 0;
    // A start before the text becomes 0 and one past its end becomes S.count, so IndexOf gets a
    // position from 0 to S.count.
    start = start < 0 ? 0 : (start > S.count ? S.count : start);
    ScriptValue_SetReal(result, S.IndexOf(T, start));
}

void StringLastIndexOf(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s, t;
    if (!SearchTexts(self, argc, args, &s, &t)) return;
    C_UTF16String S(s.c_str()), T(t.c_str());
    const int32_t n = S.count, m = T.count;
    const int32_t pos = argc >= 2 ? ToInt32Position(&args[1]) : n;
    int32_t found = -1;
    if (pos >= 0 && m <= n) {
        // The last place where T still fits is n - m, and the search runs down from there or from
        // `pos`, whichever is smaller. For "abcabc" and "abc", n - m is 3, which matches at once;
        // with pos 2 it tries 2, 1 and 0 and finds 0. An empty T matches at the first k without a
        // memcmp.
        for (int32_t k = pos < n - m ? pos : n - m; k >= 0 && found < 0; --k)
            if (m == 0 || std::memcmp(S.units + k, T.units, sizeof(uint16_t) * m) == 0) found = k;
    }
    ScriptValue_SetReal(result, found);
}

void LocaleCompare(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s, t;
    if (!SearchTexts(self, argc, args, &s, &t)) return;
    // strcmp promises only the sign of its answer, so the result is brought to -1, 0 or 1.
    const int c = std::strcmp(s.c_str(), t.c_str());
    ScriptValue_SetReal(result, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void Replace(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s, f;
    if (!SearchTexts(self, argc, args, &s, &f)) return;
    const char* S = s.c_str();
    const char* F = f.c_str();
    // Only the first occurrence is replaced. An empty F is found at offset 0, which puts the
    // replacement in front of the whole text.
    const char* at = std::strstr(S, F);
    if (!at) {
        ScriptValue_SetString(result, S);
        return;
    }
    const std::string before(S, at - S);
    // `after` points into the text held by `s`, while `before` needs a string of its own because
    // Append takes terminated text.
    const char* after = at + std::strlen(F);
    JS_TextBuilder out;
    out.Append(before.c_str());
    const ScriptValue* replacement = JS_Arg(argc, args, 1);
    if (JS_IsCallable(replacement)) {
        ScriptValue callArgs[3];
        // The call arguments borrow the strings of `f` and `s`, which free them, so `callArgs`
        // itself is not freed.
        callArgs[0] = f.v;
        ScriptValue_InitReal(&callArgs[1], static_cast<double>(at - S));
        callArgs[2] = s.v;
        Text returned, converted;
        if (JS_CallFunction(JS_AsObject(self), &returned.v, replacement->obj, 3, callArgs) == JS_STATUS_THROWN) return;
        if (!ToText(&returned.v, &converted)) return;
        out.Append(converted.c_str());
    } else {
        Text r;
        if (!ToText(replacement, &r)) return;
        // Expands the $ forms. For "abc", "b" and the replacement "[$&$'$$]", the output is "a",
        // then "[", "b", "c", "$" and "]", then the rest "c": "a[bc$]c". A $ at the very end has
        // no partner and is copied.
        for (const char* p = r.c_str(); *p; ++p) {
            if (*p != '$' || !p[1]) {
                out.AppendChar(*p);
                continue;
            }
            switch (p[1]) {
            case '$': out.AppendChar('$'); break;
            case '&': out.Append(F); break;
            case '`': out.Append(before.c_str()); break;
            case '\'': out.Append(after); break;
            // An unknown form such as "$1" is copied with both its characters.
            default:
                out.AppendChar('$');
                out.AppendChar(p[1]);
                break;
            }
            // Steps over the character after the $, which has been used; the loop steps over the $
            // itself.
            ++p;
        }
    }
    out.Append(after);
    ScriptValue_SetString(result, out.Text());
}

// The code-unit range of slice and substring: a negative position counts
// from the end (slice) or is 0 (substring).
void Substring(ScriptValue* result, CInstance* self, int argc, ScriptValue* args, bool slice) {
    Text s;
    if (!ThisText(self, &s)) return;
    C_UTF16String S(s.c_str());
    // 64-bit positions keep v + n from overflowing.
    const int64_t n = S.count;
    int64_t from = ToInt32Position(JS_Arg(argc, args, 0));
    // A missing or undefined end means the end of the text.
    int64_t to = argc < 2 || args[1].kind == ValueKind::Undefined ? n : ToInt32Position(&args[1]);
    const auto clamp = [&](int64_t v) {
        if (slice && v < 0) return v + n < 0 ? int64_t(0) : v + n;
        return v < 0 ? 0 : (v > n ? n : v);
    };
    from = clamp(from);
    to = clamp(to);
    // Substring swaps a reversed range, slice gives "" for it. On "hello", substring(3, 1) becomes
    // 1 to 3, "el", and slice(-3, -1) becomes 2 to 4, "ll"; slice(3, 1) has length 0.
    if (!slice && from > to) std::swap(from, to);
    S.SubstringToValue(result, static_cast<int32_t>(from), to > from ? static_cast<int32_t>(to - from) : 0);
}

void StringSlice(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Substring(result, self, argc, args, true);
}
void SubstringEntry(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Substring(result, self, argc, args, false);
}

void AppendPiece(VXObjectBase* array, const char* bytes, int32_t length) {
    VXObjectBase* store = JS_ElementStore(array);
    char name[16];
    // The next free index is the slot count of the element store, or 0 when there is none, so
    // pieces are appended in the order of the calls.
    std::snprintf(name, sizeof name, "%d", store ? store->slot_count : 0);
    ScriptValue piece;
    ScriptValue_InitUndefined(&piece);
    ScriptValue_SetStringHolder(&piece, SharedString_NewLength(bytes, length));
    JS_ArrayPutByName(array, &piece, name);
    ScriptValue_Free(&piece);
}

void Split(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Text s;
    if (!ThisText(self, &s)) return;
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    JS_NewArrayObject(&made, 0);
    VXObjectBase* A = made.obj;
    // Hands the array over to `result` field by field. `made` must not be freed afterwards, since
    // both then name the same array.
    const auto done = [&] {
        ScriptValue_Free(result);
        ScriptValue_CopyFields(result, made);
    };
    int64_t lim = -1;  // no limit
    if (argc >= 2) {
        ScriptValue u;
        ScriptValue_InitUndefined(&u);
        const int status = JS_ToUint32(&u, &args[1]);
        if (status != JS_STATUS_OK) {
            if (status == JS_STATUS_FAILED) JS_ThrowTypeError("NoMessage");
            return;
        }
        const int32_t asSigned = static_cast<int32_t>(static_cast<uint32_t>(u.real));
        // A limit of 2^31 or more turns negative as an int32 and counts as no limit: -1 becomes
        // 4294967295 through ToUint32 and ends up as -1 here.
        lim = asSigned < 0 ? -1 : asSigned;
    }
    const char* S = s.c_str();
    if (argc == 0) {
        AppendPiece(A, S, static_cast<int32_t>(std::strlen(S)));
        done();
        return;
    }
    Text r;
    // The separator is converted before the test for a limit of 0, so a conversion that throws
    // does so even when no piece is wanted.
    if (!ToText(&args[0], &r)) return;
    const char* R = r.c_str();
    if (lim == 0) {
        done();
        return;
    }
    const int32_t size = static_cast<int32_t>(std::strlen(S));
    const int32_t separatorSize = static_cast<int32_t>(std::strlen(R));
    JS_SplitMatchState match;
    // With an empty text the answer depends on whether the separator matches nothing: "" split by
    // "" has no pieces, split by "," it has one empty piece.
    if (size == 0) {
        if (!JS_SplitMatch(S, size, 0, R, separatorSize, &match)) AppendPiece(A, S, 0);
        done();
        return;
    }
    // `p` is the start of the current piece and `q` the place where a separator is tried. For
    // "a,b" the match at q = 1 ends at 2 and gives "a"; then p = 2, nothing more matches, and the
    // tail "b" is added after the loop.
    int32_t p = 0, q = 0;
    while (q != size) {
        if (!JS_SplitMatch(S, size, q, R, separatorSize, &match)) {
            ++q;
            continue;
        }
        const int32_t e = match.endIndex;
        // An empty match at the start of a piece would give an empty piece and never advance, so
        // `q` moves on. "abc" split by "" thus matches at 1 and 2 and yields "a", "b" and the tail
        // "c".
        if (e == p) {
            ++q;
            continue;
        }
        AppendPiece(A, S + p, q - p);
        // Once the limit is reached the tail is not added.
        if (lim >= 0 && JS_ElementStore(A)->slot_count >= lim) {
            done();
            return;
        }
        p = e;
        q = p;
    }
    AppendPiece(A, S + p, size - p);
    done();
}

void ToLowerCase(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    Text s;
    if (ThisText(self, &s))
        MapCodePoints(result, s.c_str(), [](uint32_t c) { return uint32_t(utf8proc_tolower(utf8proc_int32_t(c))); });
}

void ToUpperCase(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    Text s;
    if (ThisText(self, &s))
        MapCodePoints(result, s.c_str(), [](uint32_t c) {
            // U+00DF has no simple uppercase mapping; the library answers U+1E9E.
            return c == 0xDF ? c : uint32_t(utf8proc_toupper(utf8proc_int32_t(c)));
        });
}

bool TrimSpace(uint32_t c) {
    switch (c) {
    case 0x09: case 0x0A: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x2028: case 0x2029: return true;
    default: return false;
    }
}

void Trim(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    Text s;
    if (!ThisText(self, &s)) return;
    std::string out;
    // White space inside the text is appended but moves `keep` only when something else follows.
    // For "  a b  " the leading blanks are skipped, `out` grows to "a b  ", and `keep` stays at 3,
    // which leaves "a b". A text of white space only leaves `keep` at 0.
    size_t keep = 0;  // the length after the last code point that is not white space
    UTF8Cursor walk(s.c_str());
    char bytes[4];
    while (!walk.AtEnd()) {
        const uint32_t c = walk.Next();
        if (out.empty() && TrimSpace(c)) continue;
        out.append(bytes, JS_PutUtf8(bytes, c) - bytes);
        if (!TrimSpace(c)) keep = out.size();
    }
    out.resize(keep);
    ScriptValue_SetString(result, out.c_str());
}

}  // namespace

uint16_t JS_ToUint16(const ScriptValue* v) {
    ScriptValue n;
    ScriptValue_InitUndefined(&n);
    const int status = JS_ToNumber(&n, v);
    const double d = status == JS_STATUS_OK && n.kind == ValueKind::Real ? n.real : 0;
    ScriptValue_Free(&n);
    if (std::isnan(d) || std::isinf(d) || d == 0) return 0;
    // The fraction is cut off and fmod brings the number within 65536, so the cast is in range.
    // fmod keeps the sign and the mask then wraps it: -1 becomes 65535 and 65537.9 becomes 1.
    return static_cast<uint16_t>(static_cast<int64_t>(std::fmod(std::trunc(d), 65536.0)) & 0xFFFF);
}

void JS_StringGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name) {
    // Unset in `out` means that there is no such property. Stored properties are tried first, then
    // variable slots, and only then is the name read as an index into the text.
    JS_SetUnset(out);
    if (ScriptValue* named = JS_NamedProperty(obj, name)) {
        if (named->kind != ValueKind::Undefined) {
            JS_CopyValue(out, named);
            return;
        }
    }
    if (ScriptValue* slot = JS_VariableSlot(obj, name, false)) {
        if (!JS_IsUndefinedOrUnset(slot)) {
            JS_CopyValue(out, slot);
            return;
        }
    }
    ScriptValue nameValue;
    ScriptValue_InitUndefined(&nameValue);
    ScriptValue_SetString(&nameValue, name);
    const double d = JS_ToInteger(&nameValue);
    ScriptValue_Free(&nameValue);
    if (std::isnan(d) || std::isinf(d)) return;
    int64_t index = static_cast<int64_t>(static_cast<int32_t>(static_cast<int64_t>(d)));
    if (index < 0) index = -index;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(index));
    // Only the plain decimal spelling counts as an index. "01" reads as 1 and prints as "1", and
    // "-1" is made positive and prints as "1", so both differ from `name` and are refused.
    if (std::strcmp(digits, name) != 0) return;
    const ScriptValue* copy = JS_NamedProperty(obj, "[[PrimitiveValue_UTF16]]");
    // The pointer goes through ScriptOwnedObject first, as a void pointer has to be cast back to
    // the type it was stored from before the step to the derived type.
    const auto* units = copy && copy->kind == ValueKind::Pointer ? static_cast<const C_UTF16String*>(
                                                                        static_cast<ScriptOwnedObject*>(copy->ptr))
                                                                  : nullptr;
    if (units && index < units->count) {
        SetUnitString(out, units->units[index]);
        // The character is enumerable but not writable or configurable.
        out->flags = VALUE_FLAG_ENUMERABLE;
    } else {
        // An index past the end answers Undefined, not Unset.
        ScriptValue_InitUndefined(out);
    }
}

bool JS_StringPrimitiveProperty(const ScriptValue* text, const char* name, ScriptValue* out) {
    if (text->kind != ValueKind::String || !name) return false;
    SharedString* s = text->str;
    // In ASCII text one byte is one code unit, so the stored length and a byte index can be used
    // directly. A missing string or text counts as ASCII with length 0.
    const bool ascii = !s || !s->text || SharedString_IsAscii(s);
    if (std::strcmp(name, "length") == 0) {
        int32_t units = s && s->text ? s->length : 0;
        if (!ascii) {
            units = 0;
            // A code point above 0xFFFF takes a surrogate pair, so it adds 2 to the length.
            for (UTF8Cursor walk(s->text); !walk.AtEnd();) units += walk.Next() > 0xFFFF ? 2 : 1;
        }
        ScriptValue_SetReal(out, units);
        return true;
    }
    int64_t index = 0;
    const char* p = name;
    // At most 10 digits are read, which keeps `index` far from overflow. "2147483648" is read in
    // full and refused by the INT32_MAX test; an eleventh digit is left over and refused by the
    // test on *p.
    for (; *p >= '0' && *p <= '9' && p - name < 10; ++p) index = index * 10 + (*p - '0');
    if (p == name || *p || (name[0] == '0' && p - name > 1) || index > INT32_MAX) return false;
    if (ascii) {
        if (index < (s && s->text ? s->length : 0)) SetUnitString(out, static_cast<uint8_t>(s->text[index]));
        else ScriptValue_SetUndefined(out);
    } else {
        // Text that is not ASCII is converted to UTF-16 anew on each index read.
        C_UTF16String units(s->text);
        if (index < units.count) SetUnitString(out, units.units[index]);
        else ScriptValue_SetUndefined(out);
    }
    // Only a character found gets the flag; the Undefined of an index past the end does not.
    if (out->kind == ValueKind::String) out->flags = VALUE_FLAG_ENUMERABLE;
    return true;
}

void JS_InitStringObject() {
    JS_SetStringObjectHook(reinterpret_cast<void*>(&JS_StringGetOwnProperty));
    VXObjectBase* prototype = JS_NewOrdinaryObject();
    prototype->class_name = "[[String]]";
    prototype->prototype = g_JSPrototypes.object;
    prototype->flags |= 1;
    g_JSPrototypes.string = prototype;
    static const struct {
        const char* name;
        BuiltinFunction entry;
        int length;
    } kMethods[] = {
        {"toString", ToStringEntry, 0},      {"valueOf", ToStringEntry, 0},
        {"charAt", CharAt, 1},               {"charCodeAt", CharCodeAt, 1},
        {"concat", StringConcat, 1},               {"indexOf", StringIndexOf, 1},
        {"lastIndexOf", StringLastIndexOf, 1},     {"localeCompare", LocaleCompare, 1},
        {"match", JS_UnimplementedFunction, 1}, {"replace", Replace, 1},
        {"search", JS_UnimplementedFunction, 1}, {"slice", StringSlice, 2},
        {"split", Split, 2},                 {"substring", SubstringEntry, 2},
        {"toLowerCase", ToLowerCase, 0},     {"toLocaleLowerCase", JS_UnimplementedFunction, 0},
        {"toUpperCase", ToUpperCase, 0},     {"toLocaleUpperCase", JS_UnimplementedFunction, 0},
        {"trim", Trim, 0},
    };
    for (const auto& m : kMethods) JS_AddMethod(prototype, m.name, m.entry, m.length, 6);
    ScriptValue v;
    ScriptValue_InitReal(&v, 0);
    JS_StoreProperty(prototype, "length", &v, 0);
    // `v` is used again without a free, as a Real holds nothing to release.
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, "");
    JS_StoreProperty(prototype, "[[PrimitiveValue]]", &v, 0);
    ScriptValue_Free(&v);
    VXObjectBase* constructor = JS_MakeNativeFunction(StringCall, 1);
    JS_AddMethod(constructor, "fromCharCode", FromCharCode, 1, 0);
    // The constructor has two entries: StringCall serves String(x) and gives plain text,
    // StringConstruct serves new String(x) and gives an object.
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&StringConstruct));
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 0);
    JS_SetGlobalProperty("String", constructor, 0);
}
