// The grid built-ins and the grid accessor of compiled code.
#include "Function/Function_Args.h"
#include "Function/DS_Builtins.h"

#include "Code/Console.h"
#include "Code/ErrorReport.h"

// Exposes the grids of g_DsGrids to scripts by id, and to compiled code through DsGrid_GetCell and
// DsGrid_SetCell. A built-in turns its first argument into a grid, reads the remaining arguments
// by position and leaves the work to CDS_Grid. This flag is the state they share: it chooses
// between the reporting and the silent form of ds_grid_get and ds_grid_set, and decides whether
// the compiled-code accessors print. Change it through DsGrid_SelectAccessors, because a plain
// assignment would leave the registered pair as it was.
bool g_DsGridErrorChecks = true;

namespace {

// Null when argument 0 names no grid; callers test for that before they touch the result or the
// cells.
CDS_Grid* ArgGrid(ScriptValue* args) { return Ds_ArgStructure(g_DsGrids, args, 0); }

// Only prints, so the caller has to leave by itself. Writing to [5,2] in grid 0 of 4 by 3 gives
// "index out of bounds writing [5,2] - size is [4,3]".
void OutOfBounds(const char* action, int32_t id, int32_t x, int32_t y, const CDS_Grid* g) {
    g_OutputConsole.Output("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", id, action, x, y,
                           g->m_width, g->m_height);
}

// The cell argument (id, x, y) of a writing built-in, or null after the
// out-of-bounds line.
ScriptValue* WritableCell(ScriptValue* args) {
    CDS_Grid* g = ArgGrid(args);
    if (!g) return nullptr;
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (!g->Contains(x, y)) {
        OutOfBounds("writing", Arg_GetInt32(args, 0), x, y, g);
        return nullptr;
    }
    // This is the grid's own cell, not a copy: what callers assign through the pointer changes the
    // grid.
    return g->Cell(x, y);
}

DS_BUILTIN(F_GridCreate) {
    int32_t w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
    // The size is tested before anything is created, so a refused call leaves no grid behind and
    // answers -1 in place of an id.
    if (!DsGrid_SizeAllowed(w, h)) {
        Error_ReportRuntime("ds_grid_create: Invalid grid size", false);
        ScriptValue_SetReal(result, -1);
        return;
    }
    ScriptValue_SetReal(result, DsGrid_Create(w, h));
}

DS_BUILTIN(F_GridDestroy) {
    Ds_Destroy(g_DsGrids, args);
}

DS_BUILTIN(F_GridCopy) {
    Ds_Copy(g_DsGrids, args);
}

DS_BUILTIN(F_GridResize) {
    CDS_Grid* g = ArgGrid(args);
    if (!g) return;
    int32_t w = Arg_GetInt32(args, 1), h = Arg_GetInt32(args, 2);
    // This has to come before the cell count: -2 by -3 multiplies to 6 and would pass the limit
    // below.
    if (w <= 0 || h <= 0) {
        Error_ReportRuntime("Error: Can not resize a grid with a dimension of <=0\n", true);
        return;
    }
    // One side is widened first so that the product cannot overflow. 65536 by 65536 is 4294967296,
    // which does not fit in 32 bits.
    if (int64_t(w) * h > DS_GRID_MAX_CELLS) {
        Error_ReportRuntime("ds_grid_resize: Invalid grid size", false);
        return;
    }
    g->Resize(w, h);
}

DS_BUILTIN(F_GridWidth) {
    // Set ahead of the lookup, so a bad id answers 0.
    ScriptValue_SetReal(result, 0);
    if (CDS_Grid* g = ArgGrid(args)) ScriptValue_SetReal(result, g->m_width);
}

DS_BUILTIN(F_GridHeight) {
    ScriptValue_SetReal(result, 0);
    if (CDS_Grid* g = ArgGrid(args)) ScriptValue_SetReal(result, g->m_height);
}

DS_BUILTIN(F_GridClear) {
    if (CDS_Grid* g = ArgGrid(args)) g->SetAll(&args[1]);
}

DS_BUILTIN(F_GridSet) {
    // Arguments 0 to 2 are the id, x and y, which puts the value at 3 in the single-cell writers.
    if (ScriptValue* cell = WritableCell(args)) ScriptValue_Assign(cell, &args[3]);
}

DS_BUILTIN(F_GridGet) {
    CDS_Grid* g = ArgGrid(args);
    if (!g) return;
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    // The result is not written on this path; it keeps whatever it held on entry.
    if (!g->Contains(x, y)) return OutOfBounds("reading", Arg_GetInt32(args, 0), x, y, g);
    ScriptValue_Assign(result, g->Cell(x, y));
}

// Release mode: no messages, but never a cell outside the grid.
DS_BUILTIN(F_GridSetUnchecked) {
    // Looks in the table directly instead of through ArgGrid, and tests for null together with the
    // bounds below.
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g && g->Contains(x, y)) ScriptValue_Assign(g->Cell(x, y), &args[3]);
}

