#pragma once
// Event numbering, the handler holder and the one road by which any event
// is performed: the room-change gate, the search through the parent chain,
// the nesting limit and the current-event state that scripts read.

#include <cstdint>

class CInstance;
class CCode;

enum EventType : int {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_TRIGGER = 11,
    EVENT_CLEANUP = 12,
    EVENT_GESTURE = 13,
    EVENT_PRECREATE = 14,
};

enum : int {
    STEP_NORMAL = 0,
    STEP_BEGIN = 1,
    STEP_END = 2,
    OTHER_OUTSIDE_ROOM = 0,
    OTHER_BOUNDARY = 1,
    OTHER_GAME_START = 2,
    OTHER_GAME_END = 3,
    OTHER_ROOM_START = 4,
    OTHER_ROOM_END = 5,
    OTHER_ANIMATION_END = 7,
    OTHER_END_OF_PATH = 8,
    OTHER_USER0 = 10,
    OTHER_OUTSIDE_VIEW0 = 40,   // + view index
    OTHER_BOUNDARY_VIEW0 = 50,  // + view index
    DRAW_RESIZE = 65,
};

// A handler counts as present only once it has been loaded with code.
class CEvent {
public:
    CCode* code = nullptr;
    const char* name = nullptr;

    // The handler made its code object when it loaded and is its only user.
    virtual ~CEvent();
    bool IsPresent() const { return name != nullptr; }
    // Gives the handler the code object of a code-table id.
    void LoadCode(int codeId);
    bool Prepare() { return true; }
    void ClearHook() {}
    bool Execute(CInstance* self, CInstance* other);
};

extern int32_t CurrentEventType;
extern int32_t CurrentEventNumber;
extern int32_t CurrentEventObject;
extern int32_t EventDepth;
// The drag-and-drop "relative" flag, cleared while a handler runs.
extern bool ActionRelative;

void Event_Perform(CInstance* self, CInstance* other, int type, int subtype);
void Event_PerformChecked(CInstance* self, CInstance* other, int objectIndex, int type, int subtype);
void Event_PerformObject(CInstance* self, CInstance* other, int objectIndex, int type, int subtype);
CEvent* Event_FindInherited(int objectIndex, int type, int subtype, int* foundObject);
void Event_PerformAll(int type, int subtype);

// event_user (n) and event_inherited () of the running event.
void Event_PerformUser(CInstance* self, CInstance* other, int n);
void Event_PerformInherited(CInstance* self, CInstance* other);
