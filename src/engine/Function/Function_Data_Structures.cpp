// ds_exists, ds_set_precision and the registration of every ds_* built-in.
#include "Function/Function_Data_Structures.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Code/ErrorReport.h"
#include "Function/DS_Builtins.h"
#include "Platform/Crc32.h"
#include "Support/CsvLoad.h"

namespace {

// Ties the data structure families together: it registers their built-ins, answers whether an id
// is live, and turns text buffers and corrupt input into script results and reports. It also lends
// grids to the CSV loader through a table of callbacks, of which this one fills a cell.
// DS_RegisterFunctions sets that table, so it must run before a CSV load can build a grid.
bool CsvSetString(int32_t grid, int32_t column, int32_t row, const char* text) {
    CDS_Grid* g = g_DsGrids.Get(grid);
    // A cell outside the grid is refused with false before Cell is asked for it.
    if (!g || !g->Contains(column, row)) return false;
    ScriptValue_SetString(g->Cell(column, row), text);
    return true;
}

void CsvDestroy(int32_t grid) { g_DsGrids.Free(grid); }

DS_BUILTIN(F_DsSetPrecision) { Compare_SetEpsilon(Arg_GetReal(args, 0)); }

DS_BUILTIN(F_DsExists) {
    DsMutexScope lock;
    ScriptValue_SetReal(result, 1);
    int32_t id = Arg_GetInt32(args, 0);
    int32_t kind = Arg_GetInt32(args, 1);
    bool exists = false;
    switch (kind) {
    case ds_type_map: exists = g_DsMaps.Get(id) != nullptr; break;
    case ds_type_list: exists = g_DsLists.Get(id) != nullptr; break;
    case ds_type_stack: exists = g_DsStacks.Get(id) != nullptr; break;
    case ds_type_queue: exists = g_DsQueues.Get(id) != nullptr; break;
    case ds_type_grid: exists = g_DsGrids.Get(id) != nullptr; break;
    case ds_type_priority: exists = g_DsPriorities.Get(id) != nullptr; break;
    // An unknown type leaves exists false, so the answer is 0 and no error is raised.
    default: break;
    }
    if (!exists) ScriptValue_SetReal(result, 0);
}

} // namespace

void Ds_ReportCorrupt(const char* builtin) {
    char text[160];
    snprintf(text, sizeof text, "%s: the data structure text is corrupt", builtin);
    Error_ReportRuntime(text, false);
}

void Ds_SetTextResult(ScriptValue* result, char* text) {
    // The buffer is freed right after this, so the result must hold its own copy by then. A null
    // text becomes an empty string.
    ScriptValue_SetString(result, text ? text : "");
    MemFree(text);
}

void DS_RegisterFunctions() {
    g_CsvGridServices.create = DsGrid_Create;
    g_CsvGridServices.setString = CsvSetString;
    g_CsvGridServices.destroy = CsvDestroy;

    Builtin_Register("ds_set_precision", F_DsSetPrecision, 1, 1);
    Builtin_Register("ds_exists", F_DsExists, 2, 1);
    DS_RegisterStackFunctions();
    DS_RegisterQueueFunctions();
    DS_RegisterListFunctions();
    DS_RegisterMapFunctions();
    DS_RegisterPriorityFunctions();
    DS_RegisterGridFunctions();
}
