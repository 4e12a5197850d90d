#pragma once
// The debugger's edits of one element of a data structure. Each gives
// false and changes nothing for an id without a structure or a position
// outside it; otherwise the element's old value is released, the new one
// copied in (strings and arrays shared), and the result is true.

#include <cstdint>

#include "Code/ScriptValue.h"

bool Debug_SetListElement(int32_t id, int32_t index, const ScriptValue* value);
bool Debug_SetStackElement(int32_t id, int32_t depth, const ScriptValue* value);        // depth 0 is the top
bool Debug_SetQueueElement(int32_t id, int32_t position, const ScriptValue* value);     // 0 is the head
bool Debug_SetPriorityElement(int32_t id, int32_t index, const ScriptValue* value);     // the priority stays
bool Debug_SetMapElement(int32_t id, int32_t position, const ScriptValue* value);       // in iteration order; the key stays
bool Debug_SetGridElement(int32_t id, int32_t x, int32_t y, const ScriptValue* value);