DS_BUILTIN(F_GridGetUnchecked) {
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g && g->Contains(x, y)) ScriptValue_Assign(result, g->Cell(x, y));
}

// Writes first and then copies the cell, so the result is the new value: a cell of 3 set to 8
// answers 8.
DS_BUILTIN(F_GridSetPre) {
    if (ScriptValue* cell = WritableCell(args)) {
        ScriptValue_Assign(cell, &args[3]);
        ScriptValue_Assign(result, cell);
    }
}

DS_BUILTIN(F_GridSetPost) {
    if (ScriptValue* cell = WritableCell(args)) {
        // The old value must be copied out before the next line overwrites it. A cell of 3 set to
        // 8 answers 3; with the two lines swapped it would answer 8.
        ScriptValue_Assign(result, cell);
        ScriptValue_Assign(cell, &args[3]);
    }
}

DS_BUILTIN(F_GridAdd) {
    // Uses the same operation codes as the region and disk forms, here on one cell.
    if (ScriptValue* cell = WritableCell(args)) DsGrid_ApplyOp(DS_GRID_ADD, cell, &args[3]);
}

DS_BUILTIN(F_GridMultiply) {
    if (ScriptValue* cell = WritableCell(args)) DsGrid_ApplyOp(DS_GRID_MULTIPLY, cell, &args[3]);
}

// Shared by the three rectangle writers, which differ only in the operation. The corners are
// passed on as given, and the value follows them at argument 5.
void ApplyToRegion(ScriptValue* args, int op) {
    if (CDS_Grid* g = ArgGrid(args))
        g->RegionOp(op, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                    &args[5]);
}

DS_BUILTIN(F_GridSetRegion) { ApplyToRegion(args, DS_GRID_SET); }
DS_BUILTIN(F_GridAddRegion) { ApplyToRegion(args, DS_GRID_ADD); }
DS_BUILTIN(F_GridMultiplyRegion) { ApplyToRegion(args, DS_GRID_MULTIPLY); }

// The centre and radius are read as reals, so a disk may lie between cells; a rectangle takes
// integers. With three numbers instead of four, the value moves to argument 4.
void Disk(ScriptValue* args, int op) {
    if (CDS_Grid* g = ArgGrid(args))
        g->DiskOp(op, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4]);
}

DS_BUILTIN(F_GridSetDisk) { Disk(args, DS_GRID_SET); }
DS_BUILTIN(F_GridAddDisk) { Disk(args, DS_GRID_ADD); }
DS_BUILTIN(F_GridMultiplyDisk) { Disk(args, DS_GRID_MULTIPLY); }

