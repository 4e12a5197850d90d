/*
 * Recognises taps, drags, flicks, pinches and rotations from polled pointer devices and raises
 * them as gesture events, each with its own ds map. Gesture_Update drives it: it frees the last
 * update's events, refreshes the touch records, lets the running gestures queue events, delivers
 * these and then looks for new gestures. One-finger gestures hand over to one another: an unknown
 * press becomes a tap or a drag, and a tap may lead to a double tap or a drag. Two-finger gestures
 * refer to touch records by id, so the records must be up to date before they are processed.
 */
#include "IO/IO_Gesture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Core/RunFlags.h"
#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/Timing.h"
#include "Support/DS_Registry.h"
#include "Variable/BuiltinVar_Instance.h"

#include "IO/Display_Dpi.h"

namespace {

GestureSettings s_settings;

constexpr double kMicrosPerSecond = 1000000.0;

// A setter and a getter per setting: times are given in seconds.
template <auto Field>
void SetSetting(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const double value = Arg_GetReal(argc, args, 0);
    using T = std::remove_reference_t<decltype(s_settings.*Field)>;
    if constexpr (std::is_same_v<T, int64_t>) {
        // Stored as whole microseconds, rounded to the nearest: 0.25 seconds becomes 250000.
        s_settings.*Field = std::llround(value * kMicrosPerSecond);
    } else if constexpr (std::is_same_v<T, bool>) {
        s_settings.*Field = value > 0.5;
    } else {
        s_settings.*Field = float(value);
    }
}

// The field's type picks the conversion, so a new setting of a handled type needs no code here.
// Times are turned back into seconds.
template <auto Field>
void GetSetting(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    using T = std::remove_reference_t<decltype(s_settings.*Field)>;
    if constexpr (std::is_same_v<T, int64_t>) {
        ScriptValue_SetReal(result, double(s_settings.*Field) / kMicrosPerSecond);
    } else if constexpr (std::is_same_v<T, bool>) {
        ScriptValue_SetReal(result, s_settings.*Field ? 1.0 : 0.0);
    } else {
        ScriptValue_SetReal(result, s_settings.*Field);
    }
}

// ---- Input ------------------------------------------------------------------------------------

GestureInput s_input;
// Called for each queued event just before its handlers run, even when no instance receives it.
void (*s_observer)(int kind, int mapId) = nullptr;

// Each input hook falls back on its own to the real device when it is null, so a caller may
// replace only some of them. The gesture code should read input through these helpers alone, or
// the two sources would mix.
bool Held(int device) {
    return s_input.held ? s_input.held(device) : IO_DeviceMouseButtonDown(1, device);
}
int RawX(int device) { return s_input.rawX ? s_input.rawX(device) : IO_GetDeviceRawX(device); }
int RawY(int device) { return s_input.rawY ? s_input.rawY(device) : IO_GetDeviceRawY(device); }
int64_t Now() { return s_input.now ? s_input.now() : Timing_NowMicros(); }
float DpiX() {
    const float dpi = s_input.dpiX ? s_input.dpiX() : Display_GetDpiX();
    // A density that isn't positive becomes 96, which keeps the divisions by it finite.
    return dpi > 0 ? dpi : 96.0f;
}
float DpiY() {
    const float dpi = s_input.dpiY ? s_input.dpiY() : Display_GetDpiY();
    return dpi > 0 ? dpi : 96.0f;
}

// Inches of a pixel vector.
float Inches(float dx, float dy) {
    // The axes are scaled separately since their densities may differ. At 96 dpi a move of 48
    // pixels is 0.5 inches.
    const float x = dx / DpiX(), y = dy / DpiY();
    return std::sqrt(x * x + y * y);
}

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.2957763671875f;
constexpr float kPi = 3.14159265358979f;

// One correction is enough because the callers pass differences of two angles within 0 .. 2π. From
// 6.2 to 0.1 the difference is -6.1, which becomes about 0.18: a small step across the zero line
// and not almost a full turn back.
float Wrapped(float angle) {
    if (angle > kPi) angle -= 2 * kPi;
    if (angle < -kPi) angle += 2 * kPi;
    return angle;
}

// The angle of the vector (dx, dy) from the y axis, 0 .. 2π; false for a
// vector of no length.
bool AngleOf(float dx, float dy, float* angle) {
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return false;
    // The arc cosine covers only 0 .. π, so vectors with negative dx are mirrored into the other
    // half: (1, 0) gives π/2 and (-1, 0) gives 3π/2.
    float theta = std::acos(dy / length);
    if (dx < 0) theta = 2 * kPi - theta;
    *angle = theta;
    return true;
}

// ---- Touches ----------------------------------------------------------------------------------

struct Sample {
    int64_t time;
    int32_t rawX, rawY;
    float x, y;   // inches
};

Sample MakeSample(int64_t now, int device) {
    const int x = RawX(device), y = RawY(device);
    return Sample{now, x, y, float(x) / DpiX(), float(y) / DpiY()};
}

constexpr int kHistory = 64;

// One contact of a finger, from press to release. The id is never shared between contacts, while
// the device number is used again by the next press, so gestures must hold the id. After release
// the record stays for the rest of that update, with its last held position still readable.
struct TouchRecord {
    int device;
    int32_t id;
    // Kept apart from the ring, which overwrites its oldest samples in a long touch; pinch
    // detection measures from here.
    Sample first;
    // One sample per update while held, so the history spans at most 64 updates. The rotate time
    // must fit within that span for a rotation to be found.
    Sample ring[kHistory];
    int newest = -1;
    int count = 0;
    bool ended = false;
    int64_t endTime = 0;

