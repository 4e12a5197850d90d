#pragma once
// Helpers the six structure kinds share: value storage and the framing of
// their text forms. Private to Support/.

#include <cstdint>

#include "Support/Support_Data_Structures.h"
#include "Support/Support_Stream.h"

// Resizes a slot array; new slots are real 0, slots cut off are released.
ScriptValue* DsValues_Resize(ScriptValue* values, int32_t oldCapacity, int32_t newCapacity);
// Slots moved as raw bytes (or by reallocation) leave their arrays' owner
// pointing at the old place: an array whose owner lay in [oldBase, oldEnd)
// and no longer holds it is given the slot that now holds it.
void DsValues_FixOwners(ScriptValue* values, int32_t count, const void* oldBase, const void* oldEnd);
// Releases every slot and frees the array.
void DsValues_Free(ScriptValue* values, int32_t capacity);

// Starts reading a text form into `stream`. Refused (false) without text
// or when the tag is neither of the kind's two; `layout` tells how its
// values are stored.
bool DsText_Open(const char* text, CStream& stream, uint32_t oldTag, uint32_t newTag, bool legacy, DsLayout* layout);
// Whether `count` items of at least `bytesEach` bytes fit in what remains.
bool DsText_Fits(const CStream& stream, uint64_t count, uint64_t bytesEach);

// Compares with the data-structure epsilon.
int Ds_Compare(const ScriptValue* a, const ScriptValue* b);
