/*
 * Resolves a grid row to its first cell, testing column 0 to establish that the row exists.
 */
#include "Code/KslGridRow.h"

#include "Support/DS_Registry.h"

namespace ksl {

ScriptValue* Ds_GridRow(double grid, double y, int32_t* width) {
    CDS_Grid* g = g_DsGrids.Get(Int(grid));
    const int32_t row = Int(y);
    if (!g || !g->Contains(0, row)) {
        *width = 0;
        return nullptr;
    }
    *width = g->m_width;
    return g->Cell(0, row);
}

}  // namespace ksl
