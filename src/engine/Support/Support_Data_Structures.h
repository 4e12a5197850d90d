#pragma once
// The six kinds of script data structure: lists, maps, grids, stacks,
// queues and priority queues, each addressed by an id of its kind
// (Support/DS_Registry.h holds the id tables). Values are
// ScriptValue copies: strings and arrays shared by reference count.
//
// A value in a list or map may carry a nested-structure mark in the top
// bits of its kind word (bit 31 a map, bit 30 a list) on a real that is
// the nested structure's id; the holder owns that structure and destroys
// it when it is cleared or destroyed.

#include <cstdint>

#include "Code/ScriptValue.h"

class CStream;

constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

inline uint32_t DsKindWord(const ScriptValue* v) { return static_cast<uint32_t>(v->kind); }
// A copy of the value without its marks (into a released slot).
void DsValue_CopyUnmarked(ScriptValue* out, const ScriptValue* v);

// The three layouts in which the text forms store values.
enum class DsLayout { Current, Version1, Legacy };

// Writes one value's encoding: u32 kind word, then its payload.
void DS_WriteValue(CStream* stream, const ScriptValue* value);
// Releases the slot and reads one value. False when the bytes cannot be a
// value (an array count larger than the bytes left); the slot is then
// undefined.
bool DS_ReadValue(ScriptValue* slot, CStream* stream, DsLayout layout);

// Outcome of reading a text form.
enum class DsReadResult {
    Taken,     // the structure now holds what the text holds
    Refused,   // not this kind's text (or no text): unchanged
    Corrupt,   // counts that the bytes cannot hold: the structure is emptied
};

// Visits a structure's values for the garbage collector.
using DsValueVisitor = void (*)(ScriptValue* value, void* context);

// ---- Lists ------------------------------------------------------------------------

// Largest list a set may extend to, in entries; a position past it is refused.
constexpr int32_t DS_LIST_MAX_COUNT = int32_t(1) << 26;

class CDS_List {
public:
    CDS_List();
    virtual ~CDS_List();   // clears (destroying nested structures) and frees

    void Add(const ScriptValue* value);
    ScriptValue* GetValue(int32_t position);   // null outside 0..count-1
    int32_t GetCount() const { return m_count; }
    bool Insert(int32_t position, const ScriptValue* value);
    bool Replace(int32_t position, const ScriptValue* value);
    bool Delete(int32_t position);
    int32_t FindIndex(const ScriptValue* value) const;
    // Marks the entry; false outside the list.
    bool Mark(int32_t position, uint32_t mark);
    void Sort(bool ascending);
    void Shuffle();
    // Sets the entry at position, extending the list; `previous` (optional)
    // receives what the slot held, marks included. False, with nothing
    // changed, for a negative position or one at DS_LIST_MAX_COUNT or past it.
    bool Set(int32_t position, const ScriptValue* value, ScriptValue* previous);
    void CopyFrom(const CDS_List* source);
    // Releases every entry, destroying the structures marked entries name.
    void Clear();
    char* WriteText() const;
    DsReadResult ReadText(const char* text, bool legacy);
    void MarkObjects(DsValueVisitor visit, void* context);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_values = nullptr;
    bool m_clearing = false;   // breaks cycles of nested structures
};

// ---- Stacks and queues ------------------------------------------------------------

class CDS_Stack {
public:
    CDS_Stack();
    virtual ~CDS_Stack();

    void Push(const ScriptValue* value);
    void Pop(ScriptValue* result);   // undefined when empty
    void Top(ScriptValue* result);
    void Clear();
    void CopyFrom(const CDS_Stack* source);
    char* WriteText() const;
    DsReadResult ReadText(const char* text, bool legacy);
    void MarkObjects(DsValueVisitor visit, void* context);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_values = nullptr;
};

class CDS_Queue {
public:
    CDS_Queue();
    virtual ~CDS_Queue();

