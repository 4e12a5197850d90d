#include "Code/Ksl.h"

#include <cmath>

#include "Function/Function_Data_Structures.h"

namespace ksl {

double Mod(double a, double b) { return std::fmod(a, b); }

Value CallArgs(const CompiledNameCell& fn, CInstance* self, CInstance* other, int argc, ScriptValue** args) {
    Value result;
    Builtin_CallById(self, other, &result.v, argc, fn.id, args, fn.name);
    return result;
}

DsLock::DsLock() { DsMutex_Lock(); }
DsLock::~DsLock() { DsMutex_Unlock(); }

const ScriptValue* Ds_MapFind(double map, double key) {
    DsMutexScope lock;
    const CDS_Map* m = g_DsMaps.Get(Int(map));
    if (!m) return nullptr;
    ScriptValue k;
    ScriptValue_InitReal(&k, key);
    const DsMapEntry* entry = m->Find(&k);
    return entry ? &entry->value : nullptr;
}

const ScriptValue* Ds_GridCell(double grid, double x, double y) {
    DsMutexScope lock;
    CDS_Grid* g = g_DsGrids.Get(Int(grid));
    int32_t cx = Int(x), cy = Int(y);
    return g && g->Contains(cx, cy) ? g->Cell(cx, cy) : nullptr;
}

const ScriptValue* Arg(int argc, ScriptValue** args, int i) {
    static const ScriptValue undefined = {{0}, 0, ValueKind::Undefined};
    return i < argc && args && args[i] ? args[i] : &undefined;
}

}  // namespace ksl
