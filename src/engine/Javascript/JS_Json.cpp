#include "Javascript/JS_Json.h"

#include <json-c/json.h>

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"
#include "Support/UTF8.h"
#include "Variable/CVariableList.h"

json_object* (*g_JSValueToJson)(const ScriptValue* value, bool* tooDeep) = nullptr;

namespace {

// A new Array of n elements, each converted by fill(i, element) in turn.
template <class Fill>
void MakeJsonArray(ScriptValue* result, uint32_t n, Fill&& fill) {
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    ScriptValue* elements = JS_NewArrayObject(&made, n);
    for (uint32_t i = 0; i < n; ++i) {
        ScriptValue_InitUndefined(&elements[i]);
        fill(i, &elements[i]);
        elements[i].flags = VALUE_FLAGS_NEW_VARIABLE;
    }
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, made);
}

// A new ordinary object; members(put) hands over its members in order, and
// put(key, convert) stores the value convert(value) writes. The keys of one
// object are distinct (json-c keeps one value a key, the plain reader
// leaves repeated keys to json-c), so each is stored without a search,
// unless it may name one of the object's own internal entries.
bool MayNameAnInternalEntry(const char* key) { return key[0] == '[' && key[1] == '['; }

void StoreMember(VXObjectBase* obj, const char* key, const ScriptValue* member) {
    if (MayNameAnInternalEntry(key)) JS_StoreProperty(obj, key, member, VALUE_FLAGS_NEW_VARIABLE);
    else JS_StoreNewProperty(obj, key, CVariableList::NameHash(key), member, VALUE_FLAGS_NEW_VARIABLE);
}

void StoreMember(VXObjectBase* obj, const JS_NewName& key, const ScriptValue* member) {
    if (MayNameAnInternalEntry(key.holder->text)) JS_StoreProperty(obj, key.holder->text, member, VALUE_FLAGS_NEW_VARIABLE);
    else JS_StoreNewProperty(obj, key, member, VALUE_FLAGS_NEW_VARIABLE);
}

template <class Members>
void MakeJsonObject(ScriptValue* result, Members&& members) {
    VXObjectBase* obj = JS_NewOrdinaryObject();
    ScriptValue member;
    ScriptValue_InitUndefined(&member);
    members([&](const auto& key, auto&& convert) {
        ScriptValue_SetUndefined(&member);
        convert(&member);
        StoreMember(obj, key, &member);
    });
    ScriptValue_Free(&member);
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
}

// An integer outside the 32-bit range is kept as a real, not cut to the
// range's end.
double JsonIntegerValue(int64_t i) {
    return i >= INT32_MIN && i <= INT32_MAX ? static_cast<double>(static_cast<int32_t>(i)) : static_cast<double>(i);
}

// Plain JSON is read straight into script values: building json-c's tree
// and freeing it again cost more than the values themselves. Plain means
// the strict grammar with only " \t\n\r" as white space, nesting within
// JSON_MAX_DEPTH (json-c's limit here too), numbers read without a range
// error (a long integer as the nearest real, where json-c saturates at the
// ends of the 64-bit range), no zero byte, control character or surrogate
// escape in a string, and no repeated or escaped key. json-c gives such a text the same values;
// any other text (an error, a leniency json-c allows, an edge of its number
// rules) goes to json-c, which decides. Check walks the whole text before
// Build makes anything, so a text that is not plain makes nothing twice.
class PlainJsonReader {
public:
    PlainJsonReader(const char* text, size_t length) : p_(text), end_(text + length) {}

    bool Check() {
        const char* start = p_;
        const bool plain = CheckValue(0) && (SkipSpace(), p_ == end_);
        p_ = start;
        return plain;
    }

    // Only after Check said yes.
    void Build(ScriptValue* result) { BuildValue(result); }

private:
    static constexpr int kDeepest = JSON_MAX_DEPTH;
    static constexpr size_t kFewKeys = 16;

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    bool Next(char c) {
        SkipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool CheckWord(const char* word, size_t length) {
        if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
        p_ += length;
        return true;
    }

    bool CheckValue(int depth) {
        SkipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
        case '{':
            if (depth >= kDeepest) return false;
            ++p_;
            return Next('}') || CheckMembers(depth);
        case '[': {
            if (depth >= kDeepest) return false;
            ++p_;
            // Sizes in the order the arrays open, the order Build makes them.
            const size_t slot = counts_.size();
            counts_.push_back(0);
            if (Next(']')) return true;
            uint32_t n = 0;
            do {
                if (!CheckValue(depth + 1)) return false;
                ++n;
            } while (Next(','));
            counts_[slot] = n;
            return Next(']');
        }
        case '"': return CheckString();
        case 't': return CheckWord("true", 4);
        case 'f': return CheckWord("false", 5);
        case 'n': return CheckWord("null", 4);
        default: return CheckNumber();
        }
    }

