/*
 * Collects binary data in a growing buffer and settles references to positions not yet known. Ref
 * leaves a zero word for a label, Place gives the label its position, and Resolve patches the
 * words at the end. Strings go through the same labels, one per distinct text.
 */
#include "Writer.h"

#include <cstring>

#include "Json.h"

namespace kdat {

void Writer::Raw(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    // Positions are 32-bit, so a larger buffer could not be addressed.
    if (m_bytes.size() > UINT32_MAX) throw Error("the game data grows past 4 GB");
}

void Writer::Align(uint32_t to) {
    while (Pos() % to != 0) U8(0);
}

void Writer::PatchU32(uint32_t at, uint32_t v) { std::memcpy(&m_bytes[at], &v, 4); }

int Writer::NewLabel() {
    // -1 marks a label as not yet placed, which Resolve checks.
    m_labels.push_back(-1);
    return static_cast<int>(m_labels.size()) - 1;
}

void Writer::Place(int label) { m_labels[label] = Pos(); }

void Writer::Ref(int label) {
    m_refs.emplace_back(Pos(), label);
    U32(0);
}

uint32_t Writer::LabelPos(int label) const { return static_cast<uint32_t>(m_labels[label]); }

// Registers a new text without writing a reference; the index counts from 0 in order of first use.
uint32_t Writer::StringIndex(const std::string& text) {
    if (m_stringLabels.find(text) == m_stringLabels.end()) {
        const int label = NewLabel();
        m_stringLabels.emplace(text, label);
        m_stringOrder.emplace_back(text, label);
    }
    for (size_t i = 0; i < m_stringOrder.size(); ++i)
        if (m_stringOrder[i].first == text) return static_cast<uint32_t>(i);
    return 0;
}

void Writer::String(const std::string& text) {
    auto found = m_stringLabels.find(text);
    int label;
    if (found == m_stringLabels.end()) {
        label = NewLabel();
        m_stringLabels.emplace(text, label);
        m_stringOrder.emplace_back(text, label);
    } else {
        label = found->second;
    }
    Ref(label);
}

void Writer::OptionalString(const std::string* text) {
    if (text) {
        String(*text);
    } else {
        // A null text records no reference, so Resolve leaves this word 0.
        U32(0);
    }
}

void Writer::Resolve() {
    for (const auto& [at, label] : m_refs) {
        if (m_labels[label] < 0) throw Error("internal: a reference was never placed");
        PatchU32(at, static_cast<uint32_t>(m_labels[label]));
    }
}

}  // namespace kdat
