#include "Run/Step.h"

#include <algorithm>
#include <cmath>

#include "Code/Console.h"
#include "Code/Error.h"
#include "Core/ProfileSections.h"
#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Graphics/DebugOverlay.h"
#include "Javascript/JS_Collector.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/ObjectLists.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Object/Object_Main.h"
#include "Platform/Timing.h"
#include "Room/Room_LayerLifecycle.h"
#include "Room/Room_Main.h"
#include "Run/Collision_Pass.h"
#include "Run/Run_Main.h"
#include "Run/SaveGame.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Timeline/Timeline_Main.h"

constexpr double kStepPi = 3.14159265358979323846;

#define HOOK(name, ...) \
    do { \
        if (g_FrameHooks.name) g_FrameHooks.name(__VA_ARGS__); \
    } while (0)

// Instances made during a phase carry a larger stamp than its snapshot.
static inline uint64_t Phase_Begin() { return StepStampCounter++; }

static inline bool Skipped(const CInstance* inst, uint64_t snapshot) {
    return inst->destroyed || inst->deactivated || inst->creation_stamp > snapshot;
}

// Calls fn on each own instance of each object listed for (type, subtype)
// that the phase's snapshot admits; inherited handlers are found by the
// dispatch. The next node is taken first: fn may destroy the instance.
template <typename Fn>
static void ForEachListener(int type, int subtype, uint64_t snapshot, Fn fn) {
    const EventObjectList& list = EventObjectLists_Get(type, subtype);
    for (int i = 0; i < list.count; i++) {
        CObjectClass* obj = Object_Get(list.objects[i]);
        if (!obj) continue;
        for (ObjectInstanceNode* n = obj->own_instances.head, *next; n; n = next) {
            next = n->next;
            if (!Skipped(n->instance, snapshot)) fn(n->instance);
        }
    }
}

static void PerformOverObjects(int type, int subtype, uint64_t snapshot) {
    ForEachListener(type, subtype, snapshot, [&](CInstance* inst) { Event_Perform(inst, inst, type, subtype); });
}

void Event_PerformStepGroup(int subtype) {
    uint64_t snapshot = Phase_Begin();
    PerformOverObjects(EVENT_STEP, subtype, snapshot);
}

void Event_StepAlarms() {
    uint64_t snapshot = Phase_Begin();
    for (int a = 0; a < 12; a++) {
        ForEachListener(EVENT_ALARM, a, snapshot, [a](CInstance* inst) {
            if (inst->alarm[a] >= 0 && --inst->alarm[a] == 0) Event_Perform(inst, inst, EVENT_ALARM, a);
        });
    }
}

void Instance_AdvanceImage(CInstance* inst) {
    // In the layer mode the sprite's own playback speed counts: per game
    // frame (speed type 1) or per second of the game's speed.
    const CSprite* sprite = LayerMode ? Sprite_Get(inst->sprite_index) : nullptr;
    if (!sprite) {
        inst->image_index += inst->image_speed;
    } else if (sprite->speed_type == 1) {
        inst->image_index += inst->image_speed * sprite->playback_speed;
    } else {
        double speed = g_GameClock.GetSpeed();
        if (speed != 0) inst->image_index += (float)(sprite->playback_speed / speed * inst->image_speed);
    }
    int n = inst->GetImageNumber();
    if ((int)inst->image_index >= n) {
        inst->image_index -= n;
        Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
    } else if (inst->image_index < 0) {
        inst->image_index += n;
        Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
    }
}