    // An object's members after its "{". A repeated key goes to json-c,
    // which makes only the last of its values; so does a key with an
    // escape, so that keys compare as written.
    bool CheckMembers(int depth) {
        const size_t first = keys_.size();
        std::unordered_set<std::string_view> many;
        bool plain = true;
        do {
            SkipSpace();
            const char* start = p_ + 1;
            if (p_ == end_ || *p_ != '"' || !CheckString()) {
                plain = false;
                break;
            }
            const std::string_view key(start, static_cast<size_t>(p_ - 1 - start));
            if (escaped_ || !NewKey(key, first, many) || !Next(':') ||
                !CheckValue(depth + 1)) {
                plain = false;
                break;
            }
        } while (Next(','));
        keys_.resize(first);
        return plain && Next('}');
    }

    // Whether the key is new to its object, whose keys so far are keys_
    // from `first` on, or `many` once there are more than a few.
    bool NewKey(std::string_view key, size_t first, std::unordered_set<std::string_view>& many) {
        if (!many.empty()) return many.insert(key).second;
        for (size_t i = first; i < keys_.size(); ++i)
            if (keys_[i] == key) return false;
        keys_.push_back(key);
        if (keys_.size() - first > kFewKeys) many.insert(keys_.begin() + static_cast<std::ptrdiff_t>(first), keys_.end());
        return true;
    }

