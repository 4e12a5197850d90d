#pragma once
// The game data under construction: one little-endian byte buffer. Offsets
// inside the game data count from its first byte, so a field that refers to
// something written later (a string in STRG, an entry in TPAG) is written as
// a reference to a label and patched once every label has its place.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kdat {

class Writer {
public:
    uint32_t Pos() const { return static_cast<uint32_t>(m_bytes.size()); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void I16(int16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void I32(int32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void F32(float v) { Raw(&v, 4); }
    void Raw(const void* data, size_t size);
    void Zero(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    void Align(uint32_t to);
    void PatchU32(uint32_t at, uint32_t v);

    // Labels: a place in the buffer, known now or later.
    int NewLabel();
    void Place(int label);                 // the label is here
    void Ref(int label);                   // a u32 field holding the label's offset
    uint32_t LabelPos(int label) const;    // after Place

    // A string field: the offset of the text, which STRG places later.
    void String(const std::string& text);
    // A string field for an optional text: 0 when absent.
    void OptionalString(const std::string* text);
    // The position of a text in the string list (added when new), for
    // bytecode that refers to strings by number.
    uint32_t StringIndex(const std::string& text);
    // Every text used so far, in first-use order, with its label.
    const std::vector<std::pair<std::string, int>>& Strings() const { return m_stringOrder; }

    // Patches every reference; fails when a label was never placed.
    void Resolve();

private:
    std::vector<uint8_t> m_bytes;
    std::vector<int64_t> m_labels;                     // position, or -1
    std::vector<std::pair<uint32_t, int>> m_refs;      // field position, label
    std::map<std::string, int> m_stringLabels;
    std::vector<std::pair<std::string, int>> m_stringOrder;
};

}  // namespace kdat
