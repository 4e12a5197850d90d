/*
 * Keeps two parallel arrays, one of steps and one of action words, in ascending step order; single
 * moments are added and removed through InsertAt and RemoveAt, so that both arrays and count
 * change together. Lookups scan from one end and return an index, which callers turn into a range
 * of moments to run. Events stored here are owned by the time line and deleted with their moment.
 */
#include "Timeline/Timeline_Class.h"

#include <cstring>

#include "Object/Event.h"
#include "Platform/MemoryManager.h"

CTimeLine::CTimeLine() : self(this) {}

CTimeLine::~CTimeLine() {
    Clear();
    MemFree(actions);
    MemFree(steps);
}

void CTimeLine::FreeAction(uintptr_t action) {
    // A script call owns nothing; an event belongs to its moment.
    if (action && !TimeLine_IsScriptAction(action)) delete reinterpret_cast<CEvent*>(action);
}

void CTimeLine::Clear() {
    for (int i = count - 1; i >= 0; i--) {
        FreeAction(actions[i]);
        actions[i] = 0;
    }
    count = 0;
}

int CTimeLine::FindMoment(int step) const {
    for (int i = 0; i < count; i++)
        if (steps[i] == step) return i;
    return -1;
}

int CTimeLine::FirstMomentAtOrAfter(double position) const {
    for (int i = 0; i < count; i++)
        if ((double)steps[i] >= position) return i;
    return count;
}

int CTimeLine::LastMomentAtOrBefore(double position) const {
    for (int i = count - 1; i >= 0; i--)
        if ((double)steps[i] <= position) return i;
    return -1;
}

// index may run from 0 to count; at count nothing is shifted and the moment is appended. The
// arrays grow first, because the shift writes one entry past the old end.
void CTimeLine::InsertAt(int index, int step, uintptr_t action) {
    actions = (uintptr_t*)MemRealloc(actions, sizeof(uintptr_t) * (count + 1));
    steps = (int32_t*)MemRealloc(steps, sizeof(int32_t) * (count + 1));
    memmove(actions + index + 1, actions + index, sizeof(uintptr_t) * (count - index));
    memmove(steps + index + 1, steps + index, sizeof(int32_t) * (count - index));
    actions[index] = action;
    steps[index] = step;
    count++;
}

void CTimeLine::RemoveAt(int index) {
    memmove(actions + index, actions + index + 1, sizeof(uintptr_t) * (count - index - 1));
    memmove(steps + index, steps + index + 1, sizeof(int32_t) * (count - index - 1));
    count--;
}

// The moment goes after the last smaller step and before an equal one: with steps 10, 20 and 30,
// step 25 lands at index 2. Script 3 is stored as 7.
void CTimeLine::AddMoment(int step, int script) {
    int at = 0;
    for (int i = 0; i < count; i++)
        if (steps[i] < step) at = i + 1;
    InsertAt(at, step, (uintptr_t)script * 2 + 1);
}

void CTimeLine::SetMomentScript(int step, int script) {
    int i = FindMoment(step);
    if (i < 0) return;
    FreeAction(actions[i]);
    actions[i] = (uintptr_t)script * 2 + 1;
}

void CTimeLine::DeleteMoment(int step) {
    if (count == 0) return;
    int i = FirstMomentAtOrAfter(step);
    // When every step is smaller the search gives count; the last moment then stands in, and its
    // different step ends the call.
    if (i == count) i = count - 1;
    if (steps[i] != step) return;
    FreeAction(actions[i]);
    RemoveAt(i);
}

void CTimeLine::AppendEvent(int step, CEvent* event) { InsertAt(count, step, reinterpret_cast<uintptr_t>(event)); }