    // Whether the string had an escape: escaped_.
    bool CheckString() {
        ++p_;
        escaped_ = false;
        while (p_ < end_) {
            const unsigned char c = static_cast<unsigned char>(*p_++);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            escaped_ = true;
            if (p_ == end_) return false;
            switch (*p_++) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
            case 'u': {
                unsigned code = 0;
                if (end_ - p_ < 4 || !Hex4(p_, &code) || code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
                p_ += 4;
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    static bool Hex4(const char* p, unsigned* code) {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = p[i];
            unsigned d;
            if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
            else return false;
            v = v * 16 + d;
        }
        *code = v;
        return true;
    }

    static bool IsNumberByte(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

    bool Digits() {
        const char* from = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        return p_ > from;
    }

    bool CheckNumber() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        const char* digits = p_;
        if (p_ < end_ && *p_ == '0') ++p_;
        else if (!(p_ < end_ && *p_ >= '1' && *p_ <= '9' && Digits())) return false;
        bool integer = true;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (!Digits()) return false;
            integer = false;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!Digits()) return false;
            integer = false;
        }
        // More digits than fit 64 bits exactly: the nearest real, as for a
        // real.
        if (integer && p_ - digits <= 18) {
            int64_t v = 0;
            for (const char* d = digits; d < p_; ++d) v = v * 10 + (*d - '0');
            numbers_.push_back(JsonIntegerValue(*start == '-' ? -v : v));
            return true;
        }
        double v = 0;
        const std::from_chars_result read = std::from_chars(start, p_, v);
        if (read.ec != std::errc() || read.ptr != p_) return false;
        numbers_.push_back(v);
        return true;
    }

    // The bytes of the checked string at p_, which it moves past: straight
    // from the text when it has no escape, else decoded into scratch.
    std::string_view ReadString(std::string& scratch) {
        const char* start = ++p_;
        while (*p_ != '"' && *p_ != '\\') ++p_;
        if (*p_ == '"') return {start, static_cast<size_t>(p_++ - start)};
        scratch.assign(start, p_);
        while (*p_ != '"') {
            if (*p_ != '\\') {
                scratch += *p_++;
                continue;
            }
            const char c = p_[1];
            p_ += 2;
            switch (c) {
            case 'b': scratch += '\b'; break;
            case 'f': scratch += '\f'; break;
            case 'n': scratch += '\n'; break;
            case 'r': scratch += '\r'; break;
            case 't': scratch += '\t'; break;
            case 'u': {
                unsigned code = 0;
                Hex4(p_, &code);
                p_ += 4;
                UTF8_Append(scratch, code);
                break;
            }
            default: scratch += c; break;  // '"', '\\' or '/'
            }
        }
        ++p_;
        return scratch;
    }

    void BuildValue(ScriptValue* out) {
        SkipSpace();
        switch (*p_) {
        case '{':
            ++p_;
            MakeJsonObject(out, [&](auto&& put) {
                if (Next('}')) return;
                KnownName* before = nullptr;
                do {
                    SkipSpace();
                    KnownName& key = NameAfter(before, ReadString(scratch_));
                    before = &key;
                    Next(':');
                    put(key.name, [&](ScriptValue* member) { BuildValue(member); });
                } while (Next(','));
                Next('}');
            });
            break;
        case '[':
            ++p_;
            MakeJsonArray(out, counts_[nextCount_++], [&](uint32_t i, ScriptValue* element) {
                if (i) Next(',');
                BuildValue(element);
            });
            Next(']');
            break;
        case '"': {
            const std::string_view text = ReadString(scratch_);
            ScriptValue_SetStringHolder(out, SharedString_NewLength(text.data(), static_cast<int32_t>(text.size())));
            break;
        }
        case 't': ScriptValue_SetReal(out, 1); p_ += 4; break;
        case 'f': ScriptValue_SetReal(out, 0); p_ += 5; break;
        case 'n': ScriptValue_SetUndefined(out); p_ += 4; break;
        default:
            ScriptValue_SetReal(out, numbers_[nextNumber_++]);
            while (p_ < end_ && IsNumberByte(*p_)) ++p_;
            break;
        }
    }

    // A key, prepared once for every object of the text that has it (keys
    // hold no escape: they lie in the text as they read). Each remembers
    // the key that came after it, and firstKey_ the first of the object
    // read last: the objects of a text mostly repeat their keys in order,
    // and a right guess is one comparison instead of a look-up.
    struct KnownName {
        JS_NewName name;
        KnownName* next = nullptr;
    };

    KnownName& NameAfter(KnownName* before, std::string_view key) {
        KnownName*& guess = before ? before->next : firstKey_;
        const SharedString* h = guess ? guess->name.holder : nullptr;
        if (!h || static_cast<size_t>(h->length) != key.size() || std::memcmp(h->text, key.data(), key.size()) != 0)
            guess = &NameOf(key);
        return *guess;
    }

    KnownName& NameOf(std::string_view key) {
        const auto [at, made] = names_.try_emplace(key);
        if (made) at->second.name = JS_PrepareNewName(key.data(), static_cast<int32_t>(key.size()));
        return at->second;
    }

    const char* p_;
    const char* const end_;
    struct PreparedNames : std::unordered_map<std::string_view, KnownName> {
        ~PreparedNames() {
            for (auto& entry : *this) JS_ReleaseNewName(&entry.second.name);
        }
    } names_;
    KnownName* firstKey_ = nullptr;
    std::vector<uint32_t> counts_;
    size_t nextCount_ = 0;
    std::vector<std::string_view> keys_;
    std::vector<double> numbers_;
    size_t nextNumber_ = 0;
    std::string scratch_;
    bool escaped_ = false;
};

void JsonArrayToValue(json_object* node, ScriptValue* result) {
    MakeJsonArray(result, static_cast<uint32_t>(json_object_array_length(node)), [&](uint32_t i, ScriptValue* element) {
        JS_JsonToValue(json_object_array_get_idx(node, i), element);
    });
}

void JsonObjectToValue(json_object* node, ScriptValue* result) {
    MakeJsonObject(result, [&](auto&& put) {
        json_object_object_foreach(node, key, value) {
            put(key, [&](ScriptValue* member) { JS_JsonToValue(value, member); });
        }
    });
}

void Parse(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue text;
    ScriptValue_InitUndefined(&text);
    const int status = JS_ToString(&text, JS_Arg(argc, args, 0));
    if (status != JS_STATUS_OK) {
        if (status == JS_STATUS_FAILED)
            JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        ScriptValue_Free(&text);
        return;
    }
    const char* t = ScriptValue_GetText(&text);
    JS_JsonParseText(t ? t : "", text.str ? text.str->length : 0, result);
    ScriptValue_Free(&text);
}

void Stringify(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const ScriptValue* value = JS_Arg(argc, args, 0);
    bool tooDeep = false;
    json_object* node = g_JSValueToJson ? g_JSValueToJson(value, &tooDeep) : nullptr;
    if (tooDeep) {
        JS_ThrowRangeError("JSON.stringify - the value is nested too deeply");
        return;
    }
    if (!node) {
        // null is the one value without a node that has a text.
        if (value->kind == ValueKind::Null) ScriptValue_SetString(result, "null");
        else ScriptValue_SetUndefined(result);
        return;
    }
    ScriptValue_SetString(result, json_object_to_json_string_ext(node, JSON_C_TO_STRING_PLAIN));
    json_object_put(node);
}

}  // namespace

