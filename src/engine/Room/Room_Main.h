#pragma once
// The room definitions of the ROOM chunk with their names and the room
// order, the rooms of the running game by index, and the per-step room
// operations.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Room/Room_Class.h"

extern CRoomClass* RunningRoom;
extern int32_t CurrentRoomIndex;
extern int32_t NextInstanceId;
extern int32_t NextTileId;

void Room_InitTables();
// Reads the ROOM chunk of game data format `version`. On failure the message
// names the chunk and no room is kept. The game data is only read.
bool Room_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, int version,
               std::string* error);
void RoomOrder_Set(const int32_t* rooms, int count);
bool Room_Prepare();
void Room_SetNextInstanceId(int id);
void Room_SetNextTileId(int id);

int Room_Count();
bool Room_Exists(int index);
CRoomClass* Room_Get(int index);
const char* Room_GetName(int index);
int Room_FindByName(const char* name);
// Puts a definition at an index (tests build rooms this way).
void Room_Insert(int index, CRoomClass* room, const char* name);

int RoomOrder_Count();
int RoomOrder_First();
int RoomOrder_Last();
// The neighbour in the room order; -1 when there is none or the room is not
// in the order.
int RoomOrder_Previous(int room);
int RoomOrder_Next(int room);

int Room_Add();
int Room_Duplicate(int index);
bool Room_Assign(int index, int source);
void Room_FreeAll();

// The running game's rooms by index: the running one and the kept
// persistent ones.
int RoomStates_Count();
CRoomClass* RoomStates_Get(int index);
void RoomStates_Set(int index, CRoomClass* room);
void RoomStates_Reset(int count);  // every slot empty (kept rooms deleted)

void Room_RemoveDestroyed(CRoomClass* room);
void Room_ApplyActivation(CRoomClass* room);
void Room_ScrollBackgrounds(CRoomClass* room);
// The frames a second the game steps at: the game clock's, in whole frames,
// in the layer mode, else the running room's speed, else `noRoom`.
int32_t Room_GameSpeed(int32_t noRoom);

struct GameDataChunk;
// The ROOM reader of the game data walk; it also takes the room order and
// the last instance and tile ids from the header read before it.
bool Room_LoadChunk(const GameDataChunk& chunk);