    void Add(const Sample& s) {
        newest = (newest + 1) % kHistory;
        ring[newest] = s;
        if (count < kHistory) ++count;
    }
    // The sample `back` steps before the newest; null past the oldest.
    const Sample* Back(int back) const {
        if (back >= count) return nullptr;
        // Adding kHistory keeps the index from going negative: with newest 2 and back 5 it is (2 -
        // 5 + 64) % 64 = 61.
        return &ring[(newest - back + kHistory) % kHistory];
    }
};

// Held by pointer so that a record stays in place, and pointers from FindTouch stay good, while
// the vector grows.
std::vector<std::unique_ptr<TouchRecord>> s_touches;
int32_t s_touchCounter = 0;

TouchRecord* FindTouch(int32_t id) {
    for (auto& t : s_touches)
        if (t->id == id) return t.get();
    return nullptr;
}

// ---- Events -----------------------------------------------------------------------------------

struct GestureEventRecord {
    // An event waiting for Dispatch. Instances are held by id, not by pointer, because handlers of
    // earlier events may destroy them first. The record's map is freed by ClearEvents, so two
    // records must not share one.
    int kind;
    int32_t mapId;
    std::vector<int32_t> instances;
};
std::vector<GestureEventRecord> s_events;

// Copies the list, so a gesture may go on changing its own.
void QueueEvent(int kind, int32_t mapId, const std::vector<int32_t>& instances) {
    s_events.push_back({kind, mapId, instances});
}

// A point of the window in the room: through a view, or through the views
// as the mouse is (-1).
void ToRoom(int view, float x, float y, float* rx, float* ry) {
    // Coordinates are cut to whole pixels before the conversion, so any fraction is lost.
    int ix = 0, iy = 0;
    if (view < 0) Window_WindowToRoom(int(x), int(y), &ix, &iy);
    else Window_WindowToView(view, int(x), int(y), &ix, &iy);
    *rx = float(ix);
    *ry = float(iy);
}

// The instances with a handler for (13, subtype) under the window point;
// appending keeps those already on the list once.
void CollectInstances(int subtype, float x, float y, std::vector<int32_t>* list, bool append) {
    // Only ids present before this call are searched for duplicates. Those added here come from
    // separate objects' own lists and needn't be compared with each other.
    const size_t before = append ? list->size() : 0;
    if (!append) list->clear();
    float rx = 0, ry = 0;
    // The hit point always goes through the views as the mouse does, even when the gesture has a
    // view of its own for its map.
    ToRoom(-1, x, y, &rx, &ry);
    const uint64_t pass = StepStampCounter++;
    const EventObjectList& objects = EventObjectLists_Get(EVENT_GESTURE, subtype);
    for (int i = 0; i < objects.count; ++i) {
        CObjectClass* object = Object_Get(objects.objects[i]);
        if (object == nullptr) continue;
        for (ObjectInstanceNode* n = object->own_instances.head; n != nullptr; n = n->next) {
            CInstance* inst = n->instance;
            if (inst->destroyed || inst->deactivated || inst->creation_stamp > pass) continue;
            // Tests the mask directly, so a test set by Event_SetMouseHitTest has no effect on
            // gestures.
            if (!inst->CollisionPoint(rx, ry, true)) continue;
            if (std::find(list->begin(), list->begin() + long(before), inst->id) != list->begin() + long(before))
                continue;
            list->push_back(inst->id);
        }
    }
}

// Delivers the queue in order, first to the collected instances and then to the global handlers.
// Handlers run inside the loop over s_events, so nothing they call may change that list;
// Gesture_Reset, for one, must wait until the loop is over.
void Dispatch() {
    for (const GestureEventRecord& e : s_events) {
        if (s_observer != nullptr) s_observer(e.kind, e.mapId);
        EventDataMapId = e.mapId;
        const uint64_t pass = StepStampCounter++;
        for (int32_t id : e.instances) {
            CInstance* inst = Instance_FindById(id);
            if (inst == nullptr || inst->destroyed || inst->deactivated || inst->creation_stamp > pass) continue;
            // The handler is checked again because a gesture's list is gathered for several
            // subtypes: an instance that handles only the flick is also on the list for the drag
            // start.
            if (inst->object != nullptr && inst->object->HasEventInherited(EVENT_GESTURE, e.kind))
                Event_Perform(inst, inst, EVENT_GESTURE, e.kind);
        }
        // Global subtypes lie 64 above the plain ones and go to live instances wherever they
        // stand.
        const EventObjectList& global = EventObjectLists_Get(EVENT_GESTURE, 64 + e.kind);
        for (int i = 0; i < global.count; ++i) {
            CObjectClass* object = Object_Get(global.objects[i]);
            if (object == nullptr) continue;
            for (ObjectInstanceNode* n = object->own_instances.head, *next; n != nullptr; n = next) {
                // Taken before the event, which may unlink the current node.
                next = n->next;
                CInstance* inst = n->instance;
                if (!inst->destroyed && !inst->deactivated && inst->creation_stamp <= pass)
                    Event_Perform(inst, inst, EVENT_GESTURE, 64 + e.kind);
            }
        }
        // Outside a delivery the id is -1, so the map is reachable through this variable only
        // while handlers run.
        EventDataMapId = -1;
    }
}

void ClearEvents() {
    // A handler may already have destroyed the map, so it must still exist before it is freed
    // here.
    for (const GestureEventRecord& e : s_events)
        if (e.mapId >= 0 && DsMap_Get(e.mapId)) DsMap_DestroyById(e.mapId);
    s_events.clear();
}

// A window point with its room position (through a view) and its GUI one.
struct Point {
    // The same point in window pixels, in the room and in the GUI layer. It also serves as a
    // vector when it comes from Difference.
    float rawX, rawY, x, y, guiX, guiY;
};

Point PointAt(int view, float x, float y) {
    Point p{x, y, 0, 0, 0, 0};
    ToRoom(view, x, y, &p.x, &p.y);
    IO_WindowToGui(x, y, &p.guiX, &p.guiY);
    return p;
}

// Subtracts points that are already converted, so an offset of the view or the GUI cancels out and
// only scaled movement remains.
Point Difference(const Point& a, const Point& b) {
    return Point{a.rawX - b.rawX, a.rawY - b.rawY, a.x - b.x, a.y - b.y, a.guiX - b.guiX, a.guiY - b.guiY};
}

// The keys of one point: name + "X"/"Y" in the room, then "raw" + name
// and "gui" + name, each ended by the suffix.
void AddPoint(std::vector<std::pair<std::string, double>>* pairs, const std::string& name, const std::string& suffix,
              const Point& p) {
    // With name "pos" and suffix "1" the keys are posX1, rawposX1 and guiposX1, and the same for
    // Y.
    pairs->emplace_back(name + "X" + suffix, p.x);
    pairs->emplace_back(name + "Y" + suffix, p.y);
    pairs->emplace_back("raw" + name + "X" + suffix, p.rawX);
    pairs->emplace_back("raw" + name + "Y" + suffix, p.rawY);
    pairs->emplace_back("gui" + name + "X" + suffix, p.guiX);
    pairs->emplace_back("gui" + name + "Y" + suffix, p.guiY);
}

int32_t MapOf(const std::vector<std::pair<std::string, double>>& pairs) {
    std::vector<DsMapPair> list;
    // The list only borrows the key strings, so `pairs` must outlive the call that creates the
    // map.
    for (const auto& [key, value] : pairs) list.push_back({key.c_str(), value, nullptr});
    return DsMap_CreateFromPairs(int32_t(list.size()), list.data());
}

// ---- Gestures ---------------------------------------------------------------------------------

int32_t s_gestureCounter = 0;

// Base of the running gestures. Gesture_Update calls Process once per update; a gesture ends by
// setting its state to -1 and is deleted after that update's events are delivered. While it lives,
// the devices it tracks can't start a new unknown press.
class CGesture {
public:
    virtual ~CGesture() = default;
    virtual void Process(int64_t now) = 0;
    virtual bool TracksDevice(int device) const = 0;
    virtual bool UsesTouch(int32_t) const { return false; }
    virtual int GetTouchCount() const { return 1; }