void JS_JsonToValue(json_object* node, ScriptValue* result) {
    switch (node ? json_object_get_type(node) : json_type_null) {
    case json_type_null: ScriptValue_SetUndefined(result); break;
    case json_type_boolean: ScriptValue_SetReal(result, json_object_get_boolean(node) ? 1 : 0); break;
    case json_type_double: ScriptValue_SetReal(result, json_object_get_double(node)); break;
    case json_type_int: {
        // json-c keeps an integer above the signed 64-bit range as unsigned.
        const int64_t i = json_object_get_int64(node);
        ScriptValue_SetReal(result, i == INT64_MAX ? static_cast<double>(json_object_get_uint64(node))
                                                   : JsonIntegerValue(i));
        break;
    }
    case json_type_string: ScriptValue_SetString(result, json_object_get_string(node)); break;
    case json_type_array: JsonArrayToValue(node, result); break;
    case json_type_object: JsonObjectToValue(node, result); break;
    }
}

bool JS_JsonParseText(const char* text, int32_t length, ScriptValue* result) {
    if (length > 0) {
        PlainJsonReader plain(text, static_cast<size_t>(length));
        if (plain.Check()) {
            plain.Build(result);
            return true;
        }
    }
    return JS_JsonParseTextWithJsonC(text, length, result);
}

bool JS_JsonParseTextWithJsonC(const char* text, int32_t length, ScriptValue* result) {
    json_tokener* tok = json_tokener_new_ex(JSON_MAX_DEPTH);
    json_object* root = json_tokener_parse_ex(tok, text, length);
    size_t end = json_tokener_get_parse_end(tok);
    // A text that may go on (a number at the very end) is ended by its zero.
    if (!root && json_tokener_get_error(tok) == json_tokener_continue) {
        root = json_tokener_parse_ex(tok, "", 1);
        end = static_cast<size_t>(length);
    }
    const json_tokener_error error = json_tokener_get_error(tok);
    json_tokener_free(tok);
    if (root && end < static_cast<size_t>(length)) {
        char message[128];
        std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      static_cast<int>(end));
        json_object_put(root);
        JS_ThrowSyntaxError(message);
        return false;
    }
    if (error != json_tokener_success || !root) {
        // A complete "null" is the one text with no node.
        if (!(error == json_tokener_success && !root)) {
            if (root) json_object_put(root);
            JS_ThrowSyntaxError("JSON.parse - error parsing input data");
            return false;
        }
    }
    JS_JsonToValue(root, result);
    json_object_put(root);
    return true;
}

void JS_InitRegExpObject() {
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    JS_NewPlainObject(&made, nullptr, nullptr, 0, nullptr);
    VXObjectBase* prototype = made.obj;
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, "RegExp");
    JS_StoreProperty(prototype, "[[Class]]", &v, 0);
    ScriptValue_Free(&v);
    JS_StoreObjectProperty(prototype, "[[Prototype]]", g_JSPrototypes.object, 0);
    ScriptValue_InitBool(&v, true);
    JS_StoreProperty(prototype, "[[Extensible]]", &v, 0);
    for (const char* name : {"toString", "exec", "test"}) JS_AddMethod(prototype, name, JS_UnimplementedFunction, 0, 6);
    VXObjectBase* constructor = JS_MakeNativeFunction(JS_UnimplementedFunction, 0);
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_UnimplementedFunction));
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 6);
    JS_SetGlobalProperty("RegExp", constructor, 0);
}

void JS_InitJsonObject() {
    VXObjectBase* json = JS_NewOrdinaryObject();
    const struct {
        const char* name;
        BuiltinFunction entry;
    } kFunctions[] = {{"parse", Parse}, {"stringify", Stringify}};
    for (const auto& fn : kFunctions) {
        VXObjectBase* f = JS_AddMethod(json, fn.name, fn.entry, 0, 6);
        // Made like the other native functions, but without "[[HasInstance]]".
        if (CVariableNode* node = f->named_variables->FindByName("[[HasInstance]]")) {
            f->named_variables->Remove(node);  // frees the node
        }
    }
    JS_SetGlobalProperty("JSON", json, 0);
}
