/*
 * Finds the handler for an event on an instance and runs it. Single, user, inherited and room-wide
 * events all pass through Event_PerformChecked, which holds some back while a room change is
 * pending, and then Event_PerformObject, which searches the parent chain and runs what it finds.
 * The current-event globals describe the innermost handler and are put back when it returns, so
 * nested events do not disturb their caller. Asynchronous events take the same road with their map
 * id set meanwhile.
 */
#include "Object/Event.h"

#include <cstdint>

#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Core/PendingRoom.h"
#include "Object/Instance_Services.h"
#include "Platform/ServiceTable.h"
#include "Script/Code_Class.h"
#include "Support/Async_Request.h"
#include "Variable/BuiltinVar_Instance.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Platform/Timing.h"

int32_t CurrentEventType = -1;
int32_t CurrentEventNumber = -1;
int32_t CurrentEventObject = -1;
int32_t EventDepth = 0;
bool ActionRelative = false;

static constexpr int kMaxEventDepth = 32;

CEvent::~CEvent() { delete code; }

void CEvent::LoadCode(int codeId) {
    if (!Code_GameHasCode()) return;
    // Any non-null name makes IsPresent true; a game without code leaves the handler absent.
    name = "";
    code = new CCode(codeId, false);
}

bool CEvent::Execute(CInstance* self, CInstance* other) {
    // Saved and restored, so a handler that performs another event finds its own flag unchanged
    // afterwards.
    bool relative = ActionRelative;
    ActionRelative = false;
    bool ok = Code_RunChecked(self, other, code, nullptr, false);
    ActionRelative = relative;
    return ok;
}

void Event_Perform(CInstance* self, CInstance* other, int type, int subtype) {
    if (!self) return;
    Event_PerformChecked(self, other, self->object_index, type, subtype);
}

void Event_PerformChecked(CInstance* self, CInstance* other, int objectIndex, int type, int subtype) {
    if (type == EVENT_CLEANUP) {
        // Clean-up ignores a pending room change, but is dropped once an error has occurred.
        if (g_ErrorOccurred) return;
    } else if (PendingRoomCode != -1) {
        // Either a persistent instance or a persistent room is enough to let every event through.
        bool keeps = (self && self->persistent) || Service_Ask(g_InstanceServices.roomPersistent, false);
        bool gated = type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM ||
                     type == EVENT_OTHER || type == EVENT_PRECREATE;
        // Instances that outlive the change keep every event; the others
        // only those that creation, destruction and user events need.
        if (!keeps && !gated) return;
    }
    Event_PerformObject(self, other, objectIndex, type, subtype);
}

void Event_PerformObject(CInstance* self, CInstance* other, int objectIndex, int type, int subtype) {
    int found = objectIndex;
    CEvent* ev = Event_FindInherited(objectIndex, type, subtype, &found);
    if (!ev) return;
    // 32 nested handlers may run; the 33rd is reported and skipped, and the count is taken back.
    if (++EventDepth > kMaxEventDepth) {
        Error_ReportRuntime("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
                            true);
        EventDepth--;
        return;
    }
    int32_t savedType = CurrentEventType, savedNumber = CurrentEventNumber, savedObject = CurrentEventObject;
    // Holds the object that owns the handler, not the instance's own, so that event_inherited goes
    // on from the right parent.
    CurrentEventObject = found;
    CurrentEventType = type;
    CurrentEventNumber = subtype;
    ev->Execute(self, other);
    EventDepth--;
    CurrentEventType = savedType;
    CurrentEventNumber = savedNumber;
    CurrentEventObject = savedObject;
}

// Walks the chain from objectIndex for (type, subtype); parent cycles are
// rejected when objects load, so the walk ends.
static CEvent* WalkChain(int objectIndex, int type, int subtype, int* found) {
    *found = objectIndex;
    const CObjectClass* obj = Object_Get(objectIndex);
    while (obj) {
        if (CEvent* ev = obj->GetEvent(type, subtype)) return ev;
        if (obj->parent_index < 0) break;
        const CObjectClass* parent = Object_Get(obj->parent_index);
        if (!parent) break;
        *found = obj->parent_index;
        obj = parent;
    }
    return nullptr;
}

CEvent* Event_FindInherited(int objectIndex, int type, int subtype, int* foundObject) {
    int found = objectIndex;
    if (CEvent* ev = WalkChain(objectIndex, type, subtype, &found)) {
        *foundObject = found;
        return ev;
    }
    // A collision handler may name an ancestor of the other object. If A meets C, whose parent is
    // D, A's whole chain is searched for C first and then for D, so the nearest match on C's side
    // wins.
    if (type == EVENT_COLLISION) {
        const CObjectClass* otherObj = Object_Get(subtype);
        while (otherObj && otherObj->parent_index >= 0) {
            int ancestor = otherObj->parent_index;
            otherObj = Object_Get(ancestor);
            if (!otherObj) break;
            if (CEvent* ev = WalkChain(objectIndex, EVENT_COLLISION, ancestor, &found)) {
                *foundObject = found;
                return ev;
            }
        }
    }
    *foundObject = objectIndex;
    return nullptr;
}

void Event_PerformAll(int type, int subtype) {
    InstanceList* live = RunningRoomInstances();
    if (PendingRoomCode != -1 || !live) return;
    for (CInstance* inst = live->head, *next; inst; inst = next) {
        // Taken before the event runs, since the handler may change the list.
        next = inst->next;
        if (inst->destroyed || inst->deactivated) continue;
        Event_PerformChecked(inst, inst, inst->object_index, type, subtype);
    }
}

namespace {
// An asynchronous event is an Other event (type 7) of the kind's number,
// performed on every instance whose object has it, with async_load naming
// the map meanwhile.
const ServiceInstaller s_asyncEvents([] {
    g_AsyncEventRaiser = [](int32_t kind, int32_t mapId) {
        // Put back afterwards, so an event raised inside another leaves the outer one's map in
        // place.
        int32_t previous = AsyncLoadMapId;
        AsyncLoadMapId = mapId;
        Event_PerformAll(7, kind);
        AsyncLoadMapId = previous;
    };
});
}  // namespace

void Event_PerformUser(CInstance* self, CInstance* other, int n) {
    // A number past every event's (2^31 - 1 from a script) names none.
    if (n > INT32_MAX - OTHER_USER0) return;
    Event_Perform(self, other, EVENT_OTHER, OTHER_USER0 + n);
}

void Event_PerformInherited(CInstance* self, CInstance* other) {
    const CObjectClass* obj = Object_Get(CurrentEventObject);
    if (!obj || !Object_Get(obj->parent_index)) return;
    // If object 7 runs a handler and its parent is 5, the search starts at 5. Should 5 own the
    // handler, it becomes the current object, and a further inherited call climbs from there.
    Event_PerformChecked(self, other, obj->parent_index, CurrentEventType, CurrentEventNumber);
}
