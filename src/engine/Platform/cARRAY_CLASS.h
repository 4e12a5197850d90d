#pragma once
// Growable array of pointers to objects that the array owns: shrinking to
// length 0 (Clear, RemoveAt, destruction) deletes them.

#include "Platform/cARRAY_Base.h"

template <class T>
class cARRAY_CLASS : public cARRAY_Base {
public:
    cARRAY_CLASS() = default;
    ~cARRAY_CLASS() { Clear(); }

    T* GetAt(int index) const { return Items()[index]; }
    void SetAt(int index, T* element) { Items()[index] = element; }

    // n > 0 resizes (dropped elements are not deleted; new slots are null);
    // n = 0 deletes every element and frees the storage.
    void SetLength(int n) {
        if (n == m_Length || n < 0) return;
        if (n > 0) {
            Resize(n, sizeof(T*), __FILE__, __LINE__);
            return;
        }
        for (int i = 0; i < m_Length; ++i) {
            T* element = Items()[i];
            Items()[i] = nullptr;  // an element's destructor may look at the array
            delete element;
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
        T* element = Items()[index];
        CloseSlot(index, sizeof(T*));
        delete element;
    }

private:
    T** Items() const { return static_cast<T**>(m_pData); }
};
