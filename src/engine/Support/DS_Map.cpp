// Maps: keyed entries in a chained hash table with a fixed bucket count.
// Iteration (find first/next, the text form, copies, JSON) walks the
// buckets from 0 upward, each from its oldest entry to its newest; games
// hash their state in that order, so it never changes.
#include <cmath>
#include <cstring>
#include <string>

#include "Platform/Crc32.h"
#include "Platform/MemoryManager.h"
#include "Platform/ShortBytes.h"
#include "Support/DS_Common.h"
#include "Support/DS_Registry.h"

namespace {

int HexNibble(char c) { return (c & 64) ? (c & 15) + 9 : (c & 15); }
bool IsDelimiter(char c) { return c == ':' || c == ',' || c == 0; }

// Decodes hexadecimal pairs up to the next ':' or ',' or the end.
std::size_t DecodeHexPart(const char* text, std::size_t pos, std::string& out) {
    while (!IsDelimiter(text[pos]) && !IsDelimiter(text[pos + 1])) {
        out += char((HexNibble(text[pos]) * 16 + HexNibble(text[pos + 1])) & 255);
        pos += 2;
    }
    while (!IsDelimiter(text[pos])) pos++;   // an odd digit left over
    return pos;
}

// One part of the colon form: a string of hexadecimal pairs, or a real as
// the 8 bytes of its double, most significant first. More than 8 bytes do
// not fit a double; the rest is skipped.
std::size_t ReadColonPart(const char* text, std::size_t pos, bool isString, ScriptValue* out) {
    std::string bytes;
    pos = DecodeHexPart(text, pos, bytes);
    if (isString) {
        ScriptValue_InitString(out, bytes.c_str());
        out->flags = 0;
    } else {
        uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | (i < bytes.size() ? uint8_t(bytes[i]) : 0);
        double d;
        memcpy(&d, &bits, 8);
        ScriptValue_InitReal(out, d);
    }
    return pos;
}

} // namespace

uint32_t DsMap_KeyHash(const ScriptValue* key) {
    switch (DsKindWord(key) & VALUE_KIND_MASK) {
    case uint32_t(ValueKind::String): {
        // Plain ASCII holds no zero byte: its length is where the text ends.
        SharedString* s = key->str;
        if (s && s->text && s->ascii == 1) return Crc32_Buffer(s->text, size_t(s->length));
        return Crc32_String(ScriptValue_GetText(key));
    }
    case uint32_t(ValueKind::Real): return Crc32_Buffer(&key->real, 8);
    case uint32_t(ValueKind::Array):
    case uint32_t(ValueKind::Pointer):
    case uint32_t(ValueKind::Vec3):
    case uint32_t(ValueKind::Object):
    case uint32_t(ValueKind::Vec4):
    case uint32_t(ValueKind::Mat44):
    case uint32_t(ValueKind::Accessor): return Crc32_Buffer(&key->i64, 8);
    case uint32_t(ValueKind::Undefined):
    case uint32_t(ValueKind::Unset): return 0;
    default: {
        // The integer kinds hash as the real they equal, so that the int32 3
        // and the real 3 are one key.
        double d = 0;
        if (key->kind == ValueKind::Int32) d = key->i32;
        else if (key->kind == ValueKind::Int64) d = double(key->i64);
        else if (key->kind == ValueKind::Bool) d = key->real;
        return Crc32_Buffer(&d, 8);
    }
    }
}

namespace {
// Maps of fewer entries than this look up by walking their bucket.
constexpr int32_t kIndexFrom = 32;
} // namespace

CDS_Map::CDS_Map(int32_t buckets) {
    if (buckets < 1) buckets = DS_MAP_DEFAULT_BUCKETS;
    m_mask = buckets - 1;
    m_buckets = static_cast<DsMapBucket*>(MemAlloc(sizeof(DsMapBucket) * size_t(buckets)));
}

CDS_Map::~CDS_Map() {
    Clear();
    MemFree(m_buckets);
}

