#include "Run/Step.h"

#include <cmath>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Room/Room_Main.h"
#include "Run/Collision_Pass.h"
#include "Run/Run_Main.h"
#include "Run/SaveGame.h"
#include "Timeline/Timeline_Main.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Platform/Timing.h"

#define HOOK(name, ...) \
    do { \
        if (g_FrameHooks.name) g_FrameHooks.name(__VA_ARGS__); \
    } while (0)

// Instances made during a phase carry a larger stamp than its snapshot.
static inline uint64_t Phase_Begin() { return StepStampCounter++; }

static inline bool Skipped(const CInstance* inst, uint64_t snapshot) {
    return inst->destroyed || inst->deactivated || inst->creation_stamp > snapshot;
}

// Performs (type, subtype) on each instance of each listed object's own
// instances; inherited handlers are found by the dispatch.
static void PerformOverObjects(int type, int subtype, uint64_t snapshot) {
    const EventObjectList& list = EventObjectLists_Get(type, subtype);
    for (int i = 0; i < list.count; i++) {
        CObjectClass* obj = Object_Get(list.objects[i]);
        if (!obj) continue;
        for (ObjectInstanceNode* n = obj->own_instances.head, *next; n; n = next) {
            next = n->next;
            CInstance* inst = n->instance;
            if (Skipped(inst, snapshot)) continue;
            Event_Perform(inst, inst, type, subtype);
        }
    }
}

void Event_PerformStepGroup(int subtype) {
    uint64_t snapshot = Phase_Begin();
    PerformOverObjects(EVENT_STEP, subtype, snapshot);
}

void Event_StepAlarms() {
    uint64_t snapshot = Phase_Begin();
    for (int a = 0; a < 12; a++) {
        const EventObjectList& list = EventObjectLists_Get(EVENT_ALARM, a);
        for (int i = 0; i < list.count; i++) {
            CObjectClass* obj = Object_Get(list.objects[i]);
            if (!obj) continue;
            for (ObjectInstanceNode* n = obj->own_instances.head, *next; n; n = next) {
                next = n->next;
                CInstance* inst = n->instance;
                if (Skipped(inst, snapshot) || inst->alarm[a] < 0) continue;
                if (--inst->alarm[a] == 0) Event_Perform(inst, inst, EVENT_ALARM, a);
            }
        }
    }
}

void Instance_AdvanceImage(CInstance* inst) {
    inst->image_index += inst->image_speed;
    int n = inst->GetImageNumber();
    if ((int)inst->image_index >= n) {
        inst->image_index -= n;
        Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
    } else if (inst->image_index < 0) {
        inst->image_index += n;
        Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
    }
}

bool Step_MoveInstances(bool) {
    if (!RunningRoom) return false;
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

void Event_PerformOtherEvents() {
    CRoomClass* room = RunningRoom;
    if (!room) return;
    if (g_FrameHooks.take_window_resized && g_FrameHooks.take_window_resized()) {
        Room_RemoveDestroyed(room);
        Event_PerformAll(EVENT_DRAW, DRAW_RESIZE);
        Room_RemoveDestroyed(room);
    }
    {
        uint64_t snapshot = Phase_Begin();
        const EventObjectList& list = EventObjectLists_Get(EVENT_OTHER, OTHER_OUTSIDE_ROOM);
        for (int i = 0; i < list.count; i++) {
            CObjectClass* obj = Object_Get(list.objects[i]);
            if (!obj) continue;
            for (ObjectInstanceNode* n = obj->own_instances.head, *next; n; n = next) {
                next = n->next;
                CInstance* inst = n->instance;
                if (Skipped(inst, snapshot)) continue;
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
            }
        }
    }
    {
        uint64_t snapshot = Phase_Begin();
        const EventObjectList& list = EventObjectLists_Get(EVENT_OTHER, OTHER_BOUNDARY);
        for (int i = 0; i < list.count; i++) {
            CObjectClass* obj = Object_Get(list.objects[i]);
            if (!obj) continue;
            for (ObjectInstanceNode* n = obj->own_instances.head, *next; n; n = next) {
                next = n->next;
                CInstance* inst = n->instance;
                if (Skipped(inst, snapshot)) continue;
                if (HasShape(inst)) inst->RefreshBoundingBox();
                bool inside = HasShape(inst) ? inst->bbox_left >= 0 && inst->bbox_right <= room->width &&
                                                   inst->bbox_top >= 0 && inst->bbox_bottom <= room->height
                                             : PointInRoom(inst, room);
                if (!inside) Event_Perform(inst, inst, EVENT_OTHER, OTHER_BOUNDARY);
            }
        }
    }
    // The view events (outside view, boundary view) need the renderer's
    // views; this game uses neither.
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
        InstanceList* list = RunningRoomInstances();
        if (list) {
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

void Step_Run() {
    int64_t now = Timing_NowMicros();
    DeltaTime = now - StepStartTime;
    StepStartTime = now;
    SaveGame_ApplyQueued();
    HOOK(io_update);

    CRoomClass* room = RunningRoom;
    if (!room) return;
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

    Event_PerformStepGroup(STEP_BEGIN);
    if (Check()) return;
    HOOK(network_poll);
    if (Check()) return;
    if (hasTimeline) Event_StepTimelines();
    if (Check()) return;
    Event_StepAlarms();
    if (Check()) return;
    HOOK(keyboard_events);
    if (Check()) return;
    HOOK(joystick_events);
    if (Check()) return;
    HOOK(mouse_events);
    if (Check()) return;
    Event_PerformStepGroup(STEP_NORMAL);
    if (Check()) return;
    bool physicsStepped = Step_MoveInstances(hasPath);
    if (Check()) return;
    Event_PerformOtherEvents();
    if (Check()) return;
    HOOK(async_requests);
    if (Check()) return;
    if (!physicsStepped) {
        if (g_FrameHooks.collision_pass)
            g_FrameHooks.collision_pass();
        else
            Collision_RunPass();
    }
    if (Check()) return;
    Event_PerformStepGroup(STEP_END);
    if (Check()) return;
    HOOK(particles_update);

    Room_RemoveDestroyed(RunningRoom);
    if (DrawEventsEnabled) {
        HOOK(draw_frame);
        Step_ProcessPending();
    }
    Room_ScrollBackgrounds(RunningRoom);
    Step_ProcessPending();
    StepCounter++;
}
