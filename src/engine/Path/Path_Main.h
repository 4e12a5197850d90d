#pragma once
// The paths of the game by index: read from the game data's PATH chunk and
// added, copied, assigned and deleted while the game runs. Slots never
// shift: a deleted path leaves its slot empty for good, new paths are
// appended and named "__newpath<index>". Names compare exactly.

#include <cstdint>

class CPathClass;
struct GameDataChunk;

// Deletes every path and name and empties the list (before the chunks are
// read, and at the end of the game).
void Path_Free();
// The list at start-up: empty.
void Path_ResetList();
// The PATH chunk reader; a record that does not fit fails the load.
bool Path_LoadChunk(const GameDataChunk& chunk);
// Registers the PATH reader, the start-up and shutdown steps and the name
// lookup of constants.
void Path_RegisterChunkReader();

int Path_Count();
bool Path_Exists(int index);
// Null out of range and for an empty slot.
CPathClass* Path_Get(int index);
// "<undefined>" out of range and for an empty slot; null for a live path
// without a name (a slot that an assign filled).
const char* Path_GetName(int index);
int Path_Find(const char* name);

int Path_Add();
// -1 when the path is not live.
int Path_Duplicate(int index);
// False when the source is not live, the target out of range, or both are
// the same (reported); an empty target slot gets a new path without a name.
bool Path_Assign(int target, int source);
bool Path_Delete(int index);
