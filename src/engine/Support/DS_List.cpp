// Lists: ordered, growable sequences of values.
#include <cstring>

#include "Platform/MemoryManager.h"
#include "Platform/Random.h"
#include "Support/DS_Common.h"
#include "Support/DS_Registry.h"

CDS_List::CDS_List() = default;

// Clear deals with nested structures and the entries in use; the second call walks the full
// capacity, since slots past the count can hold values too.
CDS_List::~CDS_List() {
    Clear();
    DsValues_Free(m_values, m_capacity);
}

void CDS_List::Add(const ScriptValue* value) {
    if (m_count >= m_capacity) {
        // Sixteen slots at a time up to 128, then an eighth more each time.
        int32_t step = m_capacity / 8 >= 16 ? m_capacity / 8 : 16;
        m_values = DsValues_Resize(m_values, m_capacity, m_count + step);
        m_capacity = m_count + step;
    }
    ScriptValue* slot = &m_values[m_count];
    ScriptValue_Assign(slot, value);
    m_count++;
}

ScriptValue* CDS_List::GetValue(int32_t position) {
    return position >= 0 && position < m_count ? &m_values[position] : nullptr;
}

// A position equal to the count appends.
bool CDS_List::Insert(int32_t position, const ScriptValue* value) {
    if (position < 0 || position > m_count) return false;
    ScriptValue copy;
    ScriptValue_CopyNew(&copy, value);   // the value may live in this list
    if (m_count >= m_capacity) {
        m_values = DsValues_Resize(m_values, m_capacity, m_count + 16);
        m_capacity = m_count + 16;
    }
    // The slot past the end may still hold an old value: release it first.
    ScriptValue_Free(&m_values[m_count]);
    // Inserting at 1 into three entries moves slots 1 and 2 to 2 and 3.
    memmove(&m_values[position + 1], &m_values[position], sizeof(ScriptValue) * size_t(m_count - position));
    // The slot still has the bits of the entry that moved up. They are overwritten, not released,
    // since that entry now owns them. This must come before the owner fix-up, which would
    // otherwise take the old slot for a rightful holder.
    ScriptValue_InitReal(&m_values[position], 0);
    m_count++;
    DsValues_FixOwners(m_values, m_count, m_values, m_values + m_capacity);
    ScriptValue_Place(&m_values[position], copy);
    return true;
}

bool CDS_List::Replace(int32_t position, const ScriptValue* value) {
    if (position < 0 || position >= m_count) return false;
    ScriptValue_Assign(&m_values[position], value);
    return true;
}

// Later entries slide down over the released one. The last slot is then a duplicate, so it is
// reset to 0 without a release.
bool CDS_List::Delete(int32_t position) {
    if (position < 0 || position >= m_count) return false;
    ScriptValue_Free(&m_values[position]);
    memmove(&m_values[position], &m_values[position + 1], sizeof(ScriptValue) * size_t(m_count - position - 1));
    ScriptValue_InitReal(&m_values[m_count - 1], 0);
    m_count--;
    DsValues_FixOwners(m_values, m_count, m_values, m_values + m_capacity);
    return true;
}

// Gives the first match within the comparison's epsilon, or -1.
int32_t CDS_List::FindIndex(const ScriptValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_values[i], value) == 0) return i;
    return -1;
}

// The new mark replaces earlier ones. The result only tells whether the position exists: it is
// true even for an entry that can't take a mark.
bool CDS_List::Mark(int32_t position, uint32_t mark) {
    if (position < 0 || position >= m_count) return false;
    ScriptValue* entry = &m_values[position];
    // A mark means something only on a real; other kinds hold references
    // that a marked kind word would hide from their release.
    if ((DsKindWord(entry) & VALUE_KIND_MASK) == 0)
        entry->kind = static_cast<ValueKind>((DsKindWord(entry) & ~DS_MARKS) | mark);
    return true;
}

void CDS_List::Sort(bool ascending) {
    // Insertion sort: ascending keeps equal entries in their order,
    // descending reverses them; the order between kinds is the comparison's.
    for (int32_t i = 1; i < m_count; ++i) {
        // The entry is held as raw bits while others shift up, so each value still ends in exactly
        // one slot and nothing is copied or released.
        ScriptValue moving = m_values[i];
        int32_t j = i;
        while (j > 0) {
            int c = Ds_Compare(&m_values[j - 1], &moving);
            if (ascending ? c <= 0 : c > 0) break;
            m_values[j] = m_values[j - 1];
            j--;
        }
        m_values[j] = moving;
    }
    DsValues_FixOwners(m_values, m_count, m_values, m_values + m_capacity);
}

