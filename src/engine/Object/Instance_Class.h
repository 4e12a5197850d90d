#pragma once
// One live copy of an object definition in the running room. Built-in
// instance variables are plain typed fields; the game's own variables live
// in the hashed slots of VXObjectBase.

#include <cstdint>

#include "Object/VXObjectBase.h"

class CObjectClass;
class CCode;
class CRoomClass;
class CInstance;
class CSkeletonInstance;

// Embedded link of the `with` gathering list.
struct WithLink {
    CInstance* next = nullptr;
    CInstance* prev = nullptr;
    void* list = nullptr;
};

// A link of the instance tree's bookkeeping lists (Run/InstanceTree.h); an
// unlinked link points to itself and has no list.
struct InstanceTreeLink {
    InstanceTreeLink* next;
    InstanceTreeLink* prev;
    void* list;
    CInstance* instance;
    explicit InstanceTreeLink(CInstance* owner) : next(this), prev(this), list(nullptr), instance(owner) {}
};

struct IntRect;
class CPhysicsObject;

class CInstance : public VXObjectBase {
public:
    bool bbox_dirty = false;
    bool visible = false;
    bool solid = false;
    bool persistent = false;
    bool destroyed = false;
    bool deactivated = false;
    bool destroy_event_done = false;
    bool carried = false;
    bool create_done = false;
    uint64_t creation_stamp = 0;
    int32_t id = 0;
    int32_t object_index = 0;
    CObjectClass* object = nullptr;
    CPhysicsObject* physics_body = nullptr;  // owned by the physics module
    CSkeletonInstance* skeleton_state = nullptr;  // owned; see GetSkeletonState
    int32_t sprite_index = -1;
    float image_index = 0;
    float image_speed = 1;
    float image_xscale = 1, image_yscale = 1;
    float image_angle = 0;
    float image_alpha = 1;
    uint32_t image_blend = 0xFFFFFF;
    int32_t mask_index = -1;
    bool precise = false;
    float x = 0, y = 0;
    float xstart = 0, ystart = 0;
    float xprevious = 0, yprevious = 0;
    float direction = 0;
    float speed = 0;
    float friction = 0;
    float gravity_direction = 270;
    float gravity = 0;
    float hspeed = 0, vspeed = 0;
    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    int32_t alarm[12];
    int32_t path_index = -1;
    float path_position = 0;
    float path_positionprevious = 0;
    float path_speed = 0;
    float path_scale = 1;
    float path_orientation = 0;
    int32_t path_endaction = 0;
    float path_xstart = 0, path_ystart = 0;
    int32_t timeline_index = -1;
    float timeline_prevposition = 0;
    float timeline_position = 0;
    float timeline_speed = 1;
    bool timeline_running = false;
    bool timeline_loop = false;
    bool outside_room = false;
    CCode* creation_code = nullptr;
    CCode* pre_creation_code = nullptr;
    CObjectClass* previous_object = nullptr;
    int32_t mouse_over = 2;  // mouse-over state: 1 inside, 2 outside; 4, 8 the change bits
    int32_t layer_id = -1;
    bool on_layer = false;
    CInstance* next = nullptr;
    CInstance* prev = nullptr;
    float depth = 0;
    float sorted_depth = 0;
    int32_t collision_pass = -1;
    WithLink with_link;
    InstanceTreeLink tree_dirty_link{this};
    InstanceTreeLink tree_link_a{this};

    // The game's instance-variable count: every instance has that many slots.
    static int s_VariableCount;

    CInstance(float x, float y, int id, int objectIndex, bool join);
    ~CInstance() override;

    void SetObject(int objectIndex, bool join);
    void ChangeObject(int newIndex);
    void ApplyObjectChange();
    void CopyFrom(const CInstance* source, bool join);
    // Every (de)activation goes through here: in the layer mode the
    // instance's layer element moves to the end of its layer or back.
    void SetDeactivated(bool flag);

    int GetAlarm(int index) const { return index >= 0 && index < 12 ? alarm[index] : -1; }
    void SetAlarm(int index, int value) {
        if (index >= 0 && index < 12) alarm[index] = value;
    }
    void SetSpriteIndex(int sprite);
    int GetImageNumber() const;
    // The skeletal-animation state (Animation/Skeleton_Kit.h): made on first
    // use when the sprite is a skeleton sprite; null otherwise.
    CSkeletonInstance* GetSkeletonState();

    // Geometry, motion, paths and collision tests (Instance_Geometry.cpp,
    // Instance_Collision.cpp).
    bool ComputeBoundingBox(bool refile);
    // Recomputes a dirty box (or poses a skeleton) before the box is read.
    void RefreshBoundingBox();
    IntRect GetBoundingBox();
    // The box may have changed (a new box, or one marked to recompute): the
    // copies that the lists of its object and of the object's ancestors
    // keep for placement tests are stale.
    void TouchBoxLists();
    void SetPosition(float nx, float ny);
    void SetImageXScale(float v);
    void SetImageYScale(float v);
    void SetImageAngle(float v);
    void SetMaskIndex(int v);
    void SetSpeed(float v);
    void SetDirection(float d);
    void SetHSpeed(float v);
    void SetVSpeed(float v);
    void AddMotion(float dir, float v);
    void ApplyFrictionAndGravity();
    void ComputeSpeedComponents();
    void ComputeDirectionFromComponents();
    void PathStart(int path, float speed, float scale, float orientation, bool relative, int endAction);
    bool StepPath();
    void SetPathPosition(float v);
    void SetPathPositionPrevious(float v);
    void SetPathSpeed(float v);
    // The mask sprite: mask_index when >= 0, else sprite_index.
    int MaskSprite() const { return mask_index >= 0 ? mask_index : sprite_index; }
    bool CollisionPoint(float px, float py, bool precise);
    bool CollisionRectangle(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionEllipse(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionLine(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionInstance(CInstance* other, bool precise);
    bool CollisionInstanceSkeleton(CInstance* other, bool precise);
    void CreatePhysicsBody(CRoomClass* room);
    void RebuildPhysicsBody(CRoomClass* room);
};

// The instance's box is out of date: it is recomputed on its next use, and
// the object lists' box copies and the instance tree follow.
void Instance_MarkBoxChanged(CInstance* inst);

// The point test against the ellipse inscribed in an integer rectangle.
bool Ellipse_ContainsPoint(const IntRect& e, float px, float py);
