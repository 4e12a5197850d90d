#pragma once
// Freeing instances. In the script-object mode a script may hold an
// instance as an Object value, which the engine cannot find when it frees
// the instance: there a freed instance loses its engine parts at once but
// keeps its memory as a husk, which no script reaches as self and which
// goes when the collector finds no value naming it.

#include <cstdint>

#include "Object/VXObjectBase.h"

class CInstance;

// The object kind of a husk (0 plain, 1 instance, 2 accessor pair).
constexpr int32_t INSTANCE_HUSK_KIND = 3;

// Frees an instance the engine has let go of (its lists already left):
// deletes it, or in the script-object mode makes it a husk.
void Instance_Free(CInstance* inst);
// What the destructor undoes outside the instance's own memory: its
// physics body, skeleton state, tree entry and object lists.
void Instance_ReleaseEngineParts(CInstance* inst);

inline bool Instance_IsHusk(const VXObjectBase* obj) { return obj && obj->object_kind == INSTANCE_HUSK_KIND; }
// The collector's release of an unreached husk.
void Instance_DeleteHusk(VXObjectBase* husk);
