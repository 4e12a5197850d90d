/*
 * Owns the table of time lines, fills it from a game-data chunk, lets scripts add, edit and delete
 * entries, and runs the moments that are due in a step. Loading replaces the whole table, and
 * TimeLine_Prepare readies the events it holds. In a step, Event_StepTimelines picks the
 * instances, StepInstance works out which moments the position passes, and
 * Event_PerformTimelineMoment runs each one with the current-event globals set to it. Stepping
 * goes by index and looks the time line up again, since an action can delete it.
 */
#include "Timeline/Timeline_Main.h"

#include <cstdio>
#include <cstring>

#include "Code/BuiltinTable.h"
#include "Code/ScriptValue.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Platform/MemoryManager.h"
#include "Core/PendingRoom.h"
#include "Object/Instance_Main.h"
#include "Script/Code_Class.h"
#include "Script/Script_Main.h"
#include "Timeline/Timeline_Class.h"

namespace {
// Parallel tables by time-line index; a null entry names no time line.
// Names are memory-manager copies, also those read from the game data.
CTimeLine** g_TimeLines = nullptr;
char** g_Names = nullptr;
int g_Count = 0;

// Entries from g_Count up to n are set to null, which matters after TimeLine_Delete: it lowers
// g_Count but leaves an old pointer in the entry beyond it. Entries above a smaller n are not
// freed, so the callers here only grow the table.
void Resize(int n) {
    g_TimeLines = (CTimeLine**)MemRealloc(g_TimeLines, sizeof(CTimeLine*) * (n > 0 ? n : 1));
    g_Names = (char**)MemRealloc(g_Names, sizeof(char*) * (n > 0 ? n : 1));
    for (int i = g_Count; i < n; i++) {
        g_TimeLines[i] = nullptr;
        g_Names[i] = nullptr;
    }
    g_Count = n;
}

void DeleteAll() {
    for (int i = 0; i < g_Count; i++) {
        delete g_TimeLines[i];
        MemFree(g_Names[i]);
    }
    MemFree(g_TimeLines);
    MemFree(g_Names);
    g_TimeLines = nullptr;
    g_Names = nullptr;
    g_Count = 0;
}

// A moment's event record: u32 subtype and an action list (count, offsets);
// the first action record holds the code index at byte 32.
bool LoadMomentEvent(ChunkReader& r, uint32_t at, CEvent* ev) {
    if (!r.Require(at, 8, "moment event record")) return false;
    int actions = r.List(at + 4, "moment action list");
    if (actions < 0) return false;
    if (actions == 0) return true;
    uint32_t action = r.U32(at + 8);
    if (!r.Require(action, 36, "moment action record")) return false;
    int32_t codeId = r.S32(action + 32);
    if (!Code_IsValidId(codeId)) return r.Fail("a time-line moment names code %d, which does not exist", codeId);
    ev->LoadCode(codeId);
    return true;
}

bool LoadTimeLine(ChunkReader& r, uint32_t at, int index) {
    if (!r.Require(at, 8, "time-line record")) return false;
    std::string name;
    if (!r.Text(r.U32(at), &name, "time-line name")) return false;
    int32_t moments = r.S32(at + 4);
    // The moments start at byte 8 and take eight bytes each, the step and then the event's offset;
    // for moment 2 these are at bytes 24 and 28. The product is taken in size_t, so a large count
    // does not overflow an int before the check.
    if (moments < 0 || !r.InChunk(at + 8, (size_t)moments * 8))
        return r.Fail("time line %d has a moment count of %d that does not fit", index, moments);
    CTimeLine* tl = new CTimeLine();
    // The time line enters the table before its moments are read, and each event joins it before
    // its record is read, so that DeleteAll in TimeLine_Load frees them when a later read fails.
    g_TimeLines[index] = tl;
    g_Names[index] = String_Duplicate(name.c_str());
    for (int i = 0; i < moments; i++) {
        int32_t step = r.S32(at + 8 + 8 * i);
        if (i > 0 && step <= tl->steps[i - 1])
            return r.Fail("time line %d lists its moments out of step order", index);
        CEvent* ev = new CEvent();
        tl->AppendEvent(step, ev);
        if (!LoadMomentEvent(r, r.U32(at + 12 + 8 * i), ev)) return false;
    }
    return true;
}
}  // namespace