    // Handed to scripts as "gesture". Each stage is a gesture of its own, so a tap that turns into
    // a drag continues under a new id.
    int32_t id = s_gestureCounter++;
    int kind = 0;
    // Receivers fixed when a drag, pinch or rotation begins. Taps leave this empty and look up
    // theirs for each event.
    std::vector<int32_t> instances;
    int state = 0;   // 0 new, 1 running, 2 second press, -1 finished
    // Both are in microseconds. During Process, lastUpdate still holds the time of the previous
    // update, which gives the drag its time step. The tap restarts startTime at each of its
    // phases.
    int64_t startTime = 0, lastUpdate = 0;
};

std::vector<std::unique_ptr<CGesture>> s_gestures;

template <typename G>
G* Start(int64_t now) {
    // The list owns the gesture, and the returned pointer is for filling in its fields. Calling
    // this from within Process is allowed: the vector may move its pointers, but not the gestures
    // themselves.
    auto g = std::make_unique<G>();
    g->startTime = g->lastUpdate = now;
    G* raw = g.get();
    s_gestures.push_back(std::move(g));
    return raw;
}

// Shared part of the gestures that follow one device: position, view and building the event map.
class CSingleFingerGesture : public CGesture {
public:
    bool TracksDevice(int d) const override { return d == device; }

    void UpdatePosition() {
        // After release the positions are left alone, so the last movement made while held is
        // still there for the flick speed and the event maps.
        if (!Held(device)) return;
        prevX = curX;
        prevY = curY;
        curX = float(RawX(device));
        curY = float(RawY(device));
        moveX = curX - prevX;
        moveY = curY - prevY;
        // The view is the first one found under the finger and then stays for the gesture's life,
        // even if the finger leaves it. Until one is found, points convert as the mouse does.
        if (view < 0) view = Window_FindViewAt(int(curX), int(curY));
    }

    int32_t MakeEventMap(float x, float y, float px, float py) const {
        std::vector<std::pair<std::string, double>> pairs = {{"gesture", id}, {"touch", device}};
        const Point at = PointAt(view, x, y);
        AddPoint(&pairs, "pos", "", at);
        // "diff" is the step from the previous point to this one, in all three coordinate spaces.
        AddPoint(&pairs, "diff", "", Difference(at, PointAt(view, px, py)));
        return MapOf(pairs);
    }

    float Elapsed(int64_t now) const { return float(now - startTime); }
    // Looks at the movement of the last update only, not at the way from the start. A slow finger
    // may travel far without passing this test, and then it is the drag time that makes it a drag.
    bool Moved() const { return Inches(moveX, moveY) > s_settings.dragDistance; }

    // Queues a single-finger event at (x, y) with the map of that point.
    void QueueAt(int eventKind, float x, float y, float px, float py, const char* extraKey = nullptr,
                 double extra = 0) {
        // Receivers are looked up afresh at the event's own point, so successive taps may reach
        // different instances.
        std::vector<int32_t> list;
        CollectInstances(eventKind, x, y, &list, false);
        const int32_t map = MakeEventMap(x, y, px, py);
        if (extraKey != nullptr) DsMap_AddReal(map, extraKey, extra);
        QueueEvent(eventKind, map, list);
    }

