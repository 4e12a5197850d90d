/*
 * Wraps json-c so that each value carries the path it was reached by, and a wrong type or range
 * throws an Error naming that path. JsonDoc parses a text and holds the reference to its tree; a
 * Node only borrows a pointer into it, so the document must outlive its nodes. Get and At extend
 * the path on the way down, and the As methods check and convert at the end.
 */
#include "Json.h"

#include <json-c/json.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kdat {

bool Node::IsObject() const { return m_object && json_object_is_type(m_object, json_type_object); }
bool Node::IsArray() const { return m_object && json_object_is_type(m_object, json_type_array); }
bool Node::IsString() const { return m_object && json_object_is_type(m_object, json_type_string); }
bool Node::IsNumber() const {
    return m_object && (json_object_is_type(m_object, json_type_int) || json_object_is_type(m_object, json_type_double));
}

void Node::Fail(const std::string& message) const { throw Error(m_path + " " + message); }

bool Node::Has(const char* key) const {
    json_object* member = nullptr;
    return IsObject() && json_object_object_get_ex(m_object, key, &member) && member != nullptr;
}

// json-c stores a JSON null as a null pointer, so a member written as null and one left out give
// the same null Node, still with a path to report. Below the root "game.json:", fonts becomes
// "game.json:fonts" and the name in its first element "game.json:fonts[0].name".
Node Node::Get(const char* key) const {
    if (!IsObject()) Fail("is not an object");
    json_object* member = nullptr;
    json_object_object_get_ex(m_object, key, &member);
    std::string sep = m_path.empty() || m_path.back() == ':' ? "" : ".";
    return Node(member, m_path + sep + key);
}

Node Node::Need(const char* key) const {
    Node n = Get(key);
    // Fails on the object itself, so the path shown is that of the parent lacking the member.
    if (n.IsNull()) Fail(std::string("needs \"") + key + "\"");
    return n;
}

std::vector<std::string> Node::Keys() const {
    if (!IsObject()) Fail("is not an object");
    std::vector<std::string> keys;
    json_object_object_foreach(m_object, key, value) {
        (void)value;
        keys.push_back(key);
    }
    return keys;
}

void Node::AllowOnly(std::initializer_list<const char*> keys) const {
    if (!IsObject()) Fail("is not an object");
    json_object_object_foreach(m_object, key, value) {
        (void)value;
        bool known = false;
        for (const char* k : keys) known = known || std::strcmp(k, key) == 0;
        if (!known) Fail(std::string("has an unknown member \"") + key + "\"");
    }
}

size_t Node::Size() const {
    if (!IsArray()) Fail("is not an array");
    return json_object_array_length(m_object);
}

Node Node::At(size_t index) const {
    if (index >= Size()) Fail("has no element " + std::to_string(index));
    return Node(json_object_array_get_idx(m_object, index), m_path + "[" + std::to_string(index) + "]");
}

int64_t Node::AsInt(int64_t min, int64_t max) const {
    if (!m_object) Fail("is missing");
    int64_t value = 0;
    if (json_object_is_type(m_object, json_type_int)) {
        // Cleared first, or a value left by an earlier call would read as a failure of this one.
        errno = 0;
        value = json_object_get_int64(m_object);
        if (errno != 0) Fail("is out of range");
    } else if (json_object_is_type(m_object, json_type_double)) {
        double d = json_object_get_double(m_object);
        // 3.0 passes as 3 and 3.5 fails; NaN fails too, as it never equals itself. The bounds stay
        // inside the range of int64_t (about 9.22e18), which keeps the cast below defined.
        if (d != std::floor(d) || d < -9.0e18 || d > 9.0e18) Fail("is not a whole number");
        value = static_cast<int64_t>(d);
    } else {
        Fail("is not a number");
    }
    if (value < min || value > max) {
        Fail("is " + std::to_string(value) + ", outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    return value;
}

uint64_t Node::AsUInt64() const {
    if (IsString()) {
        const char* text = json_object_get_string(m_object);
        char* end = nullptr;
        errno = 0;
        // Base 0 goes by the prefix: "0xCC7A24" is 13400612 and "010" is octal 8. A leading minus
        // is refused because strtoull would wrap "-1" to the largest value.
        unsigned long long v = std::strtoull(text, &end, 0);
        if (errno != 0 || end == text || *end != 0 || text[0] == '-') Fail("is not an unsigned number");
        return v;
    }
    // A plain number reaches INT64_MAX at most; anything larger has to be written as a text.
    return static_cast<uint64_t>(AsInt(0, INT64_MAX));
}

uint32_t Node::AsUInt32() const {
    uint64_t v = AsUInt64();
    if (v > UINT32_MAX) Fail("does not fit in 32 bits");
    return static_cast<uint32_t>(v);
}

double Node::AsDouble() const {
    if (!IsNumber()) Fail("is not a number");
    return json_object_get_double(m_object);
}

bool Node::AsBool() const {
    if (!m_object || !json_object_is_type(m_object, json_type_boolean)) Fail("is not true or false");
    return json_object_get_boolean(m_object);
}

std::string Node::AsString() const {
    if (!IsString()) Fail("is not a text");
    // Passing the length keeps a NUL escaped inside the text from cutting it short.
    return std::string(json_object_get_string(m_object), json_object_get_string_len(m_object));
}

// The fallback covers only a missing or null member; one present with the wrong type still fails.
int32_t Node::Int(const char* key, int32_t fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : n.AsInt32();
}

uint32_t Node::UInt(const char* key, uint32_t fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : n.AsUInt32();
}

double Node::Double(const char* key, double fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : n.AsDouble();
}

bool Node::Bool(const char* key, bool fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : n.AsBool();
}

std::string Node::String(const char* key, const std::string& fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : n.AsString();
}

JsonDoc::JsonDoc(const std::string& file) : m_name(file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(file + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    Parse(text.str());
}

JsonDoc::JsonDoc(const std::string& name, const std::string& text) : m_name(name) { Parse(text); }

void JsonDoc::Parse(const std::string& s) {
    json_tokener* tok = json_tokener_new();
    // The length includes the closing NUL, which tells the parser that the text ends here; without
    // it a bare number at the top would leave it waiting for more.
    m_root = json_tokener_parse_ex(tok, s.c_str(), static_cast<int>(s.size()) + 1);
    json_tokener_error err = json_tokener_get_error(tok);
    size_t offset = json_tokener_get_parse_end(tok);
    json_tokener_free(tok);
    if (m_root == nullptr || err != json_tokener_success) {
        // The constructors call this, and one that throws gets no destructor call, so a tree must
        // be released here.
        if (m_root) json_object_put(m_root);
        m_root = nullptr;
        int line = 1;
        for (size_t i = 0; i < offset && i < s.size(); ++i) line += s[i] == '\n';
        throw Error(m_name + ":" + std::to_string(line) + ": " + json_tokener_error_desc(err));
    }
}

JsonDoc::~JsonDoc() {
    if (m_root) json_object_put(m_root);
}

}  // namespace kdat