bool Step_MoveInstances(bool hasPath) {
    if (!RunningRoom) return false;
    // A room with a physics world moves by it alone.
    if (CPhysicsWorldClass* world = RunningRoom->physics_world) {
        world->Update(Room_GameSpeed(0), hasPath);
        return true;
    }
    uint64_t snapshot = Phase_Begin();
    for (CInstance* inst = RunningRoom->instances.head, *next; inst; inst = next) {
        next = inst->next;
        inst->ApplyFrictionAndGravity();
        if (inst->StepPath() && inst->creation_stamp <= snapshot)
            Event_Perform(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
        inst->SetPosition(inst->x + inst->hspeed, inst->y + inst->vspeed);
    }
    return false;
}

// Whether the instance has a sprite or a mask to take its box from.
static bool HasShape(const CInstance* inst) {
    return inst->sprite_index >= 0 || inst->mask_index >= 0;
}

static bool PointInRoom(const CInstance* inst, const CRoomClass* room) {
    return inst->x >= 0 && inst->x <= room->width && inst->y >= 0 && inst->y <= room->height;
}

// ---- Outside View and Boundary View ------------------------------------------------------

// The room area a view shows: its bounds and, for a turned view (always in
// the layer mode), its corners in the order top-left, top-right,
// bottom-right, bottom-left as the view shows them; edge i runs from corner
// i to corner i + 1.
struct ViewArea {
    double left, top, right, bottom;
    bool rotated;
    double cx[4], cy[4];
};

// Which side of edge i of the view a point lies on: negative outside,
// positive inside, 0 on the edge's line.
static double EdgeSide(const ViewArea& a, int i, double px, double py) {
    int j = (i + 1) & 3;
    return (a.cx[j] - a.cx[i]) * (py - a.cy[i]) - (a.cy[j] - a.cy[i]) * (px - a.cx[i]);
}

static bool View_GetArea(const CRoomClass* room, int view, ViewArea* out) {
    if (!room || view < 0 || view > 7 || !room->views[view].visible) return false;
    const RoomView& v = room->views[view];
    ViewArea& a = *out;
    // A negative angle turns the view as much as a positive one does.
    a.rotated = LayerMode || std::fabs(v.angle) > 0.0001f;
    if (!a.rotated) {
        a.left = std::nearbyint(v.xview);
        a.top = std::nearbyint(v.yview);
        a.right = std::nearbyint(v.xview + v.wview);
        a.bottom = std::nearbyint(v.yview + v.hview);
        return true;
    }
    if (!(LayerMode && g_FrameHooks.camera_corners && v.camera >= 0 &&
          g_FrameHooks.camera_corners(v.camera, a.cx, a.cy))) {
        // The room points that the view's corners show, turned about its
        // centre as the mouse mapping turns them.
        double t = -(double)v.angle * kStepPi / 180.0, c = std::cos(t), s = std::sin(t);
        double mx = (double)v.xview + v.wview / 2.0, my = (double)v.yview + v.hview / 2.0;
        const double dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; i++) {
            double ex = dx[i] * v.wview / 2.0, ey = dy[i] * v.hview / 2.0;
            a.cx[i] = mx + c * ex + s * ey;
            a.cy[i] = my - s * ex + c * ey;
        }
    }
    a.left = a.right = a.cx[0];
    a.top = a.bottom = a.cy[0];
    for (int i = 1; i < 4; i++) {
        a.left = std::min(a.left, a.cx[i]);
        a.right = std::max(a.right, a.cx[i]);
        a.top = std::min(a.top, a.cy[i]);
        a.bottom = std::max(a.bottom, a.cy[i]);
    }
    return true;
}

// Whether the instance's box misses the area's bounds.
static bool BoxMissesBounds(const CInstance* inst, const ViewArea& a) {
    return inst->bbox_right < a.left || inst->bbox_left > a.right || inst->bbox_bottom < a.top ||
           inst->bbox_top > a.bottom;
}

// How many of the box's corners lie strictly outside (sign -1) or strictly
// inside (sign 1) edge i.
static int BoxCornersOn(const CInstance* inst, const ViewArea& a, int i, int sign) {
    const double x[4] = {(double)inst->bbox_left, (double)inst->bbox_right, (double)inst->bbox_right,
                         (double)inst->bbox_left};
    const double y[4] = {(double)inst->bbox_top, (double)inst->bbox_top, (double)inst->bbox_bottom,
                         (double)inst->bbox_bottom};
    int n = 0;
    for (int k = 0; k < 4; k++) n += EdgeSide(a, i, x[k], y[k]) * sign > 0;
    return n;
}

static bool View_InstanceOutside(CInstance* inst, const ViewArea& a) {
    if (HasShape(inst)) {
        inst->RefreshBoundingBox();
        if (BoxMissesBounds(inst, a)) return true;
        if (!a.rotated) return false;
        // The box is beyond the view when one edge has it wholly outside.
        for (int i = 0; i < 4; i++)
            if (BoxCornersOn(inst, a, i, -1) == 4) return true;
        return false;
    }
    if (inst->x < a.left || inst->x > a.right || inst->y < a.top || inst->y > a.bottom) return true;
    if (!a.rotated) return false;
    for (int i = 0; i < 4; i++)
        if (EdgeSide(a, i, inst->x, inst->y) < 0) return true;
    return false;
}

