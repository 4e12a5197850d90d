#pragma once
// The layers of whole rooms: copied from a room's template into the running
// room, prepared when it starts (instance elements bound, every instance on
// a layer in the layer mode), released when it ends, freed, and moved and
// animated once per step.

class CRoomClass;
struct CLayerElement;

// Deletes every layer of the room (instances stay) and frees its layer-id
// map's slots.
void Layer_FreeRoomLayers(CRoomClass* room);
// Fresh slots for the room's three maps.
void Layer_ResetRoomMaps(CRoomClass* room);
// A fresh element from its kind's pool with the fields of `from` (its id and
// name too) and data of its own (a background's record, a tilemap's cells,
// at the full mask): not linked, bound or prepared. Null for a reserved one.
CLayerElement* Layer_CopyElement(const CLayerElement* from);
// Replaces the target's layers by copies of the source's. Each copy holds
// its elements in the reverse order of the source's.
void Layer_CopyRoomLayers(CRoomClass* target, const CRoomClass* source);
// Layer mode only: binds the elements and puts every live instance on a
// layer (in ascending id order).
void Layer_StartRoom(CRoomClass* room);
// Every mode: unbinds and unprepares every element.
void Layer_EndRoom(CRoomClass* room);
// Layer mode, once per step: layer offsets by their speeds, backgrounds,
// sprites and tilemaps animated.
void Room_UpdateLayers(CRoomClass* room);
