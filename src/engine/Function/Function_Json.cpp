// json_encode, json_decode and load_csv.
#include "Function/Function_Json.h"

#include <json-c/json.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <set>

#include "Code/BuiltinArgs.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_File.h"
#include "Javascript/JS_Json.h"
#include "Function/Function_String.h"
#include "Function/Function_Zip.h"
#include "Javascript/JS_Create.h"
#include "Support/CsvLoad.h"

namespace {

// The structures being converted, so that a nesting cycle ends, and how
// deep the conversion stands: nesting past JSON_MAX_DEPTH is not followed
// (the native stack would not hold it), and the whole conversion fails.
struct Visiting {
    // Keeps the path from the root to the value in hand rather than everything seen so far. Maps,
    // lists, arrays and script objects share the one set by address. Each is erased once
    // converted, so a map held by two siblings is written out twice, and only one met again inside
    // itself becomes null.
    std::set<const void*> open;
    int32_t depth = 0;
    bool tooDeep = false;
};

// One level of nesting entered for its scope; Entered() is false past the
// bound, which the conversion remembers.
class Level {
public:
    // The test reads the depth before this level is added, so exactly JSON_MAX_DEPTH levels can
    // stand open at once. The next one is refused and sets tooDeep, which stays set for the rest
    // of the conversion.
    explicit Level(Visiting& visiting) : m_visiting(visiting), m_entered(visiting.depth < JSON_MAX_DEPTH) {
        if (m_entered) ++visiting.depth;
        else visiting.tooDeep = true;
    }
    // Gives back only what the constructor took: a refused level did not raise the depth and must
    // not lower it. Since this runs on each way out, the early returns of the converters keep the
    // count right.
    ~Level() {
        if (m_entered) --m_visiting.depth;
    }
    // A copy would lower the depth a second time when it went out of scope.
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    bool Entered() const { return m_entered; }

private:
    Visiting& m_visiting;
    bool m_entered;
};

json_object* ValueToJson(const ScriptValue* value, Visiting& visiting);

json_object* MapToJson(CDS_Map* map, Visiting& visiting) {
    const Level level(visiting);
    // The order of the tests matters: a refused level or a null pointer returns before the insert,
    // so nothing is left in the open set that the erase below would not reach.
    if (!level.Entered() || !map || !visiting.open.insert(map).second) return nullptr;
    json_object* object = json_object_new_object();
    for (DsMapEntry* e = map->FindFirst(); e; e = map->Next(e)) {
        std::string key;
        if (e->key.kind == ValueKind::String) {
            const char* text = ScriptValue_GetText(&e->key);
            key = text ? text : "";
        } else if (e->key.kind == ValueKind::Real) {
            // A numeric key becomes its integer text, so 3 turns into "3". Should the map also
            // hold the string key "3", both land on one member and the later one in iteration
            // order replaces the earlier.
            key = std::to_string(Real_TruncateInt32(e->key.real));
        } else {
            continue;   // no member name for other kinds
        }
        // The object takes over the child node, so releasing the root frees the whole tree. A null
        // child is stored as a JSON null, which keeps the key in the text.
        json_object_object_add(object, key.c_str(), ValueToJson(&e->value, visiting));
    }
    visiting.open.erase(map);
    return object;
}

json_object* ListToJson(CDS_List* list, Visiting& visiting) {
    const Level level(visiting);
    if (!level.Entered() || !list || !visiting.open.insert(list).second) return nullptr;
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->GetCount(); ++i) json_object_array_add(array, ValueToJson(list->GetValue(i), visiting));
    visiting.open.erase(list);
    return array;
}

json_object* ValueToJson(const ScriptValue* value, Visiting& visiting) {
    // The marks are tested before the plain kinds because a marked value carries the id of a map
    // or list in its real part, not a number to print. An id that no longer names a structure
    // comes out as null.
    uint32_t kind = DsKindWord(value);
    if ((kind & DS_MARK_MAP) && (kind & VALUE_KIND_MASK) == 0)
        return MapToJson(g_DsMaps.Get(Real_TruncateInt32(value->real)), visiting);
    if ((kind & DS_MARK_LIST) && (kind & VALUE_KIND_MASK) == 0)
        return ListToJson(g_DsLists.Get(Real_TruncateInt32(value->real)), visiting);
    switch (value->kind) {
    case ValueKind::Real: {
        // The node keeps this text and prints it as it stands, so 3 is written as 3.000000 and 0.5
        // as 0.500000. The buffer holds even the largest double, which needs a little over 300
        // characters in this format.
        char text[512];
        snprintf(text, sizeof text, "%lf", value->real);
        return json_object_new_double_s(value->real, text);
    }
    case ValueKind::String: {
        const char* text = ScriptValue_GetText(value);
        return json_object_new_string(text ? text : "");
    }
    case ValueKind::Array: {
        const Level level(visiting);
        const ScriptArray* a = value->arr;
        if (!level.Entered() || !a || !visiting.open.insert(a).second) return nullptr;
        json_object* array = json_object_new_array();
        // The rows are laid end to end in one flat JSON array: rows {1, 2} and {3} give [1, 2, 3],
        // and the row borders are lost.
        for (int32_t r = 0; r < a->rowCount; ++r)
            for (int32_t c = 0; c < a->rows[r].length; ++c)
                json_object_array_add(array, ValueToJson(&a->rows[r].values[c], visiting));
        visiting.open.erase(a);
        return array;
    }
    case ValueKind::Pointer: {
        char text[16];
        snprintf(text, sizeof text, "%" PRIxPTR, reinterpret_cast<uintptr_t>(value->ptr));
        return json_object_new_string(text);
    }
    case ValueKind::Int32: return json_object_new_int(value->i32);
    // Only the low 32 bits are written: 4294967301 goes out as 5.
    case ValueKind::Int64: return json_object_new_int(int32_t(uint32_t(uint64_t(value->i64))));
    case ValueKind::Bool: return json_object_new_boolean(value->real != 0);
    case ValueKind::Object: {
        const Level level(visiting);
        if (!level.Entered() || !value->obj || !visiting.open.insert(value->obj).second) return nullptr;
        // The member values come back through the callback with the same Visiting, so cycles and
        // depth are counted across script objects, arrays, maps and lists together.
        json_object* object = Json_ObjectFromScriptObject(
            value,
            [](const ScriptValue* v, void* context) { return ValueToJson(v, *static_cast<Visiting*>(context)); },
            &visiting);
        visiting.open.erase(value->obj);
        return object;
    }
    default: return nullptr;   // undefined and the rest
    }
}

