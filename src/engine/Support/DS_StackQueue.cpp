// Stacks (last in, first out) and queues (first in, first out).
#include "Platform/MemoryManager.h"
#include "Support/DS_Common.h"

namespace {

// Push and enqueue grow the storage to the index + 16 slots.
void GrowFor(ScriptValue*& values, int32_t& capacity, int32_t index) {
    if (index < capacity) return;
    // The old capacity is needed by the resize, so it is updated afterwards. A push at index 16
    // into 16 slots gives 32.
    values = DsValues_Resize(values, capacity, index + 16);
    capacity = index + 16;
}

// Replaces the storage with a copy of every source slot, used or not, so the caller can take over
// the source's indexes unchanged. The old values go first, so the source must not be the same
// container.
void CopySlots(ScriptValue*& values, int32_t& capacity, const ScriptValue* source, int32_t sourceCapacity) {
    DsValues_Free(values, capacity);
    values = DsValues_Resize(nullptr, 0, sourceCapacity);
    for (int32_t i = 0; i < sourceCapacity; ++i) {
        // CopyNew writes to a slot without releasing what it held, so the slot is freed
        // beforehand.
        ScriptValue_Free(&values[i]);
        ScriptValue_CopyNew(&values[i], &source[i]);
    }
    capacity = sourceCapacity;
}

} // namespace

// ---- Stacks -------------------------------------------------------------------------

CDS_Stack::CDS_Stack() = default;
CDS_Stack::~CDS_Stack() { Clear(); }

// The value is copied before growth, so an argument pointing into this stack's own storage
// survives the resize.
void CDS_Stack::Push(const ScriptValue* value) {
    ScriptValue copy;
    ScriptValue_CopyNew(&copy, value);
    GrowFor(m_values, m_capacity, m_count);
    ScriptValue_Free(&m_values[m_count]);
    ScriptValue_Place(&m_values[m_count], copy);
    m_count++;
}

void CDS_Stack::Pop(ScriptValue* result) {
    if (m_count == 0) {
        ScriptValue_SetUndefined(result);
        return;
    }
    m_count--;
    // The slot keeps its value until a later push overwrites it.
    ScriptValue_Assign(result, &m_values[m_count]);
}

// Gives the same value as Pop but leaves the count alone; undefined when empty.
void CDS_Stack::Top(ScriptValue* result) {
    if (m_count == 0) ScriptValue_SetUndefined(result);
    else ScriptValue_Assign(result, &m_values[m_count - 1]);
}

void CDS_Stack::Clear() {
    DsValues_Free(m_values, m_capacity);
    m_values = nullptr;
    m_count = m_capacity = 0;
}

void CDS_Stack::CopyFrom(const CDS_Stack* source) {
    // CopySlots frees the destination before reading the source, so a stack copied onto itself
    // would lose its values.
    if (source == this) return;
    CopySlots(m_values, m_capacity, source->m_values, source->m_capacity);
    m_count = source->m_count;
}

// Writes from bottom to top, without the capacity. A stack read back has exactly as many slots as
// entries, so its next push grows it.
char* CDS_Stack::WriteText() const {
    CStream stream(0);
    stream.WriteU32(102);
    stream.WriteU32(uint32_t(m_count));
    for (int32_t i = 0; i < m_count; ++i) DS_WriteValue(&stream, &m_values[i]);
    return stream.ToHexText();
}

DsReadResult CDS_Stack::ReadText(const char* text, bool legacy) {
    CStream stream(0);
    DsLayout layout;
    // Refusal happens before Clear and keeps the old contents; any later failure leaves an empty
    // stack.
    if (!DsText_Open(text, stream, 101, 102, legacy, &layout)) return DsReadResult::Refused;
    uint32_t count = uint32_t(stream.ReadInt32());
    Clear();
    if (!DsText_Fits(stream, count, 4)) return DsReadResult::Corrupt;
    m_values = DsValues_Resize(nullptr, 0, int32_t(count));
    // Set before the loop so that Clear can release all the slots if a value fails to read.
    m_capacity = int32_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!DS_ReadValue(&m_values[i], &stream, layout)) {
            Clear();
            return DsReadResult::Corrupt;
        }
    }
    m_count = int32_t(count);
    return DsReadResult::Taken;
}

void CDS_Stack::MarkObjects(DsValueVisitor visit, void* context) {
    for (int32_t i = 0; i < m_count; ++i) visit(&m_values[i], context);
}

// ---- Queues -------------------------------------------------------------------------

CDS_Queue::CDS_Queue() = default;

