#pragma once
// The command layer behind the instance, motion and room built-ins: target
// walks, creation, destruction and change of instances, placement and
// collision queries, contact and bounce moves, and room change requests.
//
// A target is all (-3), an instance id (100000 and up) or an object index
// (its instances and those of its descendants, oldest first). "Live" means
// neither destroyed nor deactivated. With the instance tree on, shape
// queries take their candidates from the tree.

#include <cstdint>

class CInstance;

// The pending-transition word, cleared by every room request.
extern int32_t PendingTransition;

// Calls visit for every live instance of the target, in walk order, until
// it returns false. -1 and -2 are resolved by the caller.
void Command_ForEachLive(int target, bool (*visit)(CInstance* inst, void* context), void* context);
// Whether the instance belongs to the target (all, its id, its object or an ancestor).
bool Command_InTarget(const CInstance* inst, int target);

CInstance* Command_CreateInstance(int object, float x, float y);
CInstance* Command_CreateInstanceDepth(int object, float x, float y, float depth);
CInstance* Command_CreateInstanceLayer(int object, float x, float y, const char* layerName);
CInstance* Command_CreateInstanceLayerId(int object, float x, float y, int layerId);
// A new instance's Pre-Create and Create events (itself as other), then its
// create_done flag.
CInstance* Command_FinishCreation(CInstance* inst);
void Command_DestroyInstance(CInstance* inst);
void Command_ChangeInstance(CInstance* inst, int object, bool performEvents);
void Command_SetSprite(CInstance* inst, int sprite);

bool Command_PlaceEmpty(CInstance* inst, float x, float y);
bool Command_PlaceFree(CInstance* inst, float x, float y);
bool Command_PlaceMeeting(CInstance* inst, int target, float x, float y);
CInstance* Command_InstancePlace(CInstance* inst, float x, float y, int target);

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                 bool precise, bool notme);
// 2 walk the lists, 1 query the tree, -1 missing object.
int Command_ResolveCollisionTarget(int target, class CObjectClass** outObject);

CInstance* Command_InstancePosition(float x, float y, int target);
bool Command_PositionMeeting(float x, float y, int target);
CInstance* Command_InstanceNearest(float x, float y, int target);
CInstance* Command_InstanceFurthest(float x, float y, int target);
int Command_InstanceNumber(int target);
void Command_PositionDestroy(float x, float y);
void Command_PositionChange(float x, float y, int object, bool performEvents);

void Command_MoveContact(CInstance* inst, float direction, float maxDistance, bool all);
bool Command_MoveOutside(CInstance* inst, float direction, float maxDistance, bool all);
void Command_MoveBounce(CInstance* inst, bool advanced, bool all);
void Command_MoveSnap(CInstance* inst, float hsnap, float vsnap);
void Command_MoveTowardsPoint(CInstance* inst, float x, float y, float speed);
void Command_MoveWrap(CInstance* inst, bool horizontal, bool vertical);

// Writes the whole back buffer as a PNG file in the save area; an empty or
// missing name is a run-time error. False when nothing was written.
bool Command_SaveScreen(const char* fileName);

bool Command_GotoRoom(int room);
void Command_GotoNextRoom();
void Command_GotoPreviousRoom();
void Command_RestartRoom();