// Eight swaps are made per entry; an empty list makes none, so Random_Int is never asked for a
// number below 0 entries.
void CDS_List::Shuffle() {
    for (int64_t n = int64_t(m_count) * 8; n > 0; --n) {
        int32_t a = Random_Int(m_count);
        int32_t b = Random_Int(m_count);
        ScriptValue t = m_values[a];
        m_values[a] = m_values[b];
        m_values[b] = t;
    }
    DsValues_FixOwners(m_values, m_count, m_values, m_values + m_capacity);
}

// A position past the end lengthens the list. Setting position 20 in a new list makes the count 21
// and the capacity 37, and entries 0 to 19 read as 0.
bool CDS_List::Set(int32_t position, const ScriptValue* value, ScriptValue* previous) {
    if (position < 0 || position >= DS_LIST_MAX_COUNT) return false;
    ScriptValue copy;
    // Copied before the resize, which may move the slots the value itself lives in.
    ScriptValue_CopyNew(&copy, value);
    if (position >= m_count) m_count = position + 1;
    if (m_count >= m_capacity) {
        m_values = DsValues_Resize(m_values, m_capacity, m_count + 16);
        m_capacity = m_count + 16;
    }
    ScriptValue* slot = &m_values[position];
    // The old value has to be handed over before the slot is released.
    if (previous) ScriptValue_Assign(previous, slot);
    ScriptValue_Free(slot);
    ScriptValue_Place(slot, copy);
    return true;
}

// Copying a list onto itself changes nothing. The source's whole capacity is copied, including
// slots past its count.
void CDS_List::CopyFrom(const CDS_List* source) {
    if (source == this) return;
    for (int32_t i = 0; i < m_capacity; ++i) ScriptValue_Free(&m_values[i]);
    MemFree(m_values);
    m_values = nullptr;
    m_capacity = 0;
    m_values = DsValues_Resize(nullptr, 0, source->m_capacity);
    for (int32_t i = 0; i < source->m_capacity; ++i) ScriptValue_CopyNew(&m_values[i], &source->m_values[i]);
    m_capacity = source->m_capacity;
    m_count = source->m_count;
}

// The flag stops a list that is nested in itself, directly or through others, from being cleared
// again midway. The storage and its capacity stay for reuse.
void CDS_List::Clear() {
    DsMutexScope lock;
    if (m_clearing) return;
    m_clearing = true;
    for (int32_t i = 0; i < m_count; ++i) {
        ScriptValue* entry = &m_values[i];
        uint32_t kind = DsKindWord(entry);
        // A marked real is the id of a nested map or list, which is destroyed along with this
        // list.
        if ((kind & VALUE_KIND_MASK) == 0 && (kind & DS_MARKS)) {
            int32_t id = Real_TruncateInt32(entry->real);
            if (kind & DS_MARK_MAP) DsMap_DestroyNested(id);
            else DsList_DestroyNested(id);
        }
        // The marks come off first, because a marked kind word would hide the value from its
        // release.
        entry->kind = static_cast<ValueKind>(kind & ~DS_MARKS);
        ScriptValue_Free(entry);
        ScriptValue_InitUndefined(entry);
    }
    m_count = 0;
    m_clearing = false;
}

char* CDS_List::WriteText() const {
    CStream stream(0);
    stream.WriteU32(302);
    stream.WriteU32(uint32_t(m_count));
    for (int32_t i = 0; i < m_count; ++i) DS_WriteValue(&stream, &m_values[i]);
    return stream.ToHexText();
}

// The old entries go only once the tag is accepted, so a refused text leaves the list as it was
// and a corrupt one leaves it empty.
DsReadResult CDS_List::ReadText(const char* text, bool legacy) {
    CStream stream(0);
    DsLayout layout;
    if (!DsText_Open(text, stream, 301, 302, legacy, &layout)) return DsReadResult::Refused;
    uint32_t count = uint32_t(stream.ReadInt32());
    Clear();
    if (!DsText_Fits(stream, count, 4)) return DsReadResult::Corrupt;
    m_values = DsValues_Resize(m_values, m_capacity, int32_t(count));
    m_capacity = int32_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The count runs ahead of the read, so that after a failure Clear also covers the entry
        // just being read.
        m_count = int32_t(i + 1);
        if (!DS_ReadValue(&m_values[i], &stream, layout)) {
            Clear();
            return DsReadResult::Corrupt;
        }
    }
    return DsReadResult::Taken;
}

// Slots past the count are not visited, even where they still hold a value.
void CDS_List::MarkObjects(DsValueVisitor visit, void* context) {
    for (int32_t i = 0; i < m_count; ++i) visit(&m_values[i], context);
}
