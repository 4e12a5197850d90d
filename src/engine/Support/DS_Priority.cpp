// Priority queues: unsorted pairs of value and priority in two parallel
// arrays; minimum and maximum are found by a linear scan, ties going to the
// entry that stands first in storage order.
#include "Platform/MemoryManager.h"
#include "Support/DS_Common.h"

// Each entry takes one index in both arrays, and the methods keep the two in step. Add appends,
// the lookups scan from slot 0, and the deletions move the last entry into the gap, so storage
// order is neither sorted nor stable. Slots from the count up to the capacity still hold script
// values that must be freed or visited, which is why Clear, CopyFrom and MarkObjects run over the
// capacity while searches and WriteText stop at the count.
CDS_Priority::CDS_Priority() = default;
CDS_Priority::~CDS_Priority() { Clear(); }

// Both arguments are copied before the arrays are touched, so they stay usable even if they point
// into storage that the growth replaces.
void CDS_Priority::Add(const ScriptValue* value, const ScriptValue* priority) {
    ScriptValue v, p;
    ScriptValue_CopyNew(&v, value);
    ScriptValue_CopyNew(&p, priority);
    // One test serves both arrays because their capacities are set to equal numbers wherever they
    // change. The first Add makes 16 slots; the seventeenth entry finds the count at 16 and grows
    // both to 32.
    if (m_count >= m_valueCapacity) {
        m_values = DsValues_Resize(m_values, m_valueCapacity, m_count + 16);
        m_valueCapacity = m_count + 16;
        m_priorities = DsValues_Resize(m_priorities, m_priorityCapacity, m_count + 16);
        m_priorityCapacity = m_count + 16;
    }
    // The slot may still hold a copy left by DeleteValue, so it is released before the new value
    // is placed.
    ScriptValue_Free(&m_values[m_count]);
    ScriptValue_Place(&m_values[m_count], v);
    ScriptValue_Free(&m_priorities[m_count]);
    ScriptValue_Place(&m_priorities[m_count], p);
    m_count++;
}

// Add accepts duplicates, so several entries may match; the lowest index wins. Returns -1 when
// none does.
int32_t CDS_Priority::FindValue(const ScriptValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_values[i], value) == 0) return i;
    return -1;
}

// The strict comparison lets an equal priority lose to the earlier entry: with priorities 5, 3, 3
// and direction -1 the result is index 1. An empty queue also yields 0, so callers must test the
// count first.
int32_t CDS_Priority::FindBest(int direction) const {
    int32_t best = 0;
    for (int32_t i = 1; i < m_count; ++i) {
        int c = Ds_Compare(&m_priorities[i], &m_priorities[best]);
        if (direction < 0 ? c < 0 : c > 0) best = i;
    }
    return best;
}

// Changes just the first matching entry, in place; an unknown value is ignored.
void CDS_Priority::ChangePriority(const ScriptValue* value, const ScriptValue* priority) {
    int32_t i = FindValue(value);
    if (i >= 0) ScriptValue_Assign(&m_priorities[i], priority);
}

void CDS_Priority::FindPriority(const ScriptValue* value, ScriptValue* result) {
    int32_t i = FindValue(value);
    if (i >= 0) ScriptValue_Assign(result, &m_priorities[i]);
    else ScriptValue_SetUndefined(result);
}

// Removing B from A, B, C, D leaves A, D, C, which can change the winner of later ties.
void CDS_Priority::DeleteValue(const ScriptValue* value) {
    int32_t i = FindValue(value);
    if (i < 0) return;
    int32_t last = m_count - 1;
    // The last entry's copies fill the hole; the last slots keep theirs
    // until overwritten.
    ScriptValue_Assign(&m_values[i], &m_values[last]);
    ScriptValue_Assign(&m_priorities[i], &m_priorities[last]);
    m_count--;
}

// On an empty queue the result is the real 0, unlike FindMin and FindMax, which give undefined.
void CDS_Priority::DeleteBest(int direction, ScriptValue* result) {
    ScriptValue_SetReal(result, 0);
    if (m_count == 0) return;
    int32_t best = FindBest(direction);
    // The result takes its copy before the slot is released below.
    ScriptValue_Assign(result, &m_values[best]);
    int32_t last = m_count - 1;
    ScriptValue_Free(&m_values[best]);
    ScriptValue_Free(&m_priorities[best]);
    // The last entry moves into the hole unchanged; its old slots become
    // plain reals so that they hold no references.
    m_values[best] = m_values[last];
    // These are plain structure copies, so for a moment two slots hold the same contents. The old
    // slot is therefore reinitialised, not freed, which would release what the moved entry still
    // uses.
    m_priorities[best] = m_priorities[last];
    if (best != last) {
        ScriptValue_InitReal(&m_values[last], 0);
        ScriptValue_InitReal(&m_priorities[last], 0);
    } else {
        ScriptValue_InitReal(&m_values[best], 0);
        ScriptValue_InitReal(&m_priorities[best], 0);
    }
    m_count--;
    // The count has already dropped, so the range passed covers exactly the remaining entries,
    // including the moved one.
    DsValues_FixOwners(m_values, m_count, m_values, m_values + m_valueCapacity);
    DsValues_FixOwners(m_priorities, m_count, m_priorities, m_priorities + m_priorityCapacity);
}