    int device = 0;
    int view = -1;
    float curX = 0, curY = 0, prevX = 0, prevY = 0, moveX = 0, moveY = 0, startX = 0, startY = 0;
};

template <typename G>
G* StartSingle(int64_t now, int device, float x, float y, float startX, float startY) {
    G* g = Start<G>(now);
    g->device = device;
    // Previous and current start out equal, so the first UpdatePosition measures the movement from
    // the given point. A drag is given its press point here, and its first step therefore covers
    // the whole way from there to the finger.
    g->curX = g->prevX = x;
    g->curY = g->prevY = y;
    g->startX = startX;
    g->startY = startY;
    return g;
}

// Raises the drag start, then a dragging event per movement, then the end and perhaps a flick.
class CGestureDrag : public CSingleFingerGesture {
public:
    CGestureDrag() { kind = 3; }
    void Process(int64_t now) override {
        UpdatePosition();
        if (state == 0) {
            // Receivers are those under the press point that handle at least one drag or flick
            // event. The list is then fixed, so an instance keeps receiving the drag after the
            // finger has left it.
            CollectInstances(GESTURE_DRAG_START, startX, startY, &instances, false);
            for (int sub : {GESTURE_DRAGGING, GESTURE_DRAG_END, GESTURE_FLICK})
                CollectInstances(sub, startX, startY, &instances, true);
            QueueEvent(GESTURE_DRAG_START, MakeEventMap(startX, startY, startX, startY), instances);
            // The start is raised without checking that the finger is still down; if it has gone,
            // the end follows in the next update.
            state = 1;
        } else if (Held(device)) {
            // A finger that is held still raises nothing.
            if (curX != prevX || curY != prevY)
                QueueEvent(GESTURE_DRAGGING, MakeEventMap(curX, curY, prevX, prevY), instances);
        } else {
            const float seconds = float(now - lastUpdate) / 1000000.0f;
            // Speed in inches per second from the last held movement: 48 pixels in 0.02 seconds at
            // 96 dpi is 0.5 / 0.02 = 25. Without a time step it is 0, which avoids dividing by
            // zero.
            const float speed = seconds > 0 ? Inches((curX - prevX) / seconds, (curY - prevY) / seconds) : 0;
            const bool flick = speed > s_settings.flickSpeed;
            const int32_t map = MakeEventMap(curX, curY, prevX, prevY);
            DsMap_AddReal(map, "isflick", flick ? 1 : 0);
            QueueEvent(GESTURE_DRAG_END, map, instances);
            if (flick) {
                // The flick also goes to handlers under the release point. It needs a second map
                // because each queued event's map is freed separately.
                std::vector<int32_t> list = instances;
                CollectInstances(GESTURE_FLICK, curX, curY, &list, true);
                QueueEvent(GESTURE_FLICK, MakeEventMap(curX, curY, prevX, prevY), list);
            }
            state = -1;
        }
    }
};

// Watches the second press of a double tap: a quick release completes it, while holding too long
// or moving turns it into something else.
class CGestureDoubleTap : public CSingleFingerGesture {
public:
    CGestureDoubleTap() { kind = 2; }
    void Process(int64_t now) override {
        UpdatePosition();
        if (!Held(device)) {
            QueueAt(GESTURE_DOUBLE_TAP, curX, curY, prevX, prevY);
            state = -1;
            return;
        }
        // Still undecided: within the drag time and with no fast movement.
        if (Elapsed(now) <= float(s_settings.dragTime) && !Moved()) return;
        // Without tap counting, the tap that started this gesture ended without reporting itself,
        // so its tap is raised here and the press goes on as a drag. With counting, CGestureTap
        // has already raised the tap and starts the drag itself.
        if (!s_settings.tapCount) {
            StartSingle<CGestureDrag>(now, device, startX, startY, startX, startY);
            // The drag was only added to the list and is processed later in the pass, so this tap
            // still comes before the drag start.
            QueueAt(GESTURE_TAP, startX, startY, prevX, prevY, "tapcount", 1);
        }
        state = -1;
    }
};

// Starts at the first release. With tap counting on, it reports each tap at once with a rising
// number; otherwise it holds the single tap back until a double tap is ruled out.
class CGestureTap : public CSingleFingerGesture {
public:
    CGestureTap() { kind = 1; }
    void Process(int64_t now) override {
        UpdatePosition();
        if (s_settings.tapCount) CountingTaps(now);
        else SingleTap(now);
    }

    // Taps reported so far in this series; the setting of the same name is only the switch for
    // counting.
    int tapCount = 0;

private:
    // Measures from the press that opened the series, so later taps in a long series can't drift
    // away step by step.
    bool NearStart() const { return Inches(curX - startX, curY - startY) < s_settings.doubleTapDistance; }