static bool View_InstanceOnBoundary(CInstance* inst, const ViewArea& a) {
    if (!HasShape(inst)) return false;
    inst->RefreshBoundingBox();
    if (BoxMissesBounds(inst, a)) return false;
    if (!a.rotated)
        return !(inst->bbox_right < a.right && inst->bbox_left > a.left && inst->bbox_bottom < a.bottom &&
                 inst->bbox_top > a.top);
    // Overlapping the turned view without lying wholly inside it.
    bool inside = true;
    for (int i = 0; i < 4; i++) {
        if (BoxCornersOn(inst, a, i, -1) == 4) return false;
        if (BoxCornersOn(inst, a, i, 1) != 4) inside = false;
    }
    return !inside;
}

// Outside View j and Boundary View j for every visible view; each kind of
// event is one part of the phase with its own stamp snapshot.
static void Event_PerformViewEvents(CRoomClass* room) {
    if (!room->views_enabled) return;
    ViewArea areas[8];
    bool shown[8];
    for (int j = 0; j < 8; j++) shown[j] = View_GetArea(room, j, &areas[j]);
    for (int base : {OTHER_OUTSIDE_VIEW0, OTHER_BOUNDARY_VIEW0}) {
        uint64_t snapshot = Phase_Begin();
        for (int j = 0; j < 8; j++) {
            if (!shown[j]) continue;
            ForEachListener(EVENT_OTHER, base + j, snapshot, [&](CInstance* inst) {
                bool hit = base == OTHER_OUTSIDE_VIEW0 ? View_InstanceOutside(inst, areas[j])
                                                      : View_InstanceOnBoundary(inst, areas[j]);
                if (hit) Event_Perform(inst, inst, EVENT_OTHER, base + j);
            });
        }
    }
}

void Event_PerformOtherEvents() {
    CRoomClass* room = RunningRoom;
    if (!room) return;
    ForEachListener(EVENT_OTHER, OTHER_OUTSIDE_ROOM, Phase_Begin(), [room](CInstance* inst) {
        if (HasShape(inst)) inst->RefreshBoundingBox();
        bool inside = HasShape(inst) ? inst->bbox_right >= 0 && inst->bbox_left <= room->width &&
                                           inst->bbox_bottom >= 0 && inst->bbox_top <= room->height
                                     : PointInRoom(inst, room);
        if (inside) {
            inst->outside_room = false;
        } else {
            if (!inst->outside_room) Event_Perform(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
            inst->outside_room = true;
        }
    });
    ForEachListener(EVENT_OTHER, OTHER_BOUNDARY, Phase_Begin(), [room](CInstance* inst) {
        if (HasShape(inst)) inst->RefreshBoundingBox();
        bool inside = HasShape(inst) ? inst->bbox_left >= 0 && inst->bbox_right <= room->width &&
                                           inst->bbox_top >= 0 && inst->bbox_bottom <= room->height
                                     : PointInRoom(inst, room);
        if (!inside) Event_Perform(inst, inst, EVENT_OTHER, OTHER_BOUNDARY);
    });
    Event_PerformViewEvents(room);
}

void Step_ProcessPending() {
    if (ActivationList.count > 0) {
        Room_ApplyActivation(RunningRoom);
        ActivationList.Clear();
    }
    if (ChangedObjectList.count > 0) {
        for (int i = 0; i < ChangedObjectList.count; i++) ChangedObjectList.items[i]->ApplyObjectChange();
        ChangedObjectList.Clear();
    }
    if (DepthChangedList.count > 0) {
        if (RunningRoom) {
            InstanceList* list = &RunningRoom->instances;
            for (int i = 0; i < DepthChangedList.count; i++)
                if (!DepthChangedList.items[i]->deactivated) InstanceList_Unlink(list, DepthChangedList.items[i]);
            for (int i = 0; i < DepthChangedList.count; i++)
                if (!DepthChangedList.items[i]->deactivated) InstanceList_Insert(list, DepthChangedList.items[i]);
        }
        DepthChangedList.Clear();
    }
}

// Applies the phase's pending work; true when a room change ends the step.
static bool Check() {
    Step_ProcessPending();
    return PendingRoomCode != ROOM_CODE_NONE;
}

// The step's events, from Begin Step to the particles; false when a room
// change ended the step.
static bool Step_RunEvents(bool hasTimeline, bool hasPath) {
    Event_PerformStepGroup(STEP_BEGIN);
    if (Check()) return false;
    HOOK(network_poll);
    HOOK(steam_update);
    if (Check()) return false;
    if (hasTimeline) Event_StepTimelines();
    if (Check()) return false;
    {
        const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_HANDLE_ALARM);
        Event_StepAlarms();
    }
    if (Check()) return false;
    HOOK(keyboard_events);
    if (Check()) return false;
    HOOK(joystick_events);
    if (Check()) return false;
    {
        const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_HANDLE_MOUSE);
        HOOK(mouse_events);
    }
    if (Check()) return false;
    {
        const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_HANDLE_STEP);
        Event_PerformStepGroup(STEP_NORMAL);
    }
    if (Check()) return false;
    bool physicsStepped;
    {
        const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_INSTANCE_MOVEMENT);
        physicsStepped = Step_MoveInstances(hasPath);
    }
    if (Check()) return false;
    {
        const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_HANDLE_OTHER);
        Event_PerformOtherEvents();
    }
    if (Check()) return false;
    HOOK(async_requests);
    if (Check()) return false;
    if (!physicsStepped) {
        const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_HANDLE_COLLISION);
        if (g_FrameHooks.collision_pass)
            g_FrameHooks.collision_pass();
        else
            Collision_RunPass();
    }
    if (Check()) return false;
    Event_PerformStepGroup(STEP_END);
    if (Check()) return false;
    const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_PARTICLES);
    HOOK(particles_update);
    return true;
}