void CDS_Priority::DeleteMin(ScriptValue* result) { DeleteBest(-1, result); }
void CDS_Priority::DeleteMax(ScriptValue* result) { DeleteBest(1, result); }

void CDS_Priority::FindMin(ScriptValue* result) {
    if (m_count == 0) ScriptValue_SetUndefined(result);
    else ScriptValue_Assign(result, &m_values[FindBest(-1)]);
}

void CDS_Priority::FindMax(ScriptValue* result) {
    if (m_count == 0) ScriptValue_SetUndefined(result);
    else ScriptValue_Assign(result, &m_values[FindBest(1)]);
}

void CDS_Priority::Clear() {
    // Must run before the capacities are zeroed, since they tell how many slots to release.
    DsValues_Free(m_values, m_valueCapacity);
    DsValues_Free(m_priorities, m_priorityCapacity);
    m_values = m_priorities = nullptr;
    m_count = m_valueCapacity = m_priorityCapacity = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority* source) {
    // Without this test, copying a queue onto itself would clear the source first.
    if (source == this) return;
    Clear();
    m_values = DsValues_Resize(nullptr, 0, source->m_valueCapacity);
    m_priorities = DsValues_Resize(nullptr, 0, source->m_priorityCapacity);
    for (int32_t i = 0; i < source->m_valueCapacity; ++i) ScriptValue_Assign(&m_values[i], &source->m_values[i]);
    for (int32_t i = 0; i < source->m_priorityCapacity; ++i)
        ScriptValue_Assign(&m_priorities[i], &source->m_priorities[i]);
    m_valueCapacity = source->m_valueCapacity;
    m_priorityCapacity = source->m_priorityCapacity;
    m_count = source->m_count;
}

// Priorities come first, then values, both in storage order; ReadText relies on that sequence, and
// ties resolve the same way after a reload.
char* CDS_Priority::WriteText() const {
    CStream stream(0);
    stream.WriteU32(502);
    stream.WriteU32(uint32_t(m_count));
    for (int32_t i = 0; i < m_count; ++i) DS_WriteValue(&stream, &m_priorities[i]);
    for (int32_t i = 0; i < m_count; ++i) DS_WriteValue(&stream, &m_values[i]);
    return stream.ToHexText();
}

DsReadResult CDS_Priority::ReadText(const char* text, bool legacy) {
    CStream stream(0);
    DsLayout layout;
    // A refused text leaves the present contents alone; from Clear onwards, a failure leaves the
    // queue empty.
    if (!DsText_Open(text, stream, 501, 502, legacy, &layout)) return DsReadResult::Refused;
    uint32_t count = uint32_t(stream.ReadInt32());
    Clear();
    // Checked before anything is allocated. The product is taken in 64 bits because a count of
    // 2147483648 doubled would wrap to 0 in 32.
    if (!DsText_Fits(stream, uint64_t(count) * 2, 4)) return DsReadResult::Corrupt;
    m_priorities = DsValues_Resize(nullptr, 0, int32_t(count));
    m_priorityCapacity = int32_t(count);
    m_values = DsValues_Resize(nullptr, 0, int32_t(count));
    m_valueCapacity = int32_t(count);
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) ok = DS_ReadValue(&m_priorities[i], &stream, layout);
    for (uint32_t i = 0; i < count && ok; ++i) ok = DS_ReadValue(&m_values[i], &stream, layout);
    // The capacities are already set, so Clear releases the whole arrays, including values read
    // before the failure. The count is set only after every read succeeds.
    if (!ok) {
        Clear();
        return DsReadResult::Corrupt;
    }
    m_count = int32_t(count);
    return DsReadResult::Taken;
}

// Visits slots beyond the count too, as DeleteValue leaves values there that may still refer to
// objects.
void CDS_Priority::MarkObjects(DsValueVisitor visit, void* context) {
    for (int32_t i = 0; i < m_valueCapacity; ++i) visit(&m_values[i], context);
    for (int32_t i = 0; i < m_priorityCapacity; ++i) visit(&m_priorities[i], context);
}
