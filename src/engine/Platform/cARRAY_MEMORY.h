#pragma once
// Growable array of memory blocks, mostly texts. Shrinking to length 0
// frees the blocks the memory manager handed out and leaves the rest (texts
// that lie in the game data) alone.

#include "Platform/cARRAY_Base.h"

template <class T = char>
class cARRAY_MEMORY : public cARRAY_Base {
public:
    cARRAY_MEMORY() = default;
    ~cARRAY_MEMORY() { Clear(); }

    T* GetAt(int index) const { return Items()[index]; }
    void SetAt(int index, T* element) { Items()[index] = element; }

    void SetLength(int n) {
        if (n == m_Length || n < 0) return;
        if (n > 0) {
            Resize(n, sizeof(T*), __FILE__, __LINE__);
            return;
        }
        for (int i = 0; i < m_Length; ++i) {
            if (FreeIfManaged(Items()[i])) Items()[i] = nullptr;
        }
        Release();
    }
    void Clear() { SetLength(0); }

    void InsertAt(int index, T* element) {
        int at = OpenSlot(index, sizeof(T*), __FILE__, __LINE__);  // moves the storage
        Items()[at] = element;
    }
    void RemoveAt(int index) {
        if (!InRange(index)) return;
        FreeIfManaged(Items()[index]);
        CloseSlot(index, sizeof(T*));
    }

private:
    T** Items() const { return static_cast<T**>(m_pData); }
};
