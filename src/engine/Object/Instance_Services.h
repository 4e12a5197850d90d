#pragma once
// What instances ask of the areas above the runtime: the sprites that give
// them their frames and masks, the running room with its instance lists and
// layers, the instance tree, paths, skeletons and the physics world. The
// owners fill their entries (sprites, rooms, the tree and paths when the
// program starts, skeletons and physics when their modules start); an unset
// entry answers as an asset that is not there: no sprite, no room, no path.

#include <cstdint>

class CInstance;
class CRoomClass;
class CObjectClass;
struct InstanceList;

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

// What a sprite gives the instances that show it or take it as their mask.
struct SpriteMaskInfo {
    int32_t frames;
    IntRect bbox;  // inclusive frame pixels
    int32_t xorigin, yorigin;
    bool precise;
    bool skeletal;
};

struct InstanceServices {
    // ---- Sprites ----
    // False (the info untouched) when the sprite does not exist.
    bool (*spriteMask)(int sprite, SpriteMaskInfo* out) = nullptr;
    // The pixel tests of an existing sprite with frames, placed as an instance
    // is: its frame, box, whole-pixel position, scale and angle.
    bool (*maskCollidePoint)(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale,
                             float angle, int px, int py) = nullptr;
    bool (*maskCollideRect)(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale,
                            float angle, const IntRect& r) = nullptr;
    bool (*maskCollideEllipse)(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale,
                               float angle, const IntRect& r) = nullptr;
    bool (*maskCollideLine)(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale,
                            float angle, int x1, int y1, int x2, int y2) = nullptr;
    bool (*maskCollideMask)(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale,
                            float angle, int other, int otherFrame, const IntRect& otherBox, int ox, int oy,
                            float oxscale, float oyscale, float oangle) = nullptr;

    // ---- The running room ----
    // Its live or deactivated instances; null while no room runs.
    InstanceList* (*roomInstances)(bool deactivated) = nullptr;
    bool (*roomPersistent)() = nullptr;
    // Puts the instance where its depth and activation place it on its layer.
    void (*layerResortInstance)(CInstance* inst) = nullptr;

    // ---- The instance tree ----
    void (*treeUpdate)(CInstance* inst, const IntRect& oldBox) = nullptr;
    void (*treeRemove)(CInstance* inst) = nullptr;
    void (*treeSetDirty)(CInstance* inst) = nullptr;

    // ---- Paths ----
    // The path's length; 0 for a path that does not exist.
    float (*pathLength)(int path) = nullptr;
    // The position (and speed factor) at fraction f of an existing path.
    void (*pathPosition)(int path, float f, float* x, float* y, float* speed) = nullptr;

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
    // Destroys and frees the instance's body in the world it lives in (the
    // world given may be null).
    void (*physicsDestroyBody)(void* world, CInstance* inst) = nullptr;
};
extern InstanceServices g_InstanceServices;

// The sprite's facts; false (the info untouched) when it does not exist.
inline bool Instance_SpriteInfo(int sprite, SpriteMaskInfo* out) {
    return g_InstanceServices.spriteMask != nullptr && g_InstanceServices.spriteMask(sprite, out);
}
