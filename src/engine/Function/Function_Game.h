#pragma once
// The motion, collision and instance built-ins (move_*, place_*,
// collision_*, instance_*, position_*, room_goto and its kin, game_end,
// game_save and game_load, the geometry tests) and their direct entries
// for compiled code.

class CInstance;
struct ScriptValue;

// Registers the 95 built-ins of the family (94 in the layer mode).
void Game_RegisterFunctions();

bool Instance_Exists(CInstance* self, CInstance* other, int target);
int Instance_Number(CInstance* self, CInstance* other, int target);
int Instance_Create(float x, float y, int object);
void Instance_DestroyBuiltin(CInstance* self, CInstance* other, int argc, ScriptValue* args);
bool Instance_PositionMeeting(CInstance* self, CInstance* other, float x, float y, int target);
void Room_GotoNext();
void Game_RequestEnd();
void Game_RequestRestart();
// move_random's search for a free place, giving up after `tries` places.
void Instance_MoveRandom(CInstance* self, int hsnap, int vsnap, int tries);
// place_snapped: the position lies on the grid (a snap of 0 or less is not tested).
bool Instance_PlaceSnapped(CInstance* self, double hsnap, double vsnap);
// path_start: an absolute path or one relative to the position.
void Instance_PathStart(CInstance* self, int path, float speed, int endAction, bool absolute);
void Instance_MotionSet(CInstance* self, float direction, float speed);
