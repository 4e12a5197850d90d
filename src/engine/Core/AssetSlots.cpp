/*
 * Two parallel arrays hold the assets and their names, and a null entry means an empty slot or no
 * name. Removal runs through Put and SetName with null, so destroying an asset and freeing a name
 * each happen in one place.
 */
#include "Core/AssetSlots.h"

#include <cstdio>
#include <cstring>

#include "Platform/MemoryManager.h"
#include "Platform/Text.h"

const char* AssetSlots::NameOrUndefined(int index) const {
    return Exists(index) && m_names[index] ? m_names[index] : "<undefined>";
}

int AssetSlots::Find(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < m_count; ++i)
        if (m_assets[i] && m_names[i] && std::strcmp(m_names[i], name) == 0) return i;
    return -1;
}

void AssetSlots::Resize(int count) {
    // At least one slot is allocated, so a count of 0 never asks for zero bytes.
    const size_t slots = count > 0 ? count : 1;
    m_assets = static_cast<void**>(MemRealloc(m_assets, sizeof(void*) * slots));
    m_names = static_cast<char**>(MemRealloc(m_names, sizeof(char*) * slots));
    // New entries must be null before use, because Put destroys and SetName frees whatever the
    // slot held.
    for (int i = m_count; i < count; ++i) {
        m_assets[i] = nullptr;
        m_names[i] = nullptr;
    }
    m_count = count;
}

int AssetSlots::Append(void* asset) {
    const int index = m_count;
    Resize(m_count + 1);
    m_assets[index] = asset;
    NameIfUnnamed(index);
    return index;
}

void AssetSlots::GiveBack(int index) {
    Put(index, nullptr);
    SetName(index, nullptr);
    // The next Append takes this same index again.
    m_count = index;
}

void AssetSlots::Put(int index, void* asset) {
    // The index must be in range. The old asset is destroyed before the store, so passing the one
    // already held would leave a dangling pointer.
    if (m_assets[index]) m_destroy(m_assets[index]);
    m_assets[index] = asset;
}

void AssetSlots::SetName(int index, const char* name) {
    MemFree(m_names[index]);
    m_names[index] = String_Duplicate(name);
}

void AssetSlots::NameIfUnnamed(int index) {
    if (m_names[index]) return;
    char text[256];
    std::snprintf(text, sizeof text, "%s%d", m_prefix, index);
    SetName(index, text);
}

bool AssetSlots::Delete(int index) {
    if (!Exists(index)) return false;
    Put(index, nullptr);
    SetName(index, nullptr);
    return true;
}

void AssetSlots::Clear() {
    for (int i = 0; i < m_count; ++i) {
        Put(i, nullptr);
        SetName(i, nullptr);
    }
    MemFree(m_assets);
    MemFree(m_names);
    m_assets = nullptr;
    m_names = nullptr;
    // The list is back in its constructed state, and Append would start again at index 0.
    m_count = 0;
}