uint32_t CDS_Map::IndexSlot(uint32_t hash) const {
    uint32_t i = (hash ^ (hash >> 15)) * 0x2C1B3C6Du & m_indexMask;
    while (m_index[i].entry && m_index[i].hash != hash) i = (i + 1) & m_indexMask;
    return i;
}

void CDS_Map::IndexAdd(DsMapEntry* entry) {
    entry->sameHashNext = nullptr;
    if (!m_index) return;
    uint32_t i = IndexSlot(entry->hash);
    if (!m_index[i].entry) {
        m_index[i] = {entry, entry->hash};
        if (uint32_t(++m_indexUsed) * 2 > m_indexMask) IndexBuild((m_indexMask + 1) * 2);
        return;
    }
    // Same-hash entries keep their bucket order: the newest goes last.
    DsMapEntry* e = m_index[i].entry;
    while (e->sameHashNext) e = e->sameHashNext;
    e->sameHashNext = entry;
}

void CDS_Map::IndexRemove(DsMapEntry* entry) {
    if (!m_index) return;
    uint32_t i = IndexSlot(entry->hash);
    if (m_index[i].entry != entry) {
        for (DsMapEntry* e = m_index[i].entry; e; e = e->sameHashNext)
            if (e->sameHashNext == entry) {
                e->sameHashNext = entry->sameHashNext;
                return;
            }
        return;
    }
    if (entry->sameHashNext) {
        m_index[i].entry = entry->sameHashNext;
        return;
    }
    // Backward-shift deletion keeps every probe sequence unbroken.
    m_index[i].entry = nullptr;
    m_indexUsed--;
    for (uint32_t j = (i + 1) & m_indexMask; m_index[j].entry; j = (j + 1) & m_indexMask) {
        DsMapIndexSlot moving = m_index[j];
        m_index[j].entry = nullptr;
        m_index[IndexSlot(moving.hash)] = moving;
    }
}

void CDS_Map::IndexBuild(uint32_t capacity) {
    MemFree(m_index);
    m_index = static_cast<DsMapIndexSlot*>(MemAlloc(sizeof(DsMapIndexSlot) * capacity));
    m_indexMask = capacity - 1;
    m_indexUsed = 0;
    for (DsMapEntry* e = Next(nullptr); e; e = Next(e)) IndexAdd(e);
}

namespace {
// Whether a stored key is the given one. Two plain ASCII texts (no zero
// byte inside) are equal when their lengths and bytes are.
bool SameKey(const ScriptValue* stored, const ScriptValue* key) {
    if (stored->kind == ValueKind::String && key->kind == ValueKind::String) {
        const SharedString *a = stored->str, *b = key->str;
        if (a && a == b) return true;
        if (a && b && a->text && b->text && a->ascii == 1 && b->ascii == 1)
            return a->length == b->length && Bytes_Equal(a->text, b->text, a->length);
    }
    return Ds_Compare(stored, key) == 0;
}
} // namespace

DsMapEntry* CDS_Map::Find(const ScriptValue* key) const { return Find(key, DsMap_KeyHash(key)); }

DsMapEntry* CDS_Map::Find(const ScriptValue* key, uint32_t hash) const {
    if (m_index) {
        for (DsMapEntry* e = m_index[IndexSlot(hash)].entry; e; e = e->sameHashNext)
            if (SameKey(&e->key, key)) return e;
        return nullptr;
    }
    for (DsMapEntry* e = m_buckets[hash & uint32_t(m_mask)].first; e; e = e->next)
        if (e->hash == hash && SameKey(&e->key, key)) return e;
    return nullptr;
}

void CDS_Map::Insert(uint32_t hash, const ScriptValue* key, const ScriptValue* value) {
    DsMapEntry* e = static_cast<DsMapEntry*>(MemAlloc(sizeof(DsMapEntry)));
    e->hash = hash;
    ScriptValue_CopyNew(&e->key, key);
    ScriptValue_CopyNew(&e->value, value);
    DsMapBucket& bucket = m_buckets[hash & uint32_t(m_mask)];
    e->prev = bucket.last;
    if (bucket.last) bucket.last->next = e;
    else bucket.first = e;
    bucket.last = e;
    m_count++;
    if (m_index) IndexAdd(e);
    else if (m_count >= kIndexFrom) IndexBuild(128);
}

