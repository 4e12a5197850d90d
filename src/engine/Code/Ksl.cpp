/*
 * Gives game code direct access to maps, grids and lists without going through a built-in call.
 * The find and cell functions turn a script's real id into a structure under the shared mutex and
 * return a pointer to the stored value itself, not a copy, so it is good only while that element
 * stays in place. A thread that already holds a DsLock skips the locking in these calls.
 */
#include "Code/Ksl.h"

#include <climits>
#include <cmath>

#include "Support/DS_Registry.h"

namespace ksl {

namespace {

// How many DsLocks this thread holds: under one, the reads below need not
// take the lock again.
thread_local int t_dsLocks = 0;

class ReadLock {
public:
    ReadLock() : taken_(t_dsLocks == 0) {
        if (taken_) DsMutex_Lock();
    }
    ~ReadLock() {
        if (taken_) DsMutex_Unlock();
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    // Remembered from construction, so that the destructor unlocks exactly when this object
    // locked.
    bool taken_;
};

const ScriptValue* FindIn(const CDS_Map* map, const ScriptValue* key) {
    if (!map) return nullptr;
    const DsMapEntry* entry = map->Find(key);
    return entry ? &entry->value : nullptr;
}

ScriptValue* CellOf(double grid, double x, double y) {
    // A missing grid and a cell outside it both end as null.
    CDS_Grid* g = g_DsGrids.Get(Int(grid));
    int32_t cx = Int(x), cy = Int(y);
    return g && g->Contains(cx, cy) ? g->Cell(cx, cy) : nullptr;
}

}  // namespace

DsLock::DsLock() {
    DsMutex_Lock();
    ++t_dsLocks;
}

DsLock::~DsLock() {
    --t_dsLocks;
    DsMutex_Unlock();
}

// Takes no lock and looks the id up just once: the map must outlive the view.
DsMapView::DsMapView(double map) : map_(g_DsMaps.Get(Int(map))) {}

const ScriptValue* DsMapView::Find(double key) const {
    ScriptValue k;
    ScriptValue_InitReal(&k, key);
    return FindIn(map_, &k);
}

const ScriptValue* Ds_MapFind(double map, double key) {
    ReadLock lock;
    return DsMapView(map).Find(key);
}

const ScriptValue* Ds_MapFind(double map, const Value& key) {
    ReadLock lock;
    return FindIn(g_DsMaps.Get(Int(map)), &key.v);
}

const ScriptValue* Ds_GridCell(double grid, double x, double y) {
    ReadLock lock;
    return CellOf(grid, x, y);
}

const ScriptValue* Ds_ListValue(double list, double index) {
    ReadLock lock;
    CDS_List* l = g_DsLists.Get(Int(list));
    return l ? l->GetValue(Int(index)) : nullptr;
}

bool Ds_GridSetReal(double grid, double x, double y, double value) {
    // Serves for writing too, since it holds the same mutex as every other access here.
    ReadLock lock;
    ScriptValue* cell = CellOf(grid, x, y);
    if (!cell) return false;
    ScriptValue_SetReal(cell, value);
    return true;
}

double Ds_GridCreate(double width, double height) {
    // NaN fails this test and infinities fail the range checks, so the casts below see only whole
    // numbers that fit. A width of 2.5 gives -1.
    const bool whole = width == std::floor(width) && height == std::floor(height);
    if (!whole || width > INT32_MAX || height > INT32_MAX || width < INT32_MIN || height < INT32_MIN ||
        !DsGrid_SizeAllowed(int64_t(width), int64_t(height)))
        return -1;
    return DsGrid_Create(int32_t(width), int32_t(height));
}

double Ds_ListCreate() { return DsList_CreateEmpty(); }

const ScriptValue* Arg(int argc, ScriptValue** args, int i) {
    // Static, so the returned pointer stays valid after the call. Callers must not pass a negative
    // index, which is not checked.
    static const ScriptValue undefined = {{0}, 0, ValueKind::Undefined};
    return i < argc && args && args[i] ? args[i] : &undefined;
}

}  // namespace ksl