// Decoding is mutually recursive: JsonToValue makes nested structures through NewMap and NewList,
// which call it again for their contents. It has no Level of its own; the parser's nesting limit
// bounds how deep the tree can be.
void FillMap(CDS_Map* map, json_object* object);
int32_t NewList(json_object* array);

int32_t NewMap(json_object* object) {
    // The map is filled before it is registered, so maps nested in it get their ids first and the
    // outer map comes last.
    CDS_Map* map = new CDS_Map();
    FillMap(map, object);
    return DsMap_Register(map);
}

// A JSON value as a script value; objects and arrays become new nested
// structures, marked.
void JsonToValue(json_object* node, ScriptValue* out, bool inArray) {
    switch (json_object_get_type(node)) {
    case json_type_object:
        ScriptValue_InitReal(out, NewMap(node));
        // The real part holds the new id and the kind word is replaced by the mark, which is what
        // ValueToJson and FillMap look for to tell the id from a plain number.
        out->kind = static_cast<ValueKind>(DS_MARK_MAP);
        break;
    case json_type_array:
        ScriptValue_InitReal(out, NewList(node));
        out->kind = static_cast<ValueKind>(DS_MARK_LIST);
        break;
    case json_type_string:
        ScriptValue_InitUndefined(out);
        ScriptValue_SetStringHolder(out, SharedString_NewLength(json_object_get_string(node),
                                                                json_object_get_string_len(node)));
        break;
    case json_type_double: ScriptValue_InitReal(out, json_object_get_double(node)); break;
    case json_type_int: ScriptValue_InitReal(out, json_object_get_int(node)); break;
    case json_type_boolean: ScriptValue_InitReal(out, json_object_get_boolean(node) ? 1 : 0); break;
    default:
        // A list must keep its positions, so null becomes 0 there: [null, 2] gives 0 and 2.
        if (inArray) ScriptValue_InitReal(out, 0);
        else ScriptValue_InitUndefined(out);
        break;
    }
}

void FillMap(CDS_Map* map, json_object* object) {
    json_object_object_foreach(object, key, member) {
        // A null member makes no entry at all: {"a": null, "b": 2} adds only b.
        if (!member || json_object_get_type(member) == json_type_null) continue;
        ScriptValue k, v;
        ScriptValue_InitUndefined(&k);
        ScriptValue_SetString(&k, key);
        JsonToValue(member, &v, false);
        // Add also refuses a key the map held before the call, as can happen when Json_TextToMap
        // fills an existing map; the old entry then stands.
        if (!map->Add(&k, &v)) {
            // A repeated key keeps its first value; the nested structure
            // made for the later one goes again.
            uint32_t kind = DsKindWord(&v);
            if (kind & DS_MARK_MAP) DsMap_DestroyNested(Real_TruncateInt32(v.real));
            else if (kind & DS_MARK_LIST) DsList_DestroyNested(Real_TruncateInt32(v.real));
        }
        ScriptValue_Free(&k);
        ScriptValue_Free(&v);
    }
}

int32_t NewList(json_object* array) {
    // The slot is taken before the elements are read, since nested arrays allocate ids of their
    // own during the loop. The outer list therefore has its id before the inner ones.
    int32_t id = DsList_AllocId();
    CDS_List* list = new CDS_List();
    g_DsLists.slots[id] = list;
    size_t n = json_object_array_length(array);
    for (size_t i = 0; i < n; ++i) {
        ScriptValue v;
        JsonToValue(json_object_array_get_idx(array, i), &v, true);
        list->Add(&v);
        ScriptValue_Free(&v);
    }
    return id;
}