// Both grids must be found before anything is written. Argument 0 is the grid that changes and
// argument 1 the one read from. The two ids may be equal, in which case GridRegionOp receives the
// same grid as target and source.
void GridRegion(ScriptValue* args, int op) {
    CDS_Grid* dest = ArgGrid(args);
    if (!dest) return;
    CDS_Grid* src = Ds_ArgStructure(g_DsGrids, args, 1);
    if (!src) return;
    dest->GridRegionOp(op, src, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                       Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

DS_BUILTIN(F_GridSetGridRegion) { GridRegion(args, DS_GRID_SET); }
DS_BUILTIN(F_GridAddGridRegion) { GridRegion(args, DS_GRID_ADD); }
DS_BUILTIN(F_GridMultiplyGridRegion) { GridRegion(args, DS_GRID_MULTIPLY); }

// The rectangle arguments 1 to 4 of the aggregate and search built-ins.
struct Rect {
    int32_t x1, y1, x2, y2;
};
Rect ArgRect(ScriptValue* args) {
    return {Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4)};
}

// Gives the maximum and minimum calls a name to report under, or null when checks are off. The
// flag is read at each call, so a switch takes effect here without registering anything again.
const char* Warn(const char* name) { return g_DsGridErrorChecks ? name : nullptr; }

DS_BUILTIN(F_GridGetSum) {
    if (CDS_Grid* g = ArgGrid(args)) {
        Rect r = ArgRect(args);
        g->GetSum(result, r.x1, r.y1, r.x2, r.y2);
    }
}

DS_BUILTIN(F_GridGetMean) {
    if (CDS_Grid* g = ArgGrid(args)) {
        Rect r = ArgRect(args);
        g->GetMean(result, r.x1, r.y1, r.x2, r.y2);
    }
}

DS_BUILTIN(F_GridGetMax) {
    if (CDS_Grid* g = ArgGrid(args)) {
        Rect r = ArgRect(args);
        g->GetMax(result, r.x1, r.y1, r.x2, r.y2, Warn("ds_grid_get_max"));
    }
}

DS_BUILTIN(F_GridGetMin) {
    if (CDS_Grid* g = ArgGrid(args)) {
        Rect r = ArgRect(args);
        g->GetMin(result, r.x1, r.y1, r.x2, r.y2, Warn("ds_grid_get_min"));
    }
}

DS_BUILTIN(F_GridGetDiskSum) {
    if (CDS_Grid* g = ArgGrid(args)) g->GetDiskSum(result, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}

DS_BUILTIN(F_GridGetDiskMean) {
    if (CDS_Grid* g = ArgGrid(args)) g->GetDiskMean(result, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}

DS_BUILTIN(F_GridGetDiskMax) {
    if (CDS_Grid* g = ArgGrid(args))
        g->GetDiskMax(result, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), Warn("ds_grid_get_max"));
}

DS_BUILTIN(F_GridGetDiskMin) {
    if (CDS_Grid* g = ArgGrid(args))
        g->GetDiskMin(result, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3),
                      Warn("ds_grid_get_disk_min"));
}

// What a search answers: 0 exists, 1 column, 2 row.
void SearchResult(ScriptValue* result, int what, bool found, int32_t x, int32_t y) {
    // A value found at (3,5) answers 1, 3 or 5 for what = 0, 1 or 2. When nothing is found the
    // answers are 0, -1 and -1, so a column or row of 0 remains a real hit.
    if (what == 0) ScriptValue_SetReal(result, found);
    else ScriptValue_SetReal(result, found ? (what == 1 ? x : y) : -1);
}

// Does one search for all three questions and lets SearchResult pick the part asked for. A script
// that wants both x and y therefore searches twice. A bad id leaves the result untouched.
void SearchRect(ScriptValue* result, ScriptValue* args, int what) {
    CDS_Grid* g = ArgGrid(args);
    if (!g) return;
    Rect r = ArgRect(args);
    int32_t x = -1, y = -1;
    // The value sought comes after the four corners, at argument 5.
    bool found = g->FindValue(r.x1, r.y1, r.x2, r.y2, &args[5], &x, &y);
    SearchResult(result, what, found, x, y);
}

void SearchDisk(ScriptValue* result, ScriptValue* args, int what) {
    CDS_Grid* g = ArgGrid(args);
    if (!g) return;
    int32_t x = -1, y = -1;
    // The disk takes only three numbers, so the value sought is at argument 4.
    bool found = g->FindValueDisk(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4], &x, &y);
    SearchResult(result, what, found, x, y);
}