void TimeLine_InitTables() { DeleteAll(); }

bool TimeLine_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, std::string* error) {
    DeleteAll();
    ChunkReader r(data, size, chunkStart, chunkLength, "TMLN", error);
    int n = r.List(chunkStart, "time-line list");
    if (n < 0) return false;
    Resize(n);
    for (int i = 0; i < n; i++) {
        uint32_t at = r.U32(chunkStart + 4 + 4 * i);
        // A zero offset leaves a null entry instead of closing the gap, so the time lines after it
        // keep their indexes.
        if (at == 0) continue;
        if (!LoadTimeLine(r, at, i)) {
            DeleteAll();
            return false;
        }
    }
    return true;
}

bool TimeLine_LoadChunk(const GameDataChunk& chunk) {
    std::string error;
    if (TimeLine_Load(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, &error)) return true;
    return ChunkReader::Report(chunk, error);
}

bool TimeLine_Prepare() {
    // The moment being prepared is the "current" event only meanwhile.
    const int32_t savedObject = CurrentEventObject, savedType = CurrentEventType, savedNumber = CurrentEventNumber;
    bool ok = true;
    for (int i = 0; i < g_Count && ok; i++) {
        CTimeLine* tl = g_TimeLines[i];
        if (!tl) continue;
        CurrentEventObject = i;
        CurrentEventType = EVENT_TYPE_TIMELINE;
        for (int m = 0; m < tl->count && ok; m++) {
            CurrentEventNumber = tl->steps[m];
            uintptr_t action = tl->actions[m];
            // An empty action and a script call have nothing to prepare. The first event that
            // fails clears ok, which ends both loops, and the globals are still restored below.
            ok = !action || TimeLine_IsScriptAction(action) || reinterpret_cast<CEvent*>(action)->Prepare();
        }
    }
    CurrentEventObject = savedObject;
    CurrentEventType = savedType;
    CurrentEventNumber = savedNumber;
    return ok;
}

int TimeLine_Count() { return g_Count; }
bool TimeLine_Exists(int index) { return index >= 0 && index < g_Count && g_TimeLines[index]; }
CTimeLine* TimeLine_Get(int index) { return index >= 0 && index < g_Count ? g_TimeLines[index] : nullptr; }

const char* TimeLine_GetName(int index) {
    return TimeLine_Exists(index) && g_Names[index] ? g_Names[index] : "<undefined>";
}

int TimeLine_FindByName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < g_Count; i++)
        if (g_TimeLines[i] && g_Names[i] && strcmp(g_Names[i], name) == 0) return i;
    return -1;
}

int TimeLine_Add() {
    int a = g_Count;
    Resize(a + 1);
    char name[64];
    snprintf(name, sizeof name, "__newtimeline%d", a);
    g_Names[a] = String_Duplicate(name);
    g_TimeLines[a] = new CTimeLine();
    return a;
}

bool TimeLine_Delete(int index) {
    if (!TimeLine_Exists(index)) return false;
    delete g_TimeLines[index];
    MemFree(g_Names[index]);
    // Later time lines move down one index with their names; the tables shrink.
    memmove(g_TimeLines + index, g_TimeLines + index + 1, sizeof(CTimeLine*) * (g_Count - index - 1));
    memmove(g_Names + index, g_Names + index + 1, sizeof(char*) * (g_Count - index - 1));
    g_Count--;
    return true;
}

void TimeLine_FreeAll() { DeleteAll(); }
void TimeLine_FreeTables() { DeleteAll(); }

void TimeLine_MomentAddScript(int index, int step, int script) {
    CTimeLine* tl = TimeLine_Exists(index) ? g_TimeLines[index] : nullptr;
    if (!tl) return;
    // A step that already has a moment gets its action replaced, so this path does not add a
    // second moment with the same step.
    if (tl->FindMoment(step) < 0)
        tl->AddMoment(step, script);
    else
        tl->SetMomentScript(step, script);
}