    void CountingTaps(int64_t now) {
        if (state == 0) {
            tapCount = 1;
            QueueAt(GESTURE_TAP, curX, curY, prevX, prevY, "tapcount", 1);
            // From here the clock measures the gap until the next press, which must stay within
            // the double-tap time.
            startTime = now;
            state = 1;
        } else if (state == 1) {
            if (Elapsed(now) > float(s_settings.doubleTapTime)) {
                state = -1;
            } else if (Held(device)) {
                // A press too far away closes the series. The device is then free, and in the same
                // update StartUnknown begins a new gesture for it unless another one tracks it.
                if (!NearStart()) {
                    state = -1;
                    return;
                }
                // Restarted so that state 2 compares the length of this press with the drag time.
                startTime = now;
                state = 2;
                // Only the second press starts a double tap. It runs beside this gesture, so a
                // quick release raises both the tap with count 2 and the double tap; a third press
                // adds only a tap.
                if (tapCount == 1) StartSingle<CGestureDoubleTap>(now, device, curX, curY, curX, curY);
            }
        } else if (state == 2) {
            if (Held(device)) {
                if (Elapsed(now) > float(s_settings.dragTime) || Moved()) {
                    StartSingle<CGestureDrag>(now, device, startX, startY, startX, startY);
                    state = -1;
                }
            } else {
                // The release is the tap: two quick clicks report 1, then 2, and the wait for
                // another press begins again.
                ++tapCount;
                QueueAt(GESTURE_TAP, curX, curY, prevX, prevY, "tapcount", tapCount);
                startTime = now;
                state = 1;
            }
        }
    }

    void SingleTap(int64_t now) {
        // Within the double-tap time an open finger keeps waiting, and a press near the start
        // hands over without raising a tap. When the time has run out, or the new press is too far
        // away, the tap is raised below.
        if (Elapsed(now) <= float(s_settings.doubleTapTime)) {
            if (!Held(device)) return;
            if (NearStart()) {
                StartSingle<CGestureDoubleTap>(now, device, curX, curY, curX, curY);
                state = -1;
                return;
            }
        }
        QueueAt(GESTURE_TAP, curX, curY, prevX, prevY, "tapcount", 1);
        state = -1;
    }
};

// First stage of a new press: holding it long enough or moving fast makes a drag, and a release
// before that makes a tap.
class CGestureUnknown : public CSingleFingerGesture {
public:
    void Process(int64_t now) override {
        UpdatePosition();
        if (Held(device)) {
            if (Elapsed(now) > float(s_settings.dragTime) || Moved()) {
                // The drag begins at the press point, so the receivers are those where the finger
                // went down, not where it was recognised.
                StartSingle<CGestureDrag>(now, device, startX, startY, startX, startY);
                state = -1;
            }
            return;
        }
        // The new tap is appended to the list being walked, so it is processed in this same
        // update.
        StartSingle<CGestureTap>(now, device, curX, curY, startX, startY);
        state = -1;
    }
};

// The two touches' latest samples; false when one has gone or ended.
bool LatestPair(int32_t a, int32_t b, const Sample** sa, const Sample** sb, TouchRecord** ta, TouchRecord** tb) {
    *ta = FindTouch(a);
    *tb = FindTouch(b);
    if (*ta == nullptr || *tb == nullptr) return false;
    *sa = (*ta)->Back(0);
    *sb = (*tb)->Back(0);
    // A touch that ended in this update still has its record and sample, so the flag has to be
    // checked as well.
    return !(*ta)->ended && !(*tb)->ended && *sa != nullptr && *sb != nullptr;
}

// Shared life cycle of pinch and rotate. It doesn't stop one-finger gestures already running on
// the same fingers; a drag goes on beside it.
class CTwoFingerGesture : public CGesture {
public:
    bool TracksDevice(int device) const override {
        for (int32_t t : {touch1, touch2}) {
            const TouchRecord* r = FindTouch(t);
            if (r != nullptr && r->device == device) return true;
        }
        return false;
    }
    // Compares touch ids, so a finger that is lifted and put down again counts as a new touch and
    // can't rejoin the gesture.
    bool UsesTouch(int32_t t) const override { return t == touch1 || t == touch2; }
    int GetTouchCount() const override { return 2; }

    // Begins on the first update while both touches last, moves while they
    // do and ends when one has gone; without a beginning there is no end.
    void Process(int64_t) override {
        const Sample *a = nullptr, *b = nullptr;
        TouchRecord *ta = nullptr, *tb = nullptr;
        const bool live = LatestPair(touch1, touch2, &a, &b, &ta, &tb);
        if (!live) {
            if (state != 0) End();
            state = -1;
        } else if (state == 0) {
            Begin(*a, *b);
            state = 1;
        } else {
            Move(*a, *b, *ta, *tb);
        }
    }
    virtual void Begin(const Sample& a, const Sample& b) = 0;
    virtual void Move(const Sample& a, const Sample& b, const TouchRecord& ta, const TouchRecord& tb) = 0;
    virtual void End() = 0;

    // The 23-key map: both touches, then the gesture's own six points and
    // two values.
    int32_t Map(const char* centre, const char* relativeKey, double relative, const char* absoluteKey,
                double absolute) const {
        std::vector<std::pair<std::string, double>> pairs = {{"gesture", id}};
        // At the end event a finger just lifted still has its record, since ended ones are dropped
        // only when the next update begins. Its last position therefore reaches the map; a record
        // that is gone gives device -1 and position 0.
        const TouchRecord* a = FindTouch(touch1);
        const TouchRecord* b = FindTouch(touch2);
        pairs.emplace_back("touch1", a != nullptr ? a->device : -1);
        pairs.emplace_back("touch2", b != nullptr ? b->device : -1);
        int i = 1;
        for (const TouchRecord* t : {a, b}) {
            const Sample* s = t != nullptr ? t->Back(0) : nullptr;
            const std::string n = std::to_string(i++);
            AddPoint(&pairs, "pos", n, PointAt(view, s ? float(s->rawX) : 0, s ? float(s->rawY) : 0));
        }
        AddPoint(&pairs, centre, "", PointAt(view, centreX, centreY));
        pairs.emplace_back(relativeKey, relative);
        pairs.emplace_back(absoluteKey, absolute);
        return MapOf(pairs);
    }