void CDS_Map::Unlink(DsMapEntry* e) {
    IndexRemove(e);
    DsMapBucket& bucket = m_buckets[e->hash & uint32_t(m_mask)];
    if (e->prev) e->prev->next = e->next;
    else bucket.first = e->next;
    if (e->next) e->next->prev = e->prev;
    else bucket.last = e->prev;
    m_count--;
}

bool CDS_Map::Add(const ScriptValue* key, const ScriptValue* value) {
    const uint32_t hash = DsMap_KeyHash(key);
    if (Find(key, hash)) return false;
    Insert(hash, key, value);
    return true;
}

void CDS_Map::Set(const ScriptValue* key, const ScriptValue* value, ScriptValue* previous) {
    const uint32_t hash = DsMap_KeyHash(key);
    DsMapEntry* e = Find(key, hash);
    if (!e) {
        if (previous) ScriptValue_Assign(previous, value);
        Insert(hash, key, value);
        return;
    }
    if (previous) ScriptValue_Assign(previous, &e->value);
    // The given key replaces the stored one: a number may differ within the
    // epsilon, or be of another kind. An equal text stays as it is.
    if (key->kind != ValueKind::String || e->key.kind != ValueKind::String) ScriptValue_Assign(&e->key, key);
    ScriptValue_Assign(&e->value, value);
}

bool CDS_Map::Replace(const ScriptValue* key, const ScriptValue* value) {
    const uint32_t hash = DsMap_KeyHash(key);
    DsMapEntry* e = Find(key, hash);
    if (!e) {
        Insert(hash, key, value);
        return false;
    }
    ScriptValue_Assign(&e->value, value);
    return true;
}

bool CDS_Map::Delete(const ScriptValue* key) {
    // The entry of this key, not merely the first of its hash: two keys
    // can share a 32-bit hash.
    DsMapEntry* e = Find(key);
    if (!e) return false;
    Unlink(e);
    ScriptValue_Free(&e->key);
    ScriptValue_Free(&e->value);
    MemFree(e);
    return true;
}

void CDS_Map::FreeEntries() {
    for (int32_t b = m_mask; b >= 0; --b) {
        DsMapEntry* e = m_buckets[b].first;
        while (e) {
            DsMapEntry* next = e->next;
            ScriptValue_Free(&e->key);
            ScriptValue_Free(&e->value);
            MemFree(e);
            e = next;
        }
        m_buckets[b].first = m_buckets[b].last = nullptr;
    }
    m_count = 0;
    MemFree(m_index);
    m_index = nullptr;
    m_indexMask = 0;
    m_indexUsed = 0;
}

void CDS_Map::Clear() {
    DsMutexScope lock;
    // A map nested in itself (directly or through others) is met again
    // while it is being cleared: that meeting is skipped.
    if (m_clearing) return;
    m_clearing = true;
    for (DsMapEntry* e = Next(nullptr); e; e = Next(e)) {
        uint32_t kind = DsKindWord(&e->value);
        if ((kind & 0xFFFF) == 0 && (kind & DS_MARKS)) {
            int32_t id = Real_TruncateInt32(e->value.real);
            if (kind & DS_MARK_MAP) DsMap_DestroyNested(id);
            else DsList_DestroyNested(id);
        }
        e->value.kind = static_cast<ValueKind>(kind & ~DS_MARKS);
    }
    FreeEntries();
    m_clearing = false;
}

DsMapEntry* CDS_Map::Next(const DsMapEntry* entry) const {
    if (entry && entry->next) return entry->next;
    int32_t b = entry ? int32_t(entry->hash & uint32_t(m_mask)) + 1 : 0;
    for (; b <= m_mask; ++b)
        if (m_buckets[b].first) return m_buckets[b].first;
    return nullptr;
}

DsMapEntry* CDS_Map::FindFirst() const { return Next(nullptr); }

