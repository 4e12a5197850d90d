#pragma once
// Growable array of pointers that the array does not own: shrinking only
// frees the storage.

#include "Platform/cARRAY_Base.h"

template <class T>
class cARRAY_CLASS_NO_DELETE : public cARRAY_Base {
public:
    cARRAY_CLASS_NO_DELETE() = default;
    ~cARRAY_CLASS_NO_DELETE() { Clear(); }

    T* GetAt(int index) const { return Items()[index]; }
    void SetAt(int index, T* element) { Items()[index] = element; }

    void SetLength(int n) {
        if (n == m_Length || n < 0) return;
        if (n > 0) Resize(n, sizeof(T*), __FILE__, __LINE__);
        else Release();
    }
    void Clear() { SetLength(0); }

    void InsertAt(int index, T* element) {
        int at = OpenSlot(index, sizeof(T*), __FILE__, __LINE__);  // moves the storage
        Items()[at] = element;
    }
    void RemoveAt(int index) {
        if (InRange(index)) CloseSlot(index, sizeof(T*));
    }

private:
    T** Items() const { return static_cast<T**>(m_pData); }
};
