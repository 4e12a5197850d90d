#pragma once
// The layer family of built-ins: layers, their elements and tilemaps in the
// target room (layer_set_target_room, else the running room).

struct ScriptValue;
class CRoomClass;
struct CRoomLayer;

// A layer argument: looked up by name when it is a string, else by id.
CRoomLayer* Layer_FromArg(CRoomClass* room, ScriptValue* args, int index);

// Registers the whole family, tilemaps and tiles included.
void Layer_RegisterFunctions();
// The tile value, tilemap and single-tile built-ins.
void Tilemap_RegisterFunctions();
