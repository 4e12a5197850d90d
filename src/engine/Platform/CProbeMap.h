#pragma once
// The engine's map from zero-terminated names to 32-bit integers: open
// addressing with robin-hood displacement, keyed by the 31-bit
// MurmurHash3 of the name. The map keeps the caller's key pointer and
// never copies the text: a key must outlive the map.

#include <cstdint>

class CProbeMap {
public:
    struct Slot {
        const char* key;
        int32_t value;
        uint32_t hash;  // 0: empty
    };

    // The creator sets the capacity (a power of two) and initialises.
    explicit CProbeMap(int32_t initialCapacity = 128);
    ~CProbeMap();
    CProbeMap(const CProbeMap&) = delete;
    CProbeMap& operator=(const CProbeMap&) = delete;

    // Allocates and clears capacity slots; count 0.
    void Init();
    // Inserts, or updates the value of an equal name.
    void Insert(const char* key, int32_t value);
    // The slot holding the name, or -1.
    int32_t FindSlot(const char* key) const;
    // The value of the name, or null.
    int32_t* Find(const char* key);
    // Removes the name, shifting the entries after it back toward their
    // home slots; nothing when it is absent.
    void Erase(const char* key);
    // Doubles the capacity and re-inserts every entry.
    void Grow();
    // The value (and key) of the n-th occupied slot in slot order; null
    // when n is outside 0..count-1.
    int32_t* GetNth(int32_t n, const char** outKey);

    // The stored hash of a name: never 0, which marks an empty slot.
    static uint32_t HashOf(const char* key);

    int32_t capacity;
    int32_t count;  // insertions since Init, updates included
    int32_t mask;
    int32_t growThreshold;
    Slot* slots;

private:
    int32_t ProbeDistance(int32_t slot) const;
};