DS_BUILTIN(F_GridValueExists) { SearchRect(result, args, 0); }
DS_BUILTIN(F_GridValueX) { SearchRect(result, args, 1); }
DS_BUILTIN(F_GridValueY) { SearchRect(result, args, 2); }
DS_BUILTIN(F_GridValueDiskExists) { SearchDisk(result, args, 0); }
DS_BUILTIN(F_GridValueDiskX) { SearchDisk(result, args, 1); }
DS_BUILTIN(F_GridValueDiskY) { SearchDisk(result, args, 2); }

DS_BUILTIN(F_GridShuffle) {
    if (CDS_Grid* g = ArgGrid(args)) g->Shuffle();
}

DS_BUILTIN(F_GridWrite) {
    if (CDS_Grid* g = ArgGrid(args)) Ds_SetTextResult(result, g->WriteText());
}

DS_BUILTIN(F_GridRead) {
    Ds_Read(g_DsGrids, argc, args, "ds_grid_read");
}

DS_BUILTIN(F_GridSort) {
    // The script's flag becomes a direction: true gives 1, false gives -1.
    if (CDS_Grid* g = ArgGrid(args)) g->Sort(Arg_GetInt32(args, 1), Arg_GetBool(args, 2) ? 1 : -1);
}

// The one placeholder for all missing cells. It is static because DsGrid_GetCell returns its
// address.
ScriptValue s_noCell = {{0}, 0, ValueKind::Undefined};

} // namespace

// Only get and set have a second version to swap in. Registration reads the same flag, so
// registering after this call also picks the matching pair.
void DsGrid_SelectAccessors(bool checksOn) {
    g_DsGridErrorChecks = checksOn;
    Builtin_Replace("ds_grid_set", checksOn ? F_GridSet : F_GridSetUnchecked);
    Builtin_Replace("ds_grid_get", checksOn ? F_GridGet : F_GridGetUnchecked);
}

// Does not return null. The pointer is either a live cell or the shared placeholder, which is
// reset at the start of each call in case an earlier caller wrote to it. Copy the value before
// calling again.
ScriptValue* DsGrid_GetCell(int32_t id, int32_t x, int32_t y) {
    // The caller copies what it is given: a missing cell is an undefined value.
    ScriptValue_InitUndefined(&s_noCell);
    CDS_Grid* g = g_DsGrids.Get(id);
    if (!g) {
        if (g_DsGridErrorChecks) Ds_ReportBadId();
        return &s_noCell;
    }
    if (g->Contains(x, y)) return g->Cell(x, y);
    if (!g_DsGridErrorChecks) return &s_noCell;
    OutOfBounds("reading", id, x, y, g);
    // With checks on, a read outside the grid is reported and then answered with cell (0,0), if
    // there is one. Reading [9,9] in a 4 by 4 grid thus yields the value at (0,0), while with
    // checks off it yields undefined.
    return g->Contains(0, 0) ? g->Cell(0, 0) : &s_noCell;
}

// A bad id or a cell outside the grid drops the write in both modes; the flag only decides whether
// that is reported.
void DsGrid_SetCell(int32_t id, int32_t x, int32_t y, const ScriptValue* value) {
    CDS_Grid* g = g_DsGrids.Get(id);
    if (!g) {
        if (g_DsGridErrorChecks) Ds_ReportBadId();
        return;
    }
    if (!g->Contains(x, y)) {
        if (g_DsGridErrorChecks) OutOfBounds("writing", id, x, y, g);
        return;
    }
    ScriptValue_Assign(g->Cell(x, y), value);
}