    // The first update: the centre between the touches, who receives the
    // events (the handlers of the first subtype, then of the others) and
    // the view under the centre.
    void Place(const Sample& a, const Sample& b, std::initializer_list<int> subtypes) {
        // The midpoint: x values of 100 and 300 give 200. It isn't moved afterwards, so later
        // events report the same centre.
        centreX = (float(a.rawX) + float(b.rawX)) / 2;
        centreY = (float(a.rawY) + float(b.rawY)) / 2;
        bool append = false;
        for (int sub : subtypes) {
            // The first subtype clears the list and the others append, so an instance that handles
            // several appears once.
            CollectInstances(sub, centreX, centreY, &instances, append);
            append = true;
        }
        view = Window_FindViewAt(int(centreX), int(centreY));
    }

    int32_t touch1 = -1, touch2 = -1;
    int view = -1;
    float centreX = 0, centreY = 0;   // fixed at the start
};

// Compares the distance between the fingers with the last one and with the first one.
class CGesturePinch : public CTwoFingerGesture {
public:
    CGesturePinch() { kind = 4; }
    void Begin(const Sample& a, const Sample& b) override {
        Place(a, b, {GESTURE_PINCH_IN, GESTURE_PINCH_OUT, GESTURE_PINCH_START, GESTURE_PINCH_END});
        startDistance = lastDistance = Inches(float(b.rawX - a.rawX), float(b.rawY - a.rawY));
        QueueEvent(GESTURE_PINCH_START, PinchMap(1, 1), instances);
    }
    void Move(const Sample& a, const Sample& b, const TouchRecord& ta, const TouchRecord& tb) override {
        // Without new movement of either finger there is nothing to report.
        if (!MovedSincePrevious(ta) && !MovedSincePrevious(tb)) return;
        const float d = Inches(float(b.rawX - a.rawX), float(b.rawY - a.rawY));
        const float absolute = startDistance != 0 ? d / startDistance : 1;
        if (lastDistance == 0) return;
        // With a start of 2 inches, a last distance of 3 and 4.5 now, the relative scale is 1.5
        // and the absolute one 2.25.
        const float relative = d / lastDistance;
        lastDistance = d;
        // Exactly 1 raises nothing: the fingers moved but kept their distance.
        if (relative > 1) QueueEvent(GESTURE_PINCH_OUT, PinchMap(relative, absolute), instances);
        else if (relative < 1) QueueEvent(GESTURE_PINCH_IN, PinchMap(relative, absolute), instances);
    }
    void End() override { QueueEvent(GESTURE_PINCH_END, PinchMap(1, 1), instances); }

private:
    static bool MovedSincePrevious(const TouchRecord& t) {
        const Sample* now = t.Back(0);
        const Sample* before = t.Back(1);
        // A touch with a single sample has nothing to compare with and counts as still.
        return before != nullptr && (now->rawX != before->rawX || now->rawY != before->rawY);
    }
    int32_t PinchMap(double relative, double absolute) const {
        return Map("midpoint", "relativescale", relative, "absolutescale", absolute);
    }

    float startDistance = 0, lastDistance = 0;
};

// Follows the direction of the line from the first finger to the second and sums its changes.
class CGestureRotate : public CTwoFingerGesture {
public:
    CGestureRotate() { kind = 5; }
    void Begin(const Sample& a, const Sample& b) override {
        Place(a, b, {GESTURE_ROTATING, GESTURE_ROTATE_START, GESTURE_ROTATE_END});
        float angle = 0;
        // If the fingers coincide there is no direction, and lastAngle stays 0.
        if (AngleOf(b.x - a.x, b.y - a.y, &angle)) lastAngle = angle;
        QueueEvent(GESTURE_ROTATE_START, RotateMap(0, 0), instances);
    }
    void Move(const Sample& a, const Sample& b, const TouchRecord&, const TouchRecord&) override {
        float angle = 0;
        if (!AngleOf(b.x - a.x, b.y - a.y, &angle) || angle == lastAngle) return;
        const float difference = Wrapped(angle - lastAngle);
        // The sum of wrapped steps, so it can pass a full turn. Going from 6.2 to 0.1 radians adds
        // about 0.18, reported as some 10.5 degrees. It starts at 0 when the gesture begins, so
        // the turn that led to its detection isn't included.
        total += difference;
        lastAngle = angle;
        QueueEvent(GESTURE_ROTATING, RotateMap(difference * kRadiansToDegrees, total * kRadiansToDegrees), instances);
    }
    void End() override { QueueEvent(GESTURE_ROTATE_END, RotateMap(0, total * kRadiansToDegrees), instances); }

private:
    int32_t RotateMap(double relative, double absolute) const {
        return Map("pivot", "relativeangle", relative, "absoluteangle", absolute);
    }

