#pragma once
// An object definition: the template of instances, with one handler list
// per event type and the two lists of its instances.

#include <cstdint>

class CInstance;
class CEvent;

enum : uint32_t {
    OBJECT_FLAG_SOLID = 1,
    OBJECT_FLAG_VISIBLE = 2,
    OBJECT_FLAG_PERSISTENT = 4,
    OBJECT_FLAG_COLLISIONS_LISTED = 8,
    OBJECT_FLAG_COLLISIONS_ENABLED = 16,
};

constexpr int EVENT_TYPE_COUNT = 15;

struct ObjectInstanceNode {
    ObjectInstanceNode* next;
    ObjectInstanceNode* prev;
    CInstance* instance;
};

// An instance's box as the list's copy holds it.
struct ObjectInstanceBox {
    int32_t left, top, right, bottom;
    CInstance* instance;
};

struct ObjectInstanceList {
    ObjectInstanceNode* head = nullptr;
    ObjectInstanceNode* tail = nullptr;
    int32_t count = 0;
    // Placement tests keep a copy of the boxes of the list's instances, in
    // list order; `version` moves on whenever the list changes or the box
    // of an instance in it may have changed (CInstance::TouchBoxLists), and
    // the copy is current while it was made at that version.
    uint32_t version = 0;
    uint32_t boxesVersion = 0;
    bool boxesMade = false;
    ObjectInstanceBox* boxes = nullptr;
    int32_t boxCount = 0, boxCapacity = 0;

    void Append(CInstance* inst);
    void Remove(CInstance* inst);  // the first node holding it
    void FreeAll();
    // The boxes of the list's instances, each refreshed, in list order
    // (`boxCount` of them). The box of a posed skeleton (posed anew at each
    // test) and of an instance that is not live (it may come back with a
    // box to recompute) covers everything: the test itself decides.
    const ObjectInstanceBox* CurrentBoxes();
};

struct EventList {
    int32_t count = 0;
    CEvent** events = nullptr;
};

struct PhysicsPoint {
    float x, y;
};

class CObjectClass {
public:
    uint32_t flags = 18;
    int32_t sprite_index = -1;
    int32_t depth = 0;
    int32_t parent_index = -1;
    int32_t mask_index = -1;
    char* name = nullptr;
    int32_t index = 0;
    bool physics_enabled = false;
    bool physics_sensor = false;
    int32_t physics_shape = 0;
    int32_t physics_group = 0;
    float physics_density = 0;
    float physics_restitution = 0;
    float physics_linear_damping = 0;
    float physics_angular_damping = 0;
    float physics_friction = 0.2f;
    bool physics_awake = true;
    bool physics_kinematic = false;
    int32_t physics_point_count = 0;
    PhysicsPoint* physics_points = nullptr;
    CObjectClass* parent = nullptr;
    EventList events[EVENT_TYPE_COUNT];
    ObjectInstanceList own_instances;
    ObjectInstanceList all_instances;

    explicit CObjectClass(int index);
    ~CObjectClass();

    void Clear();
    void SetName(const char* text);
    void TakeName(char* text);
    // The event of (type, subtype), growing the row as needed.
    CEvent* AddEvent(int type, int subtype);
    CEvent* GetEvent(int type, int subtype) const;
    CEvent* FindEventInherited(int type, int subtype) const;
    bool HasEventInherited(int type, int subtype) const;
    bool HasAncestor(int index) const;
    // Makes `index` the parent (-1: none). The instances of this object and
    // of its descendants leave the old ancestors' lists and join the new
    // ones', so no list keeps an instance that no longer descends to it.
    void SetParent(int index);
    bool PrepareEvents();
};