// The first number after each function is its argument count and must match the positions read
// above: ds_grid_set_region takes 6, for the id, four corners and the value.
void DS_RegisterGridFunctions() {
    Builtin_Register("ds_grid_create", F_GridCreate, 2, 1);
    Builtin_Register("ds_grid_destroy", F_GridDestroy, 1, 1);
    Builtin_Register("ds_grid_copy", F_GridCopy, 2, 1);
    Builtin_Register("ds_grid_resize", F_GridResize, 3, 1);
    Builtin_Register("ds_grid_width", F_GridWidth, 1, 1);
    Builtin_Register("ds_grid_height", F_GridHeight, 1, 1);
    Builtin_Register("ds_grid_clear", F_GridClear, 2, 1);
    // The flag is consulted once here and for ds_grid_get below; later changes go through
    // Builtin_Replace.
    Builtin_Register("ds_grid_set", g_DsGridErrorChecks ? F_GridSet : F_GridSetUnchecked, 4, 1);
    Builtin_Register("ds_grid_set_pre", F_GridSetPre, 4, 1);
    Builtin_Register("ds_grid_set_post", F_GridSetPost, 4, 1);
    Builtin_Register("ds_grid_add", F_GridAdd, 4, 1);
    Builtin_Register("ds_grid_multiply", F_GridMultiply, 4, 1);
    Builtin_Register("ds_grid_set_region", F_GridSetRegion, 6, 1);
    Builtin_Register("ds_grid_add_region", F_GridAddRegion, 6, 1);
    Builtin_Register("ds_grid_multiply_region", F_GridMultiplyRegion, 6, 1);
    Builtin_Register("ds_grid_set_disk", F_GridSetDisk, 5, 1);
    Builtin_Register("ds_grid_add_disk", F_GridAddDisk, 5, 1);
    Builtin_Register("ds_grid_multiply_disk", F_GridMultiplyDisk, 5, 1);
    Builtin_Register("ds_grid_set_grid_region", F_GridSetGridRegion, 8, 1);
    Builtin_Register("ds_grid_add_grid_region", F_GridAddGridRegion, 8, 1);
    Builtin_Register("ds_grid_multiply_grid_region", F_GridMultiplyGridRegion, 8, 1);
    Builtin_Register("ds_grid_get", g_DsGridErrorChecks ? F_GridGet : F_GridGetUnchecked, 3, 1);
    Builtin_Register("ds_grid_get_sum", F_GridGetSum, 5, 1);
    Builtin_Register("ds_grid_get_max", F_GridGetMax, 5, 1);
    Builtin_Register("ds_grid_get_min", F_GridGetMin, 5, 1);
    Builtin_Register("ds_grid_get_mean", F_GridGetMean, 5, 1);
    Builtin_Register("ds_grid_get_disk_sum", F_GridGetDiskSum, 4, 1);
    Builtin_Register("ds_grid_get_disk_max", F_GridGetDiskMax, 4, 1);
    Builtin_Register("ds_grid_get_disk_min", F_GridGetDiskMin, 4, 1);
    Builtin_Register("ds_grid_get_disk_mean", F_GridGetDiskMean, 4, 1);
    Builtin_Register("ds_grid_value_exists", F_GridValueExists, 6, 1);
    Builtin_Register("ds_grid_value_x", F_GridValueX, 6, 1);
    Builtin_Register("ds_grid_value_y", F_GridValueY, 6, 1);
    Builtin_Register("ds_grid_value_disk_exists", F_GridValueDiskExists, 5, 1);
    Builtin_Register("ds_grid_value_disk_x", F_GridValueDiskX, 5, 1);
    Builtin_Register("ds_grid_value_disk_y", F_GridValueDiskY, 5, 1);
    Builtin_Register("ds_grid_shuffle", F_GridShuffle, 1, 1);
    Builtin_Register("ds_grid_write", F_GridWrite, 1, 1);
    Builtin_Register("ds_grid_read", F_GridRead, 2, 1);
    Builtin_Register("ds_grid_sort", F_GridSort, 3, 1);
}
