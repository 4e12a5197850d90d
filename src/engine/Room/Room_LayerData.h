#pragma once
// The layer list of a room record in the game data (room format 2 or
// more): layer records of four kinds built into the room template's layers.

#include <cstddef>

class ChunkReader;
class CRoomClass;

// Builds the layers listed at `listAt`. Every count, offset and size is
// checked against the chunk first: false (with a message naming the room)
// when one does not fit. Names and tilemap cells are used in place.
bool Layer_BuildFromRoomData(ChunkReader& r, CRoomClass* room, size_t listAt);
