#pragma once
// Growable array of plain fixed-size records, stored by value; new records
// are zero-filled.

#include <type_traits>

#include "Platform/cARRAY_Base.h"

template <class T>
class cARRAY_STRUCTURE : public cARRAY_Base {
    static_assert(std::is_trivially_copyable_v<T>, "records are moved as bytes");

public:
    cARRAY_STRUCTURE() = default;
    ~cARRAY_STRUCTURE() { Clear(); }

    T& GetAt(int index) const { return Items()[index]; }
    void SetAt(int index, const T& record) { Items()[index] = record; }

    void SetLength(int n) {
        if (n == m_Length || n < 0) return;
        if (n > 0) Resize(n, sizeof(T), __FILE__, __LINE__);
        else Release();
    }
    void Clear() { SetLength(0); }

    // By value: the record may be one of this array's, which the growth moves.
    void InsertAt(int index, T record) {
        int at = OpenSlot(index, sizeof(T), __FILE__, __LINE__);
        Items()[at] = record;
    }
    void RemoveAt(int index) {
        if (InRange(index)) CloseSlot(index, sizeof(T));
    }

private:
    T* Items() const { return static_cast<T*>(m_pData); }
};