    float lastAngle = 0, total = 0;
};

// ---- The per-step driver ------------------------------------------------------------------------

void UpdateTouches(int64_t now) {
    // Done first, so that a touch ended in the last update was visible as ended throughout that
    // update and no longer.
    std::erase_if(s_touches, [](const std::unique_ptr<TouchRecord>& t) { return t->ended; });
    for (auto& t : s_touches) {
        if (Held(t->device)) {
            t->Add(MakeSample(now, t->device));
        } else {
            t->ended = true;
            t->endTime = now;
        }
    }
    for (int device = 0; device < kGestureDevices; ++device) {
        if (!Held(device)) continue;
        bool known = false;
        for (auto& t : s_touches) known = known || t->device == device;
        if (known) continue;
        auto t = std::make_unique<TouchRecord>();
        t->device = device;
        t->id = s_touchCounter++;
        t->first = MakeSample(now, device);
        // Each record gets a sample before it joins the list, so Back(0) is never null for a
        // listed touch.
        t->Add(t->first);
        s_touches.push_back(std::move(t));
    }
}

void StartUnknown(int64_t now) {
    for (int device = 0; device < kGestureDevices; ++device) {
        if (!Held(device)) continue;
        bool tracked = false;
        // A tap waiting for its second press still tracks the device, which is why that press goes
        // to the tap and not to a new gesture.
        for (auto& g : s_gestures) tracked = tracked || g->TracksDevice(device);
        if (tracked) continue;
        const float x = float(RawX(device)), y = float(RawY(device));
        StartSingle<CGestureUnknown>(now, device, x, y, x, y);
    }
}

// Whether the pair may start a two-finger gesture of that kind: not when
// one of that kind has both touches, nor when any two-finger gesture has
// exactly one of them.
template <typename G>
bool PairFree(int32_t a, int32_t b) {
    for (auto& g : s_gestures) {
        if (g->GetTouchCount() != 2) continue;
        const bool usesA = g->UsesTouch(a), usesB = g->UsesTouch(b);
        // With a pinch on touches 1 and 2, that pair may still start a rotation but no second
        // pinch. Touches 1 and 3 can start neither, while 3 and 4 are free.
        if (usesA != usesB) return false;
        if (usesA && usesB && dynamic_cast<G*>(g.get()) != nullptr) return false;
    }
    return true;
}

template <typename Fn>
void ForEachLivePair(Fn fn) {
    // Visits each unordered pair once. The callback gets references into s_touches, so it may add
    // gestures but must not add or remove touches.
    for (size_t i = 0; i < s_touches.size(); ++i)
        for (size_t j = i + 1; j < s_touches.size(); ++j)
            if (!s_touches[i]->ended && !s_touches[j]->ended) fn(*s_touches[i], *s_touches[j]);
}

// Starts a pinch when the fingers' movement since they went down runs along the line between them.
void DetectPinch(int64_t now) {
    ForEachLivePair([now](TouchRecord& A, TouchRecord& B) {
        if (!PairFree<CGesturePinch>(A.id, B.id)) return;
        const Sample& a = *A.Back(0);
        const Sample& b = *B.Back(0);
        // Movement is taken from the press, not from the last update, so a slow pinch is found
        // too.
        const float dAx = a.x - A.first.x, dAy = a.y - A.first.y;
        const float dBx = b.x - B.first.x, dBy = b.y - B.first.y;
        const float lenA = std::sqrt(dAx * dAx + dAy * dAy), lenB = std::sqrt(dBx * dBx + dBy * dBy);
        // It is enough that one finger has gone far enough; the other may rest.
        if (!(lenA > s_settings.pinchDistance || lenB > s_settings.pinchDistance)) return;
        float ux = b.x - a.x, uy = b.y - a.y;
        const float u = std::sqrt(ux * ux + uy * uy);
        if (u > 0) {
            ux /= u;
            uy /= u;
        } else {
            ux = uy = 0;
        }
        // Below a thousandth of an inch a finger counts as still, which also keeps the divisions
        // by its length meaningful.
        const bool movesA = lenA >= 0.001f, movesB = lenB >= 0.001f;
        // Cosine of the angle between the finger's movement and the direction to the other finger:
        // 1 is straight towards it, -1 straight away. The sign is flipped for B because the unit
        // vector points from A to B.
        const float towardsA = movesA ? (dAx * ux + dAy * uy) / lenA : 0;
        const float towardsB = movesB ? -(dBx * ux + dBy * uy) / lenB : 0;
        // Cosines fall as angles grow, so "within the angle" becomes "above the cosine". With 60
        // degrees the limit is 0.5: movement 30 degrees off (0.87) passes and 70 degrees off
        // (0.34) doesn't.
        const float T = std::cos(s_settings.pinchAngleTowards * kDegreesToRadians);
        const float W = std::cos(s_settings.pinchAngleAway * kDegreesToRadians);
        const float O = std::cos(s_settings.pinchOppositeAngle * kDegreesToRadians);
        const bool alongA = towardsA > T || towardsA < -W;
        const bool alongB = towardsB > T || towardsB < -W;
        bool pinch = false;
        // A single moving finger must follow the line. If both move, they must go in nearly
        // opposite directions and at least one must follow the line, which rules out two fingers
        // swiping side by side.
        if (movesA && !movesB) pinch = alongA;
        else if (movesB && !movesA) pinch = alongB;
        else if (movesA && movesB) pinch = (dAx * dBx + dAy * dBy) / (lenA * lenB) < -O && (alongA || alongB);
        if (!pinch) return;
        // The gesture begins in the next update. If a finger has gone by then, it ends without
        // raising anything.
        CGesturePinch* g = Start<CGesturePinch>(now);
        g->touch1 = A.id;
        g->touch2 = B.id;
    });
}

// Starts a rotation when two fingers have kept turning one way over the whole rotate time and by a
// large enough angle. It walks both histories backwards from the newest samples.
void DetectRotate(int64_t now) {
    ForEachLivePair([now](TouchRecord& A, TouchRecord& B) {
        if (!PairFree<CGestureRotate>(A.id, B.id)) return;
        const int64_t windowStart = now - s_settings.rotateTime;
        int backA = 0, backB = 0;
        float previous = 0, total = 0;
        bool havePrevious = false;
        int64_t olderOfLast = INT64_MAX;
        for (;;) {
            const Sample* a = A.Back(backA);
            const Sample* b = B.Back(backB);
            if (a == nullptr || b == nullptr) break;
            // Shows how far back the walk has come, using the older sample of the pair; checked
            // against the window below.
            olderOfLast = std::min(a->time, b->time);
            float angle = 0;
            if (AngleOf(b->x - a->x, b->y - a->y, &angle)) {
                if (havePrevious) {
                    // The walk goes back in time, so `previous` is the newer angle and the
                    // difference is the turn as it happened. Angles of 0.5, 0.3 and 0.2 from
                    // newest to oldest add up to 0.3.
                    const float next = total + Wrapped(previous - angle);
                    // Older samples that would flip the sign of the sum belong to a turn the other
                    // way, so the walk stops. A small wobble that doesn't flip it only lowers the
                    // sum.
                    if ((next > 0 && total < 0) || (next < 0 && total > 0)) break;
                    total = next;
                }
                previous = angle;
                havePrevious = true;
            }
            if (a->time < windowStart && b->time < windowStart) break;
            // Steps back in whichever history has the newer sample, and in both when the times are
            // equal, so the paired samples stay close in time.
            if (a->time >= b->time) ++backA;
            if (b->time >= a->time) ++backB;
        }
        // The walk must have reached the start of the window. With now at 1000000 and a rotate
        // time of 200000 that is 800000, so a finger put down at 850000 is too recent, as is a
        // change of direction at that time.
        if (olderOfLast > windowStart) return;
        if (std::fabs(total) <= s_settings.rotateAngle * kDegreesToRadians) return;
        CGestureRotate* g = Start<CGestureRotate>(now);
        g->touch1 = A.id;
        g->touch2 = B.id;
    });
}

}  // namespace

