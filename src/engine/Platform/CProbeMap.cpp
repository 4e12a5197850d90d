#include "Platform/CProbeMap.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "Platform/Murmur3.h"

namespace {

// Removed entries (of the integer-keyed maps) carry the top bit.
constexpr uint32_t kRemovedBit = 0x80000000u;

bool SameName(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

}  // namespace

CProbeMap::CProbeMap(int32_t initialCapacity) : capacity(initialCapacity), count(0), mask(0), growThreshold(0), slots(nullptr) {
    Init();
}

CProbeMap::~CProbeMap() { std::free(slots); }

uint32_t CProbeMap::HashOf(const char* key) {
    const uint32_t hash = Hash_NameMurmur3(key) & 0x7FFFFFFFu;
    // The empty name (and any name hashing to 0) would read as an empty
    // slot and be lost; it takes the next value, the text tells it apart.
    return hash != 0 ? hash : 1;
}

void CProbeMap::Init() {
    mask = capacity - 1;
    slots = static_cast<Slot*>(std::calloc(static_cast<size_t>(capacity), sizeof(Slot)));
    if (slots == nullptr) std::abort();
    count = 0;
    // capacity * 0.8f widened to double and truncated: 102 for 128.
    growThreshold = static_cast<int32_t>(capacity * static_cast<double>(0.8f));
}

int32_t CProbeMap::ProbeDistance(int32_t slot) const {
    return (capacity + slot - static_cast<int32_t>(slots[slot].hash & mask)) & mask;
}

void CProbeMap::Insert(const char* key, int32_t value) {
    if (count > growThreshold) Grow();
    ++count;
    Slot carried{key, value, HashOf(key)};
    int32_t i = static_cast<int32_t>(carried.hash) & mask;
    int32_t d = 0;
    while (slots[i].hash != 0) {
        const int32_t r = ProbeDistance(i);
        if (r < d) {
            // The richer entry keeps the slot; the displaced one moves on.
            std::swap(carried, slots[i]);
            d = r;
        } else if (r == d && slots[i].hash == carried.hash && SameName(slots[i].key, carried.key)) {
            slots[i].key = carried.key;
            slots[i].value = carried.value;
            return;
        }
        i = (i + 1) & mask;
        ++d;
    }
    slots[i] = carried;
}

int32_t CProbeMap::FindSlot(const char* key) const {
    const uint32_t hash = HashOf(key);
    int32_t i = static_cast<int32_t>(hash) & mask;
    for (int32_t d = 0; slots[i].hash != 0; ++d) {
        if (d > ProbeDistance(i)) return -1;
        // Equal hashes do not make equal names: compare the text too.
        if (slots[i].hash == hash && SameName(slots[i].key, key)) return i;
        i = (i + 1) & mask;
    }
    return -1;
}

int32_t* CProbeMap::Find(const char* key) {
    const int32_t slot = FindSlot(key);
    return slot >= 0 ? &slots[slot].value : nullptr;
}

void CProbeMap::Erase(const char* key) {
    int32_t i = FindSlot(key);
    if (i < 0) return;
    for (int32_t next = (i + 1) & mask; slots[next].hash != 0 && ProbeDistance(next) != 0; next = (i + 1) & mask) {
        slots[i] = slots[next];
        i = next;
    }
    slots[i] = Slot{nullptr, 0, 0};
    --count;
}

void CProbeMap::Grow() {
    Slot* old = slots;
    const int32_t oldCapacity = capacity;
    capacity *= 2;
    Init();
    for (int32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].hash != 0 && (old[i].hash & kRemovedBit) == 0) Insert(old[i].key, old[i].value);
    }
    std::free(old);
}

int32_t* CProbeMap::GetNth(int32_t n, const char** outKey) {
    if (n < 0 || n >= count) return nullptr;
    int32_t seen = 0;
    for (int32_t i = 0; i < capacity; ++i) {
        if (slots[i].hash == 0 || (slots[i].hash & kRemovedBit) != 0) continue;
        if (seen++ == n) {
            if (outKey != nullptr) *outKey = slots[i].key;
            return &slots[i].value;
        }
    }
    // count also counts updates, so it may exceed the occupied slots.
    return nullptr;
}