CDS_Queue::~CDS_Queue() {
    DsValues_Free(m_values, m_capacity);
}

// The live values are those from m_head up to, but not including, m_end. Both only move forward,
// without wrapping round; the space in front is regained when Dequeue compacts.
void CDS_Queue::Enqueue(const ScriptValue* value) {
    ScriptValue copy;
    ScriptValue_CopyNew(&copy, value);
    GrowFor(m_values, m_capacity, m_end);
    ScriptValue_Free(&m_values[m_end]);
    ScriptValue_Place(&m_values[m_end], copy);
    m_end++;
}

void CDS_Queue::Dequeue(ScriptValue* result) {
    // Equal indexes mean empty wherever they stand, not just at 0.
    if (m_end == m_head) {
        ScriptValue_SetUndefined(result);
        return;
    }
    int32_t taken = m_head++;
    // Once more than 16 and more than half of the used slots are dead, the
    // live values move to the front. The taken slot lies past the slots
    // this writes, so it still holds its value below.
    if (m_head > 16 && m_head > m_end / 2) {
        // With m_end at 40, this first happens when m_head reaches 21: the 19 live values in slots
        // 21 to 39 move to 0 to 18, while the taken one sits in slot 20. Live is always smaller
        // than m_head here, so no source slot is overwritten before it is read.
        int32_t live = m_end - m_head;
        for (int32_t i = 0; i < live; ++i) ScriptValue_Assign(&m_values[i], &m_values[m_head + i]);
        m_end = live;
        m_head = 0;
    }
    ScriptValue_Assign(result, &m_values[taken]);
}

void CDS_Queue::Head(ScriptValue* result) {
    if (m_end == m_head) ScriptValue_SetUndefined(result);
    else ScriptValue_Assign(result, &m_values[m_head]);
}

// m_end is one past the newest value, hence the step back.
void CDS_Queue::Tail(ScriptValue* result) {
    if (m_end == m_head) ScriptValue_SetUndefined(result);
    else ScriptValue_Assign(result, &m_values[m_end - 1]);
}

void CDS_Queue::Clear() {
    DsValues_Free(m_values, m_capacity);
    m_values = nullptr;
    m_end = m_head = m_capacity = 0;
}

// Dead slots are copied as well, so both indexes remain valid as they are.
void CDS_Queue::CopyFrom(const CDS_Queue* source) {
    if (source == this) return;
    CopySlots(m_values, m_capacity, source->m_values, source->m_capacity);
    m_end = source->m_end;
    m_head = source->m_head;
}

// Unlike a stack, a queue writes its whole storage, dead and spare slots included, so m_end and
// m_head can be stored as plain slot indexes.
char* CDS_Queue::WriteText() const {
    CStream stream(0);
    stream.WriteU32(202);
    stream.WriteU32(uint32_t(m_end));
    stream.WriteU32(uint32_t(m_head));
    stream.WriteU32(uint32_t(m_capacity));
    for (int32_t i = 0; i < m_capacity; ++i) DS_WriteValue(&stream, &m_values[i]);
    return stream.ToHexText();
}

DsReadResult CDS_Queue::ReadText(const char* text, bool legacy) {
    CStream stream(0);
    DsLayout layout;
    if (!DsText_Open(text, stream, 201, 202, legacy, &layout)) return DsReadResult::Refused;
    uint32_t end = uint32_t(stream.ReadInt32());
    uint32_t head = uint32_t(stream.ReadInt32());
    uint32_t slots = uint32_t(stream.ReadInt32());
    // The three numbers are read first, in the order WriteText stores them. They are checked after
    // this, so a bad range leaves the queue empty.
    Clear();
    // The live range must lie inside the stored slots.
    if (!DsText_Fits(stream, slots, 4) || head > end || end > slots) return DsReadResult::Corrupt;
    m_values = DsValues_Resize(nullptr, 0, int32_t(slots));
    m_capacity = int32_t(slots);
    for (uint32_t i = 0; i < slots; ++i) {
        if (!DS_ReadValue(&m_values[i], &stream, layout)) {
            Clear();
            return DsReadResult::Corrupt;
        }
    }
    // The indexes stay 0 until every slot has been read, so no partly loaded range is exposed.
    m_end = int32_t(end);
    m_head = int32_t(head);
    return DsReadResult::Taken;
}

// Covers all slots, since dequeued values stay in theirs until overwritten or freed.
void CDS_Queue::MarkObjects(DsValueVisitor visit, void* context) {
    for (int32_t i = 0; i < m_capacity; ++i) visit(&m_values[i], context);
}
