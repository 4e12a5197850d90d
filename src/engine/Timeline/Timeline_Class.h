#pragma once
// A time line: moments, each a step number with an action, kept sorted by
// step. An action is either a CEvent (an even word, the pointer itself) or a
// script call stored as script index * 2 + 1.

#include <cstdint>

class CEvent;

class CTimeLine {
public:
    CTimeLine* self;
    int32_t count = 0;          // moments; `actions` and `steps` hold this many
    uintptr_t* actions = nullptr;
    int32_t* steps = nullptr;

    CTimeLine();
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // timeline_clear: deletes every moment and its event.
    void Clear();
    int GetCount() const { return count; }
    // 0 when i is out of range.
    uintptr_t GetMomentAction(int i) const { return i >= 0 && i < count ? actions[i] : 0; }
    int GetMomentStep(int i) const { return i >= 0 && i < count ? steps[i] : 0; }
    int FindMoment(int step) const;
    // First moment whose step is >= position (count when none; 0 when empty).
    int FirstMomentAtOrAfter(double position) const;
    // Last moment whose step is <= position, -1 when none.
    int LastMomentAtOrBefore(double position) const;
    void AddMoment(int step, int script);
    void SetMomentScript(int step, int script);
    // timeline_moment_clear
    void DeleteMoment(int step);
    // Appends a moment at the end (the game data lists them in step order).
    void AppendEvent(int step, CEvent* event);

private:
    void InsertAt(int index, int step, uintptr_t action);
    void RemoveAt(int index);
    static void FreeAction(uintptr_t action);
};

inline bool TimeLine_IsScriptAction(uintptr_t action) { return (action & 1) != 0; }