DsMapEntry* CDS_Map::FindLast() const {
    for (int32_t b = m_mask; b >= 0; --b)
        if (m_buckets[b].last) return m_buckets[b].last;
    return nullptr;
}

DsMapEntry* CDS_Map::FindNext(const ScriptValue* key) const {
    for (DsMapEntry* e = Next(nullptr); e; e = Next(e))
        if (Ds_Compare(&e->key, key) == 0) return Next(e);
    return nullptr;
}

DsMapEntry* CDS_Map::FindPrevious(const ScriptValue* key) const {
    DsMapEntry* previous = nullptr;
    for (DsMapEntry* e = Next(nullptr); e; e = Next(e)) {
        if (Ds_Compare(&e->key, key) == 0) return previous;
        previous = e;
    }
    return nullptr;
}

void CDS_Map::CopyFrom(const CDS_Map* source) {
    // Copying a map onto itself empties it, as it always has.
    FreeEntries();
    if (source == this) return;
    for (DsMapEntry* e = source->Next(nullptr); e; e = source->Next(e)) Insert(e->hash, &e->key, &e->value);
}

bool CDS_Map::AddNamed(const char* key, double real, const char* text) {
    ScriptValue k, v;
    ScriptValue_InitUndefined(&k);
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&k, key);
    if (text) ScriptValue_SetString(&v, text);
    else ScriptValue_SetReal(&v, real);
    bool added = Add(&k, &v);
    ScriptValue_Free(&k);
    ScriptValue_Free(&v);
    return added;
}

char* CDS_Map::WriteText() const {
    CStream stream(0);
    stream.WriteU32(402);
    stream.WriteU32(uint32_t(m_count));
    for (DsMapEntry* e = Next(nullptr); e; e = Next(e)) {
        DS_WriteValue(&stream, &e->key);
        DS_WriteValue(&stream, &e->value);
    }
    return stream.ToHexText();
}

DsReadResult CDS_Map::ReadText(const char* text, bool) {
    // The map is emptied whatever the text turns out to be.
    Clear();
    if (!text || strlen(text) < 2) return DsReadResult::Refused;

    if (text[1] == ':') {
        // The older colon form: entries "d:key:value" separated by ",";
        // bit 0 of the digit d marks a string key, bit 1 a string value.
        // Entries go straight into the table, repeats included.
        std::size_t pos = 0;
        while (text[pos]) {
            int digit = text[pos] - '0';
            pos++;
            if (!text[pos]) break;
            pos++;   // the ":"
            ScriptValue key, value;
            pos = ReadColonPart(text, pos, digit & 1, &key);
            if (text[pos]) pos++;   // the ":"
            pos = ReadColonPart(text, pos, digit & 2, &value);
            Insert(DsMap_KeyHash(&key), &key, &value);
            ScriptValue_Free(&key);
            ScriptValue_Free(&value);
            if (!text[pos]) break;
            pos++;   // the ","
        }
        return DsReadResult::Taken;
    }

    CStream stream(0);
    DsLayout layout;
    if (!DsText_Open(text, stream, 401, 402, false, &layout)) return DsReadResult::Refused;
    uint32_t count = uint32_t(stream.ReadInt32());
    if (!DsText_Fits(stream, uint64_t(count) * 2, 4)) return DsReadResult::Corrupt;
    for (uint32_t i = 0; i < count; ++i) {
        ScriptValue key, value;
        ScriptValue_InitUndefined(&key);
        ScriptValue_InitUndefined(&value);
        bool ok = DS_ReadValue(&key, &stream, DsLayout::Current) && DS_ReadValue(&value, &stream, DsLayout::Current);
        if (ok) Add(&key, &value);
        ScriptValue_Free(&key);
        ScriptValue_Free(&value);
        if (!ok) {
            Clear();
            return DsReadResult::Corrupt;
        }
    }
    return DsReadResult::Taken;
}

void CDS_Map::MarkObjects(DsValueVisitor visit, void* context) {
    for (DsMapEntry* e = Next(nullptr); e; e = Next(e)) {
        visit(&e->key, context);
        visit(&e->value, context);
    }
}