    void Enqueue(const ScriptValue* value);
    void Dequeue(ScriptValue* result);   // undefined when empty
    void Head(ScriptValue* result);
    void Tail(ScriptValue* result);
    int32_t Size() const { return m_end - m_head; }
    void Clear();
    void CopyFrom(const CDS_Queue* source);
    char* WriteText() const;
    DsReadResult ReadText(const char* text, bool legacy);
    void MarkObjects(DsValueVisitor visit, void* context);

    int32_t m_end = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_values = nullptr;
};

// ---- Priority queues ----------------------------------------------------------------

class CDS_Priority {
public:
    CDS_Priority();
    virtual ~CDS_Priority();

    void Add(const ScriptValue* value, const ScriptValue* priority);
    void ChangePriority(const ScriptValue* value, const ScriptValue* priority);
    void FindPriority(const ScriptValue* value, ScriptValue* result);
    void DeleteValue(const ScriptValue* value);
    void DeleteMin(ScriptValue* result);
    void DeleteMax(ScriptValue* result);
    void FindMin(ScriptValue* result);
    void FindMax(ScriptValue* result);
    void Clear();
    void CopyFrom(const CDS_Priority* source);
    char* WriteText() const;
    DsReadResult ReadText(const char* text, bool legacy);
    void MarkObjects(DsValueVisitor visit, void* context);

    int32_t m_count = 0;
    int32_t m_valueCapacity = 0;
    ScriptValue* m_values = nullptr;
    int32_t m_priorityCapacity = 0;
    ScriptValue* m_priorities = nullptr;

private:
    int32_t FindValue(const ScriptValue* value) const;
    int32_t FindBest(int direction) const;
    void DeleteBest(int direction, ScriptValue* result);
};

// ---- Maps ---------------------------------------------------------------------------

struct DsMapEntry {
    DsMapEntry* prev;   // older in the bucket
    DsMapEntry* next;   // newer in the bucket
    DsMapEntry* sameHashNext;   // newer entry with the same hash (look-up index)
    uint32_t hash;
    ScriptValue key;
    ScriptValue value;
};

struct DsMapBucket {
    DsMapEntry* first;   // oldest
    DsMapEntry* last;    // newest
};

// One slot of a map's look-up index: the hash sits beside the entry so a
// probe compares hashes without touching entries.
struct DsMapIndexSlot {
    DsMapEntry* entry;   // the oldest entry of this hash; null when empty
    uint32_t hash;
};

constexpr int32_t DS_MAP_DEFAULT_BUCKETS = 256;

// The key hash: CRC-32 of a string's text, of a real's 8 bytes, of the
// payload of reference kinds, of the real value of the integer kinds.
uint32_t DsMap_KeyHash(const ScriptValue* key);

// A chained hash table with a fixed bucket count; iteration runs through
// the buckets from 0 upward, each from its oldest entry to its newest.
class CDS_Map {
public:
    // A bucket count below 1 uses the default.
    explicit CDS_Map(int32_t buckets = DS_MAP_DEFAULT_BUCKETS);
    ~CDS_Map();   // Clear, then frees the buckets
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    DsMapEntry* Find(const ScriptValue* key) const;
    bool Exists(const ScriptValue* key) const { return Find(key) != nullptr; }
    bool Add(const ScriptValue* key, const ScriptValue* value);
    void Set(const ScriptValue* key, const ScriptValue* value, ScriptValue* previous);
    bool Replace(const ScriptValue* key, const ScriptValue* value);
    // Removes the entry of that key (compared as a key, not by hash alone).
    bool Delete(const ScriptValue* key);
    // Removes every entry and destroys the structures its marked values name.
    void Clear();
    int32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    DsMapEntry* FindFirst() const;
    DsMapEntry* FindLast() const;
    DsMapEntry* FindNext(const ScriptValue* key) const;
    DsMapEntry* FindPrevious(const ScriptValue* key) const;
    // The entry after `entry` in iteration order (the first for null).
    DsMapEntry* Next(const DsMapEntry* entry) const;
    void CopyFrom(const CDS_Map* source);
    // Adds a string key with the text as a string value when given, else the real.
    bool AddNamed(const char* key, double real, const char* text);
    char* WriteText() const;
    DsReadResult ReadText(const char* text, bool legacy);
    void MarkObjects(DsValueVisitor visit, void* context);
    int32_t GetBucketCount() const { return m_mask + 1; }

