#pragma once
// Growable array of memory blocks, mostly texts. Shrinking to length 0
// frees the blocks the memory manager handed out and leaves the rest (texts
// that lie in the game data) alone.

#include "Platform/cARRAY_Pointers.h"

struct cARRAY_FreeManagedBlock {
    static void Drop(const void* block) { cARRAY_Base::FreeIfManaged(block); }
};

template <class T = char>
class cARRAY_MEMORY : public cARRAY_Pointers<T, cARRAY_FreeManagedBlock> {};