void Step_Run() {
    int64_t now = Timing_NowMicros();
    DeltaTime = now - StepStartTime;
    StepStartTime = now;
    DebugOverlay_BeginMarker(DEBUG_MARKER_GARBAGE, "Garbage Collector");
    Object_CollectGarbage();
    DebugOverlay_EndMarker();
    SaveGame_ApplyQueued();
    DebugOverlay_BeginMarker(DEBUG_MARKER_IO, "IO&Vexo");
    HOOK(io_update);
    HOOK(platform_update);
    DebugOverlay_EndMarker();
    if (g_FrameHooks.frozen && g_FrameHooks.frozen()) return;

    CRoomClass* room = RunningRoom;
    if (!room) return;
    DebugOverlay_BeginMarker(DEBUG_MARKER_UPDATE, "Update");
    if (g_FrameHooks.take_window_resized && g_FrameHooks.take_window_resized()) {
        Room_RemoveDestroyed(room);
        Event_PerformAll(EVENT_DRAW, DRAW_RESIZE);
        Room_RemoveDestroyed(room);
    }
    bool hasTimeline = false, hasPath = false;
    for (CInstance* inst = room->instances.head, *next; inst; inst = next) {
        next = inst->next;
        inst->xprevious = inst->x;
        inst->yprevious = inst->y;
        inst->path_positionprevious = inst->path_position;
        Instance_AdvanceImage(inst);
        hasTimeline |= inst->timeline_running;
        hasPath |= inst->path_index >= 0;
    }
    const bool carryOn = Step_RunEvents(hasTimeline, hasPath);
    DebugOverlay_EndMarker();
    if (!carryOn) return;

    Room_RemoveDestroyed(RunningRoom);
    if (DrawEventsEnabled) {
        DebugOverlay_BeginMarker(DEBUG_MARKER_DRAW, "Draw");
        Profile_Begin(PROFILE_KIND_PHASE, PROFILE_PHASE_DRAW_ROOM);
        HOOK(draw_frame);
        Profile_End();
        DebugOverlay_EndMarker();
        Step_ProcessPending();
    }
    DebugOverlay_BeginMarker(DEBUG_MARKER_SCROLL, "Scroll");
    Room_ScrollBackgrounds(RunningRoom);
    DebugOverlay_EndMarker();
    if (LayerMode) Room_UpdateLayers(RunningRoom);
    Step_ProcessPending();
    StepCounter++;
}
