#pragma once
// The step's collision phase: finds overlapping pairs of instances whose
// objects have Collision events for each other, performs both events, and
// moves solid pairs back. Candidate pairs come from the object pairs of the
// event lists, or from the instance tree when the game switches it on.

#include <cstdint>

class CInstance;

struct CollisionPairRecord {
    CInstance* first;
    CInstance* second;
};

void Collision_RunPass();
void CollisionPairs_Add(CInstance* first, CInstance* second);
bool Collision_QueryCallback(void* found, void* querying);
void Collision_HandlePair(const CollisionPairRecord& pair);

// Tree-way passes so far.
extern int32_t CollisionPassCounter;
int CollisionPairs_Count();
int CollisionPairs_Capacity();
