#pragma once
// The with statement: With_Begin fixes the target instances and makes the
// first one self, With_Next moves on, With_End restores self and other.
// The targets are fixed when the loop begins: instances made in the loop
// are not visited, destroyed or deactivated ones still are.

#include <cstdint>

class CInstance;

struct WithIterator {
    CInstance* savedSelf;
    CInstance* savedOther;
    CInstance** targets;  // first entry null: the end
    CInstance** cursor;   // just after the next target
};

int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int target);
bool With_Next(WithIterator* it, CInstance** self);
void With_End(WithIterator* it, CInstance** self, CInstance** other);

// The gathering list shared with the interpreter's with.
void WithList_Reset();
void WithList_Append(CInstance* inst);
int32_t With_CollectObject(WithIterator* it, CInstance** self, CInstance** other, int objectIndex);
