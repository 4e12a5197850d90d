#pragma once
// The object definitions of the game: the OBJT chunk reader, the map from
// object index to definition, and the instance lists by object.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Object/Object_Class.h"

class CInstance;

// A process-wide flag raised by bit 31 of an object's sprite word.
extern bool ObjectDataFlag;

void Object_InitTable();
// Reads the OBJT chunk (its data at chunkStart, chunkLength bytes) of the
// game data of format version `version`. On failure the message names the
// chunk and no definition is kept.
bool Object_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, int version,
                 std::string* error);
void Object_LinkParents();
bool Object_Prepare();

int Object_Count();
bool Object_Exists(int index);
CObjectClass* Object_Get(int index);
inline CObjectClass* Object_FindByIndex(int index) { return Object_Get(index); }
const char* Object_GetName(int index);
int Object_FindByName(const char* name);
int Object_Add();
void Object_Delete(int index);
// Puts a definition into the map (tests and object_add build them so).
void Object_Insert(CObjectClass* obj);
void Object_ClearInstanceLists();
void Object_FreeAll();

void Object_AddInstance(CObjectClass* obj, CInstance* inst);
void Object_RemoveInstance(CObjectClass* obj, CInstance* inst);

struct GameDataChunk;
// The OBJT reader of the game data walk.
bool Object_LoadChunk(const GameDataChunk& chunk);
