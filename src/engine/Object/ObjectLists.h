#pragma once
// Per-event lists of the objects that have (or inherit) a handler, walked
// by the step's dispatchers, and the list of object pairs with collision
// events.

#include <cstdint>

struct EventObjectList {
    int32_t* objects = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

class CObjectClass;

struct CollisionPair {
    int32_t a, b;
    CObjectClass* objectA;
    CObjectClass* objectB;
    bool active;
};

void ObjectLists_Rebuild();
void CollisionPairs_Rebuild();
// The list of (type, subtype); an empty list for anything not built.
const EventObjectList& EventObjectLists_Get(int type, int subtype);
int CollisionObjectPairs_Count();
const CollisionPair* CollisionObjectPairs_Get(int index);
void ObjectLists_Free();
