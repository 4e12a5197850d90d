#pragma once
// Reading the JSON sources with clear errors: every value is addressed by a
// path ("rooms/rLogos.json: instances[2].x") that error messages name.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

struct json_object;

namespace kdat {

// Every error of the tool; main() prints it and exits non-zero.
struct Error : std::runtime_error {
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

class JsonDoc;

// A value inside a parsed document; cheap to copy.
class Node {
public:
    Node() = default;
    Node(json_object* object, std::string path) : m_object(object), m_path(std::move(path)) {}

    bool IsNull() const { return m_object == nullptr; }
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    const std::string& Path() const { return m_path; }

    // Members of an object; a missing member is a null Node.
    bool Has(const char* key) const;
    Node Get(const char* key) const;
    // The member names of an object, in their order in the text.
    std::vector<std::string> Keys() const;
    // Fails on members other than these (catches misspelt keys).
    void AllowOnly(std::initializer_list<const char*> keys) const;

    // Array elements.
    size_t Size() const;
    Node At(size_t index) const;

    // This value as a type; fails when it is another type or out of range.
    int64_t AsInt(int64_t min, int64_t max) const;
    int32_t AsInt32() const { return static_cast<int32_t>(AsInt(INT32_MIN, INT32_MAX)); }
    // Numbers, or texts such as "0xCC7A24" (for colours and flag words).
    uint32_t AsUInt32() const;
    uint64_t AsUInt64() const;
    double AsDouble() const;
    bool AsBool() const;
    std::string AsString() const;

    // A member with a default when it is missing.
    int32_t Int(const char* key, int32_t fallback) const;
    uint32_t UInt(const char* key, uint32_t fallback) const;
    double Double(const char* key, double fallback) const;
    bool Bool(const char* key, bool fallback) const;
    std::string String(const char* key, const std::string& fallback) const;
    // A member that must exist.
    Node Need(const char* key) const;

    [[noreturn]] void Fail(const std::string& message) const;

    // The json-c value, for the few writers that add members.
    json_object* Raw() const { return m_object; }

private:
    json_object* m_object = nullptr;
    std::string m_path;
};

// Owns one parsed file.
class JsonDoc {
public:
    explicit JsonDoc(const std::string& file);
    // A text already in memory; `name` stands for its file in messages.
    JsonDoc(const std::string& name, const std::string& text);
    ~JsonDoc();
    JsonDoc(const JsonDoc&) = delete;
    JsonDoc& operator=(const JsonDoc&) = delete;
    Node Root() const { return Node(m_root, m_name + ":"); }

private:
    void Parse(const std::string& text);

    json_object* m_root = nullptr;
    std::string m_name;
};

}  // namespace kdat
