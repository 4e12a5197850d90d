#pragma once
// JSON conversion of ds_maps and ds_lists through json-c. Maps become
// objects in their iteration order, lists arrays; nested marked values
// become nested objects and arrays. All of it holds "DsMutex".

#include <cstdint>
#include <string>

#include "Code/ScriptValue.h"

struct json_object;

// A new JSON node of the value (null for what JSON cannot hold). A map or
// list met again inside itself becomes null. Data nested deeper than
// JSON_MAX_DEPTH gives null with *tooDeep set (when given).
json_object* Json_ValueToObject(const ScriptValue* value, bool* tooDeep = nullptr);
// The map's JSON text into `out`; false when the id names no map, and
// (reported as a run-time error) when its data nests too deep.
bool Json_MapToText(int32_t mapId, std::string& out);
// Parses without wrapping. With mapId -1 builds a new map and returns its
// id; otherwise adds the members to that map and returns -1. An unparsable
// text returns -1.
int32_t Json_TextToMap(const char* text, int32_t mapId);
// The id of a new map decoded from a text as json_decode takes it, or -1.
int32_t Json_Decode(const char* text);