    bool m_clearing = false;   // breaks cycles of nested structures

private:
    DsMapEntry* Find(const ScriptValue* key, uint32_t hash) const;
    void Insert(uint32_t hash, const ScriptValue* key, const ScriptValue* value);
    void Unlink(DsMapEntry* entry);
    void FreeEntries();
    // The look-up index: an open-addressed table from a hash to the oldest
    // entry of that hash. The buckets alone decide the iteration order and
    // never grow; the index lets a look-up in a big map skip the walk of a
    // long bucket chain.
    uint32_t IndexSlot(uint32_t hash) const;
    void IndexAdd(DsMapEntry* entry);
    void IndexRemove(DsMapEntry* entry);
    void IndexBuild(uint32_t capacity);

    DsMapBucket* m_buckets;
    int32_t m_mask;
    int32_t m_count = 0;
    DsMapIndexSlot* m_index = nullptr;
    uint32_t m_indexMask = 0;
    int32_t m_indexUsed = 0;
};

// ---- Grids --------------------------------------------------------------------------

enum DsGridOp { DS_GRID_SET = 1, DS_GRID_ADD = 2, DS_GRID_MULTIPLY = 3 };

// Set, add or multiply one cell; see the .cpp for the mixed-kind rules.
void DsGrid_ApplyOp(int op, ScriptValue* cell, ScriptValue* value);

// Largest grid in cells; bigger requests are refused.
constexpr int64_t DS_GRID_MAX_CELLS = int64_t(1) << 26;

// The sides ds_grid_create accepts.
inline bool DsGrid_SizeAllowed(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width * height <= DS_GRID_MAX_CELLS;
}

class CDS_Grid {
public:
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    // Releases every cell, then makes width x height cells of real 0.
    void SetSize(int32_t width, int32_t height);
    void Resize(int32_t width, int32_t height);
    void Clear() { SetSize(0, 0); }
    void CopyFrom(const CDS_Grid* source);
    bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    ScriptValue* Cell(int32_t x, int32_t y) { return &m_cells[int64_t(x) + int64_t(y) * m_width]; }
    const ScriptValue* Cell(int32_t x, int32_t y) const { return &m_cells[int64_t(x) + int64_t(y) * m_width]; }
    void SetCell(int32_t x, int32_t y, const ScriptValue* value);
    void SetAll(const ScriptValue* value);
    void RegionOp(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* value);
    void DiskOp(int op, double xm, double ym, double r, ScriptValue* value);
    void GridRegionOp(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t xpos, int32_t ypos);
    void GetSum(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetMean(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // `warnName` names the built-in in the mixed-kind warning (null: none).
    void GetMax(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName);
    void GetMin(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName);
    void GetDiskSum(ScriptValue* out, double xm, double ym, double r);
    void GetDiskMean(ScriptValue* out, double xm, double ym, double r);
    void GetDiskMax(ScriptValue* out, double xm, double ym, double r, const char* warnName);
    void GetDiskMin(ScriptValue* out, double xm, double ym, double r, const char* warnName);
    // The first matching cell in visiting order; false when none.
    bool FindValue(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue* value, int32_t* x, int32_t* y);
    bool FindValueDisk(double xm, double ym, double r, const ScriptValue* value, int32_t* x, int32_t* y);
    // Reorders whole rows by one column; direction +1 or -1.
    void Sort(int32_t column, int direction);
    void Shuffle();
    char* WriteText() const;
    DsReadResult ReadText(const char* text, bool legacy);
    void MarkObjects(DsValueVisitor visit, void* context);

    ScriptValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