void Event_PerformTimelineMoment(CInstance* self, CInstance* other, int timeline, int moment) {
    // Nothing runs while a room change is pending, so once one action of a step has asked for it,
    // the moments after that action are passed over.
    if (PendingRoomCode != ROOM_CODE_NONE) return;
    CTimeLine* tl = TimeLine_Exists(timeline) ? g_TimeLines[timeline] : nullptr;
    if (!tl) return;
    uintptr_t action = tl->GetMomentAction(moment);
    if (action == 0) return;
    // The old values sit in locals, so nested calls each put back what was current before them.
    int32_t savedObject = CurrentEventObject, savedType = CurrentEventType, savedNumber = CurrentEventNumber;
    CurrentEventObject = timeline;
    CurrentEventType = EVENT_TYPE_TIMELINE;
    CurrentEventNumber = tl->GetMomentStep(moment);
    if (TimeLine_IsScriptAction(action)) {
        ScriptValue scratch;
        ScriptValue_InitUndefined(&scratch);
        Script_Execute((int)(action >> 1), self, other, 0, &scratch, nullptr);
        ScriptValue_Free(&scratch);
    } else {
        reinterpret_cast<CEvent*>(action)->Execute(self, other);
    }
    CurrentEventObject = savedObject;
    CurrentEventType = savedType;
    CurrentEventNumber = savedNumber;
}

// Moments are looked up again after each one runs: an action may edit or
// delete its own time line.
static void StepInstance(CInstance* inst) {
    int index = inst->timeline_index;
    CTimeLine* tl = TimeLine_Exists(index) ? g_TimeLines[index] : nullptr;
    if (!tl || tl->count == 0) return;
    float p = inst->timeline_position;
    float speed = inst->timeline_speed;
    double next = (double)p + (double)speed;
    if (speed >= 0) {
        // Going forward, the moments run are those with position <= step < next: from 4 at speed
        // 2, steps 4 and 5 run and 6 waits. At speed 0 the range goes from the previous position
        // to the current one, so a position moved by hand from 3 to 7 still runs steps 3 to 6.
        int first = tl->FirstMomentAtOrAfter(speed == 0 ? inst->timeline_prevposition : p);
        int end = tl->FirstMomentAtOrAfter(speed == 0 ? (double)p : next);
        for (int m = first; m < end; m++) {
            Event_PerformTimelineMoment(inst, inst, index, m);
            tl = TimeLine_Get(index);
            if (!tl || m + 1 >= tl->count) break;
        }
    } else {
        int first = tl->LastMomentAtOrBefore(p);
        int end = tl->FirstMomentAtOrAfter(next);
        for (int m = first; m > end; m--) {
            Event_PerformTimelineMoment(inst, inst, index, m);
            tl = TimeLine_Get(index);
            if (!tl) break;
        }
    }
    // The position advances only if no action gave it a different value; otherwise the assigned
    // value stands.
    if (inst->timeline_position == p) inst->timeline_position = (float)next;
    inst->timeline_prevposition = p;
    tl = TimeLine_Get(index);
    if (inst->timeline_loop && tl && tl->count > 0) {
        int last = tl->steps[tl->count - 1];
        // The position must be strictly past the last step to wrap. With the last moment at 30 and
        // speed 1, position 30 runs it, becomes 31 and returns to 0; a position that has just
        // reached 30 still has that moment to run.
        if (speed >= 0 && inst->timeline_position > (float)last)
            inst->timeline_position = 0;
        else if (speed < 0 && inst->timeline_position < 0)
            inst->timeline_position = (float)last;
    }
}

void Event_StepTimelines() {
    InstanceList* live = RunningRoomInstances();
    if (!live) return;
    // Stamps drawn from the counter after this line exceed snapshot, so the test below leaves out
    // instances that get one during the loop.
    uint64_t snapshot = StepStampCounter++;
    for (CInstance* inst = live->head, *next; inst; inst = next) {
        // next is read before any action runs, because an action may change the list around inst.
        next = inst->next;
        if (inst->destroyed || inst->deactivated || inst->creation_stamp > snapshot) continue;
        if (!inst->timeline_running || inst->timeline_index < 0) continue;
        StepInstance(inst);
    }
}
