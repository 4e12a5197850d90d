#pragma once
// The storage shared by the engine's growable arrays: {length, storage},
// grown and shrunk through the memory manager. The element kinds
// (cARRAY_CLASS, cARRAY_CLASS_NO_DELETE, cARRAY_MEMORY, cARRAY_STRUCTURE)
// differ only in what they do with their elements when they shrink.

#include <cstddef>
#include <cstdint>

class cARRAY_Base {
public:
    int GetLength() const { return m_Length; }
    // Entries the storage holds, used or not.
    int GetCapacity() const { return m_Capacity; }

    cARRAY_Base(const cARRAY_Base&) = delete;
    cARRAY_Base& operator=(const cARRAY_Base&) = delete;

    // Frees a text or block when the memory manager handed it out (pooled
    // or large); anything else (texts in the game data) is left alone.
    static bool FreeIfManaged(const void* block);

protected:
    cARRAY_Base() = default;
    ~cARRAY_Base() = default;

    // Sets the length to n > 0, growing the storage when it holds fewer
    // than n; elements past the old length read as zero, also after an
    // earlier shrink.
    void Resize(int n, size_t elementSize, const char* file, int line);
    // Grows the storage to hold n elements without changing the length.
    void Reserve(int n, size_t elementSize, const char* file, int line);
    // Frees the storage; the array becomes empty.
    void Release();
    // Grows by one and moves the elements from index on up one place;
    // returns the freed slot's index (kept within 0..length).
    int OpenSlot(int index, size_t elementSize, const char* file, int line);
    // Moves the elements after index down one place and shrinks by one.
    void CloseSlot(int index, size_t elementSize);
    bool InRange(int index) const { return index >= 0 && index < m_Length; }

    int32_t m_Capacity = 0;
    int32_t m_Length = 0;
    void* m_pData = nullptr;
};
