#pragma once
// Growable array of pointers that the array does not own: shrinking only
// frees the storage.

#include "Platform/cARRAY_Pointers.h"

struct cARRAY_KeepElement {
    static void Drop(const void*) {}
};

template <class T>
class cARRAY_CLASS_NO_DELETE : public cARRAY_Pointers<T, cARRAY_KeepElement> {
public:
    using cARRAY_Pointers<T, cARRAY_KeepElement>::cARRAY_Pointers;
};
