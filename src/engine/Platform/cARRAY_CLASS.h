#pragma once
// Growable array of pointers to objects that the array owns: shrinking to
// length 0 (Clear, RemoveAt, destruction) deletes them.

#include "Platform/cARRAY_Pointers.h"

struct cARRAY_DeleteElement {
    template <class T>
    static void Drop(T* element) { delete element; }
};

template <class T>
class cARRAY_CLASS : public cARRAY_Pointers<T, cARRAY_DeleteElement> {
public:
    using cARRAY_Pointers<T, cARRAY_DeleteElement>::cARRAY_Pointers;
};