// Replaces all hooks together; those left null go back to the real devices.
void Gesture_SetInput(const GestureInput& input) { s_input = input; }
void Gesture_SetEventObserver(void (*observer)(int kind, int mapId)) { s_observer = observer; }

void Gesture_Update() {
    if (!LayerMode) return;
    // Maps are freed here and not after Dispatch, so those of one update last until the next.
    ClearEvents();
    const int64_t now = Now();
    UpdateTouches(now);
    // Gestures started during the pass are processed in it too.
    for (size_t i = 0; i < s_gestures.size(); ++i) {
        // Indexed, with the size read again each time, because Process may append to the vector
        // and would invalidate an iterator.
        CGesture* g = s_gestures[i].get();
        g->Process(now);
        // Set only after Process, which needs the previous time.
        g->lastUpdate = now;
    }
    Dispatch();
    // Must come before StartUnknown: a finished gesture would otherwise still claim its device,
    // and a press held now would not start a new one.
    std::erase_if(s_gestures, [](const std::unique_ptr<CGesture>& g) { return g->state == -1; });
    // Gestures started from here on are first processed in the next update, with a new sample to
    // work on.
    StartUnknown(now);
    DetectPinch(now);
    DetectRotate(now);
}

// Drops everything without raising end events. Settings, hooks, the observer and the id counters
// stay, so ids handed out before aren't used again.
void Gesture_Reset() {
    ClearEvents();
    s_gestures.clear();
    s_touches.clear();
}

// Gives the live settings for reading and writing. Times here are in microseconds, not in the
// seconds scripts use.
GestureSettings& Gesture_Settings() { return s_settings; }

void Gesture_RegisterBuiltins() {
    using G = GestureSettings;
    // Setter and getter names are bound to a field at compile time. The table is static, so it
    // stays valid after this function returns. The pinch's opposite angle has no entry and can be
    // changed only through Gesture_Settings.
    static const BuiltinSpec kEntries[] = {
        {"gesture_drag_time", SetSetting<&G::dragTime>, 1},
        {"gesture_drag_distance", SetSetting<&G::dragDistance>, 1},
        {"gesture_flick_speed", SetSetting<&G::flickSpeed>, 1},
        {"gesture_double_tap_time", SetSetting<&G::doubleTapTime>, 1},
        {"gesture_double_tap_distance", SetSetting<&G::doubleTapDistance>, 1},
        {"gesture_pinch_distance", SetSetting<&G::pinchDistance>, 1},
        {"gesture_pinch_angle_towards", SetSetting<&G::pinchAngleTowards>, 1},
        {"gesture_pinch_angle_away", SetSetting<&G::pinchAngleAway>, 1},
        {"gesture_rotate_time", SetSetting<&G::rotateTime>, 1},
        {"gesture_rotate_angle", SetSetting<&G::rotateAngle>, 1},
        {"gesture_tap_count", SetSetting<&G::tapCount>, 1},
        {"gesture_get_drag_time", GetSetting<&G::dragTime>, 0},
        {"gesture_get_drag_distance", GetSetting<&G::dragDistance>, 0},
        {"gesture_get_flick_speed", GetSetting<&G::flickSpeed>, 0},
        {"gesture_get_double_tap_time", GetSetting<&G::doubleTapTime>, 0},
        {"gesture_get_double_tap_distance", GetSetting<&G::doubleTapDistance>, 0},
        {"gesture_get_pinch_distance", GetSetting<&G::pinchDistance>, 0},
        {"gesture_get_pinch_angle_towards", GetSetting<&G::pinchAngleTowards>, 0},
        {"gesture_get_pinch_angle_away", GetSetting<&G::pinchAngleAway>, 0},
        {"gesture_get_rotate_time", GetSetting<&G::rotateTime>, 0},
        {"gesture_get_rotate_angle", GetSetting<&G::rotateAngle>, 0},
        {"gesture_get_tap_count", GetSetting<&G::tapCount>, 0},
    };
    Builtin_RegisterTable(kEntries);
}
