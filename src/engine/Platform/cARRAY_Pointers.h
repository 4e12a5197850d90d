#pragma once
// What the arrays of pointers share; `Owner::Drop(element)` is what becomes
// of an element that leaves the array (a removal, or shrinking to length 0).

#include "Platform/cARRAY_Base.h"

template <class T, class Owner>
class cARRAY_Pointers : public cARRAY_Base {
public:
    cARRAY_Pointers() = default;
    // The capacity form: AddToFreeSlot grows the storage by `growBy` entries.
    explicit cARRAY_Pointers(int growBy) : m_GrowBy(growBy > 0 ? growBy : 1) {}
    ~cARRAY_Pointers() { Clear(); }

    T* GetAt(int index) const { return Items()[index]; }
    void SetAt(int index, T* element) { Items()[index] = element; }

    // n > 0 resizes (dropped elements are not given to the owner; new slots
    // are null); n = 0 gives every element to the owner and frees the storage.
    void SetLength(int n) {
        if (n == m_Length || n < 0) return;
        if (n > 0) {
            Resize(n, sizeof(T*), __FILE__, __LINE__);
            return;
        }
        for (int i = 0; i < m_Length; ++i) {
            T* element = Items()[i];
            Items()[i] = nullptr;  // an element's destructor may look at the array
            Owner::Drop(element);
        }
        Release();
    }
    void Clear() { SetLength(0); }

    void InsertAt(int index, T* element) {
        int at = OpenSlot(index, sizeof(T*), __FILE__, __LINE__);  // moves the storage
        Items()[at] = element;
    }
    // Stores the element in the first empty slot below the length, or
    // appends it (growing the storage by the growth step when it is full);
    // returns its index.
    int AddToFreeSlot(T* element) {
        for (int i = 0; i < m_Length; ++i) {
            if (Items()[i] == nullptr) {
                Items()[i] = element;
                return i;
            }
        }
        const int at = m_Length;
        if (at >= m_Capacity) Reserve(m_Capacity + m_GrowBy, sizeof(T*), __FILE__, __LINE__);
        Resize(at + 1, sizeof(T*), __FILE__, __LINE__);
        Items()[at] = element;
        return at;
    }

    void RemoveAt(int index) {
        if (!InRange(index)) return;
        T* element = Items()[index];
        CloseSlot(index, sizeof(T*));
        Owner::Drop(element);
    }

private:
    int32_t m_GrowBy = 1;

    T** Items() const { return static_cast<T**>(m_pData); }
};