std::string Wrapped(const char* format, const std::string& text) {
    // The first call only measures. The second writes n characters and a terminator, which falls
    // on the string's own closing null. The text is an argument and not the format, so a % in it
    // stays as it is.
    int n = snprintf(nullptr, 0, format, text.c_str());
    std::string out(size_t(n), '\0');
    snprintf(&out[0], size_t(n) + 1, format, text.c_str());
    return out;
}

FILE_BUILTIN(F_JsonEncode) {
    std::string text;
    Json_MapToText(Arg_GetInt32(arg, 0), text);
    String_SetResult(result, text);
}

FILE_BUILTIN(F_JsonDecode) {
    std::string text;
    if (arg[0].kind == ValueKind::String) {
        const char* t = ScriptValue_GetText(&arg[0]);
        text = t ? t : "";
    } else {
        // A number is decoded as text with two decimals: 3.14159 gives a map whose "default" entry
        // is the string "3.14".
        char number[512];
        snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", Arg_GetReal(arg, 0));
        text = number;
    }
    ScriptValue_SetReal(result, Json_Decode(text.c_str()));
}

FILE_BUILTIN(F_LoadCsv) {
    if (arg[0].kind != ValueKind::String) {
        Error_ReportRuntime("load_csv - parameter should be a filename", false);
        ScriptValue_SetReal(result, -1);
        return;
    }
    ScriptValue_SetReal(result, Grid_LoadCsv(ScriptValue_GetText(&arg[0])));
}

} // namespace

json_object* Json_ValueToObject(const ScriptValue* value, bool* tooDeep) {
    DsMutexScope lock;
    Visiting visiting;
    json_object* tree = ValueToJson(value, visiting);
    // A null return can also mean a value JSON cannot hold, so the flag is what tells the two
    // apart. The partly built tree is released rather than returned.
    if (tooDeep) *tooDeep = visiting.tooDeep;
    if (!visiting.tooDeep) return tree;
    json_object_put(tree);
    return nullptr;
}

bool Json_MapToText(int32_t mapId, std::string& out) {
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(mapId);
    if (!map) return false;
    Visiting visiting;
    json_object* tree = MapToJson(map, visiting);
    if (visiting.tooDeep) {
        json_object_put(tree);
        char text[128];
        std::snprintf(text, sizeof text, "JSON conversion: the map's data is nested deeper than %d levels",
                      JSON_MAX_DEPTH);
        Error_ReportRuntime(text, false);
        return false;
    }
    // The text belongs to the tree and goes with it, so it is copied into the result before the
    // release.
    out = json_object_to_json_string_ext(tree, JSON_C_TO_STRING_SPACED);
    json_object_put(tree);
    return true;
}

int32_t Json_TextToMap(const char* text, int32_t mapId) {
    json_object* tree = text ? json_tokener_parse(text) : nullptr;
    if (!tree) return -1;
    int32_t result = -1;
    if (json_object_get_type(tree) == json_type_object) {
        DsMutexScope lock;
        if (mapId < 0) result = NewMap(tree);
        else if (CDS_Map* map = g_DsMaps.Get(mapId)) FillMap(map, tree);
    }
    json_object_put(tree);
    return result;
}

int32_t Json_Decode(const char* text) {
    std::string t = text ? text : "";
    size_t first = t.find_first_not_of(" \t\r\n");
    size_t last = t.find_last_not_of(" \t\r\n");
    char open = first == std::string::npos ? 0 : t[first];
    char close = last == std::string::npos ? 0 : t[last];
    // Only the first and last non-blank characters decide. "{...}" is parsed as it is, "[1,2]"
    // becomes { "default" : [1,2] } and gives a map holding a list, and hello becomes { "default"
    // : "hello" }.
    if (!(open == '{' && close == '}')) {
        t = open == '[' && close == ']' ? Wrapped("{ \"default\" : %s }", t) : Wrapped("{ \"default\" : \"%s\" }", t);
    }
    json_object* tree = json_tokener_parse(t.c_str());
    if (!tree || json_object_get_type(tree) != json_type_object) {
        // Text that had the braces but did not parse gets a second try as a plain string: {oops}
        // ends up as the "default" entry "{oops}". Releasing a null tree does nothing, so both
        // failures share this branch.
        json_object_put(tree);
        tree = json_tokener_parse(Wrapped("{ \"default\" : \"%s\" }", t).c_str());
    }
    if (!tree || json_object_get_type(tree) != json_type_object) {
        json_object_put(tree);
        return -1;
    }
    int32_t id;
    {
        // Parsing touches no shared structure, so the lock is held only while the maps and lists
        // are built.
        DsMutexScope lock;
        id = NewMap(tree);
    }
    json_object_put(tree);
    return id;
}

void Json_RegisterFunctions() {
    g_JSValueToJson = Json_ValueToObject;  // JSON.stringify of the script-object runtime
    Builtin_Register("json_encode", F_JsonEncode, 1, 0);
    Builtin_Register("json_decode", F_JsonDecode, 1, 0);
    File_RegisterArchiveFunctions();  // the file module's order puts zip_unzip here
    Builtin_Register("load_csv", F_LoadCsv, 1, 1);
}
