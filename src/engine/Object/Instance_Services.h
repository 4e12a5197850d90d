#pragma once
// What instance geometry asks of skeletons and the physics world (sprites,
// backgrounds and paths it asks directly). The skeleton and physics modules
// fill these entries when they start; until then an unset entry answers as
// an asset that is not there.

#include <cstdint>

class CInstance;
class CRoomClass;
class CObjectClass;

// An integer rectangle, edges inclusive.
struct IntRect {
    int32_t left, top, right, bottom;
};

// A fixture the physics world binds to an instance's body.
struct PhysicsFixtureDef {
    int32_t shape;           // 0 circle, 1 box, 2 polygon
    float radius;            // circle
    int32_t pointCount;      // polygon points in metres, in winding order
    const float* points;     // x, y pairs
    float linearDamping, angularDamping;
    bool sensor;
    int32_t group;
    float density, restitution, friction;
    bool awake, kinematic;
};

struct InstanceServices {
    // ---- Skeletons (instances whose skeleton_state is set) ----
    bool (*skeletonBox)(CInstance* inst, IntRect* out) = nullptr;
    bool (*skeletonContainsPoint)(CInstance* inst, float x, float y) = nullptr;
    bool (*skeletonIntersectsRect)(CInstance* inst, const IntRect& r) = nullptr;
    bool (*skeletonIntersectsEllipse)(CInstance* inst, const IntRect& r) = nullptr;
    bool (*skeletonIntersectsLine)(CInstance* inst, float x1, float y1, float x2, float y2) = nullptr;
    bool (*skeletonCollideSkeleton)(CInstance* inst, CInstance* other) = nullptr;
    bool (*skeletonCollideSprite)(CInstance* inst, CInstance* other, int otherSprite) = nullptr;

    // ---- Physics ----
    // The room's physics world and its pixels-to-metres scale; null without one.
    void* (*physicsWorld)(CRoomClass* room, float* scale) = nullptr;
    void (*physicsCreateBody)(void* world, CInstance* inst, const PhysicsFixtureDef& fixture, float offsetX,
                              float offsetY) = nullptr;
    void (*physicsDestroyBody)(void* world, CInstance* inst) = nullptr;
    // Destroys and frees the instance's body wherever it lives.
    void (*physicsFreeBody)(CInstance* inst) = nullptr;
};
extern InstanceServices g_InstanceServices;
