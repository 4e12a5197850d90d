// Grids: two-dimensional arrays of values, cell (x, y) at x + y * width.
// Regions and disks are visited column by column: x outer, y inner.
#include <cmath>
#include <cstring>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Code/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Random.h"
#include "Support/DS_Common.h"

namespace {

struct Box {
    int32_t x1, y1, x2, y2;   // inclusive; empty when x1 > x2 or y1 > y2
};

// The corners may come in either order: at width 10, x from 12 to -3 becomes 0 to 9. A rectangle
// wholly outside turns out empty, since x from 12 to 15 becomes 12 to 9.
Box ClipRect(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Box b;
    b.x1 = std::max(std::min(x1, x2), 0);
    b.x2 = std::min(std::max(x1, x2), g.m_width - 1);
    b.y1 = std::max(std::min(y1, y2), 0);
    b.y2 = std::min(std::max(y1, y2), g.m_height - 1);
    return b;
}

// The range is settled before the cast, because converting a double that int32 can't hold is
// undefined. NaN and negatives give 0, large values give the limit. The limit is the width or
// height, one past the last cell, so a disk starting beyond the grid gets a lower bound above its
// upper one.
int32_t ClampToGrid(double d, int32_t limit) {
    if (!(d >= 0)) return d > 0 ? limit : (d != d ? 0 : std::min(0, limit));
    return d > limit ? limit : int32_t(d);
}

// The box only bounds the work; InDisk picks the cells. With xm = 2.5 and r = 1 in a wide enough
// grid it spans floor(1.5) = 1 to ceil(3.5) = 4, and only columns 2 and 3 can then pass.
Box DiskBox(const CDS_Grid& g, double xm, double ym, double r) {
    Box b;
    b.x1 = std::max(ClampToGrid(std::floor(xm - r), g.m_width), 0);
    b.x2 = std::min(ClampToGrid(std::ceil(xm + r), g.m_width), g.m_width - 1);
    b.y1 = std::max(ClampToGrid(std::floor(ym - r), g.m_height), 0);
    b.y2 = std::min(ClampToGrid(std::ceil(ym + r), g.m_height), g.m_height - 1);
    // Centres wholly left of or above the grid give an empty box.
    if (std::ceil(xm + r) < 0) b.x2 = -1;
    if (std::ceil(ym + r) < 0) b.y2 = -1;
    return b;
}

// The cell's whole-number coordinates are measured, and the rim counts as inside. Radius 1 around
// (2, 2) takes that cell and its four direct neighbours; (1, 1) is out, as 1 + 1 > 1.
bool InDisk(int32_t x, int32_t y, double xm, double ym, double r) {
    double dx = double(x) - xm, dy = double(y) - ym;
    return dx * dx + dy * dy <= r * r;
}

// Visits the cells of a clipped rectangle (disk: those inside it) in order;
// the visitor answers false to stop.
template <typename Visit>
void ForEachCell(CDS_Grid& g, const Box& b, const double* disk, Visit visit) {
    for (int32_t x = b.x1; x <= b.x2; ++x)
        for (int32_t y = b.y1; y <= b.y2; ++y) {
            if (disk && !InDisk(x, y, disk[0], disk[1], disk[2])) continue;
            // Returning ends both loops, so a stopped visit sees no later column either.
            if (!visit(x, y, g.Cell(x, y))) return;
        }
}

bool IsString(const ScriptValue* v) { return DsKindWord(v) == uint32_t(ValueKind::String); }

// With realsOnly, a cell whose kind word isn't exactly that of an unmarked real is left out of
// both the sum and the count; otherwise Arg_GetReal turns the cell into a number. The mean divides
// by the cells counted, not by the area: 2, "x" and 4 give 6 / 2 = 3. No counted cells give 0.
void Sum(CDS_Grid& g, const Box& b, const double* disk, ScriptValue* out, bool realsOnly, bool mean) {
    double sum = 0;
    int64_t n = 0;
    ForEachCell(g, b, disk, [&](int32_t, int32_t, ScriptValue* cell) {
        if (realsOnly) {
            if (DsKindWord(cell) != 0) return true;
            sum += cell->real;
        } else {
            sum += Arg_GetReal(cell, 0);
        }
        n++;
        return true;
    });
    ScriptValue_SetReal(out, mean ? (n ? sum / double(n) : 0) : sum);
}

// The first of equal cells wins. With checks on, a mix of strings and
// other kinds prints one warning.
void Extreme(CDS_Grid& g, const Box& b, const double* disk, ScriptValue* out, int direction, const char* warnName) {
    ScriptValue* best = nullptr;
    bool mixed = false;
    ForEachCell(g, b, disk, [&](int32_t, int32_t, ScriptValue* cell) {
        if (!best) {
            best = cell;
            return true;
        }
        // Until a cell of the other sort turns up, best is of the first cell's sort, so comparing
        // with best alone is sure to notice a mix.
        if (IsString(best) != IsString(cell)) mixed = true;
        int c = Ds_Compare(best, cell);
        if (direction > 0 ? c < 0 : c > 0) best = cell;
        return true;
    });
    if (mixed && warnName)
        g_OutputConsole.Output("Warning:: %s called on grid with mix of strings and numerical values\n", warnName);
    // An empty region leaves out as the caller set it.
    if (best) ScriptValue_Assign(out, best);
}

// Columns are searched from left to right, so with matches at (3, 0) and (1, 5) the answer is (1,
// 5). Without a match x and y stay unwritten, and callers must look at the result first.
bool Search(CDS_Grid& g, const Box& b, const double* disk, const ScriptValue* value, int32_t* x, int32_t* y) {
    bool found = false;
    ForEachCell(g, b, disk, [&](int32_t cx, int32_t cy, ScriptValue* cell) {
        if (Ds_Compare(cell, value) != 0) return true;
        *x = cx;
        *y = cy;
        found = true;
        return false;
    });
    return found;
}

} // namespace

// Adding joins two strings ("ab" and "c" give "abc"), adds two non-strings as reals, and for one
// of each replaces the cell with the value. Multiplying leaves the cell alone when either side is
// a string.
void DsGrid_ApplyOp(int op, ScriptValue* cell, ScriptValue* value) {
    if (op == DS_GRID_SET) {
        ScriptValue_Assign(cell, value);
        return;
    }
    bool cellString = IsString(cell), valueString = IsString(value);
    if (op == DS_GRID_ADD) {
        if (cellString && valueString) {
            // Joined in a buffer of their own size: no length limit.
            const char* a = ScriptValue_GetText(cell);
            const char* b = ScriptValue_GetText(value);
            size_t la = a ? strlen(a) : 0, lb = b ? strlen(b) : 0;
            // The extra byte is for the terminator. Nothing below writes it, so the join depends
            // on MemAlloc handing out zeroed memory.
            char* joined = static_cast<char*>(MemAlloc(la + lb + 1));
            if (la) memcpy(joined, a, la);
            if (lb) memcpy(joined + la, b, lb);
            // Both source texts must be copied before this, because a points at the cell's own
            // text.
            ScriptValue_SetString(cell, joined);
            MemFree(joined);
        } else if (cellString || valueString) {
            ScriptValue_Assign(cell, value);
        } else {
            double v = Arg_GetReal(value, 0);
            double c = Arg_GetReal(cell, 0);
            ScriptValue_SetReal(cell, c + v);
        }
        return;
    }
    if (op == DS_GRID_MULTIPLY && !cellString && !valueString) {
        double v = Arg_GetReal(value, 0);
        double c = Arg_GetReal(cell, 0);
        ScriptValue_SetReal(cell, c * v);
    }
}

CDS_Grid::CDS_Grid(int32_t width, int32_t height) { SetSize(width, height); }

CDS_Grid::~CDS_Grid() { SetSize(0, 0); }

// Drops the contents, unlike Resize. The old cells are freed first, while m_width and m_height
// still give their number. A size that isn't allowed leaves a 0 by 0 grid without storage, which
// is also how the destructor releases everything. The product is taken in 64 bits, as 65536 by
// 65536 would wrap in 32.
void CDS_Grid::SetSize(int32_t width, int32_t height) {
    DsValues_Free(m_cells, m_width * m_height);
    m_cells = nullptr;
    if (width <= 0 || height <= 0 || int64_t(width) * height > DS_GRID_MAX_CELLS) width = height = 0;
    m_width = width;
    m_height = height;
    if (width > 0) m_cells = DsValues_Resize(nullptr, 0, width * height);
}

// A size that isn't allowed leaves the grid as it is. The cells need a new block because their
// index depends on the width: (1, 2) is at 1 + 2 * 3 = 7 in a grid 3 wide, but at 1 + 2 * 5 = 11
// in one 5 wide.
void CDS_Grid::Resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || int64_t(width) * height > DS_GRID_MAX_CELLS) return;
    ScriptValue* cells = DsValues_Resize(nullptr, 0, width * height);
    for (int32_t x = 0; x < std::min(width, m_width); ++x)
        for (int32_t y = 0; y < std::min(height, m_height); ++y)
            ScriptValue_CopyNew(&cells[x + y * width], Cell(x, y));
    // This needs the old width and height, so they are replaced only afterwards.
    DsValues_Free(m_cells, m_width * m_height);
    m_cells = cells;
    m_width = width;
    m_height = height;
}

void CDS_Grid::CopyFrom(const CDS_Grid* source) {
    // Copying a grid onto itself leaves it zeroed, as it always has.
    SetSize(source->m_width, source->m_height);
    if (source == this) return;
    for (int32_t i = 0; i < m_width * m_height; ++i) ScriptValue_Assign(&m_cells[i], &source->m_cells[i]);
}

void CDS_Grid::SetCell(int32_t x, int32_t y, const ScriptValue* value) { ScriptValue_Assign(Cell(x, y), value); }

void CDS_Grid::SetAll(const ScriptValue* value) {
    for (int32_t i = 0; i < m_width * m_height; ++i) ScriptValue_Assign(&m_cells[i], value);
}

void CDS_Grid::RegionOp(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ScriptValue* value) {
    ForEachCell(*this, ClipRect(*this, x1, y1, x2, y2), nullptr, [&](int32_t, int32_t, ScriptValue* cell) {
        DsGrid_ApplyOp(op, cell, value);
        return true;
    });
}

void CDS_Grid::DiskOp(int op, double xm, double ym, double r, ScriptValue* value) {
    double disk[3] = {xm, ym, r};
    ForEachCell(*this, DiskBox(*this, xm, ym, r), disk, [&](int32_t, int32_t, ScriptValue* cell) {
        DsGrid_ApplyOp(op, cell, value);
        return true;
    });
}

// The corner that lands on (xpos, ypos) is that of the clipped source region: asked for from x1 =
// -2, the region starts at column 0, and column 0 goes to xpos.
void CDS_Grid::GridRegionOp(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t xpos, int32_t ypos) {
    Box s = ClipRect(*source, x1, y1, x2, y2);
    // The sums below are done in 64 bits, since a position near the int32 limits would overflow.
    int64_t sx1 = s.x1, sx2 = s.x2, sy1 = s.y1, sy2 = s.y2, px = xpos, py = ypos;
    // A target left of the grid cuts that many columns off the source: with xpos = -2 and sx1 = 0,
    // column 2 lands on column 0.
    if (px < 0) {
        sx1 -= px;
        px = 0;
    }
    if (py < 0) {
        sy1 -= py;
        py = 0;
    }
    // The far side is cut to what fits: at width 10 with px = 7, source columns 0 to 5 end at 9 -
    // 7 + 0 = 2 and land on 7 to 9.
    if (px + (sx2 - sx1) > m_width - 1) sx2 = m_width - 1 - px + sx1;
    if (py + (sy2 - sy1) > m_height - 1) sy2 = m_height - 1 - py + sy1;
    if (sx1 > sx2 || sy1 > sy2) return;

    // Visiting toward the move's origin reads every source cell of an
    // overlapping region of the same grid before it is written.
    bool xDown = sx1 < px, yDown = sy1 < py;
    // Moving columns 0 to 3 one to the right within a grid has sx1 = 0 < px = 1, so they are taken
    // as 3, 2, 1, 0.
    for (int64_t i = 0; i <= sx2 - sx1; ++i) {
        int64_t x = xDown ? sx2 - i : sx1 + i;
        for (int64_t j = 0; j <= sy2 - sy1; ++j) {
            int64_t y = yDown ? sy2 - j : sy1 + j;
            int64_t dx = x - sx1 + px, dy = y - sy1 + py;
            if (!source->Contains(x, y) || !Contains(dx, dy)) continue;
            // The operation works on a copy, as source and target can be the very same cell.
            ScriptValue value;
            ScriptValue_CopyNew(&value, source->Cell(int32_t(x), int32_t(y)));
            DsGrid_ApplyOp(op, Cell(int32_t(dx), int32_t(dy)), &value);
            ScriptValue_Free(&value);
        }
    }
}

void CDS_Grid::GetSum(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Sum(*this, ClipRect(*this, x1, y1, x2, y2), nullptr, out, false, false);
}

void CDS_Grid::GetMean(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Sum(*this, ClipRect(*this, x1, y1, x2, y2), nullptr, out, true, true);
}

void CDS_Grid::GetMax(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName) {
    Extreme(*this, ClipRect(*this, x1, y1, x2, y2), nullptr, out, 1, warnName);
}

void CDS_Grid::GetMin(ScriptValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName) {
    Extreme(*this, ClipRect(*this, x1, y1, x2, y2), nullptr, out, -1, warnName);
}

// Unlike the rectangle's sum, this one counts only reals: an int32 cell adds nothing.
void CDS_Grid::GetDiskSum(ScriptValue* out, double xm, double ym, double r) {
    double disk[3] = {xm, ym, r};
    Sum(*this, DiskBox(*this, xm, ym, r), disk, out, true, false);
}

void CDS_Grid::GetDiskMean(ScriptValue* out, double xm, double ym, double r) {
    double disk[3] = {xm, ym, r};
    Sum(*this, DiskBox(*this, xm, ym, r), disk, out, true, true);
}

void CDS_Grid::GetDiskMax(ScriptValue* out, double xm, double ym, double r, const char* warnName) {
    double disk[3] = {xm, ym, r};
    Extreme(*this, DiskBox(*this, xm, ym, r), disk, out, 1, warnName);
}

void CDS_Grid::GetDiskMin(ScriptValue* out, double xm, double ym, double r, const char* warnName) {
    double disk[3] = {xm, ym, r};
    Extreme(*this, DiskBox(*this, xm, ym, r), disk, out, -1, warnName);
}

bool CDS_Grid::FindValue(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue* value, int32_t* x,
                         int32_t* y) {
    return Search(*this, ClipRect(*this, x1, y1, x2, y2), nullptr, value, x, y);
}

bool CDS_Grid::FindValueDisk(double xm, double ym, double r, const ScriptValue* value, int32_t* x, int32_t* y) {
    double disk[3] = {xm, ym, r};
    return Search(*this, DiskBox(*this, xm, ym, r), disk, value, x, y);
}

// Whole rows move, ordered by the one column; a positive direction puts small values on top. Only
// row numbers are sorted at first, and the cells follow in one pass at the end.
void CDS_Grid::Sort(int32_t column, int direction) {
    if (column < 0 || column >= m_width || m_height < 2) return;
    // A merge sort of the row numbers: any comparison, even one that is not
    // a consistent order (mixed kinds, NaN), leaves it well defined.
    size_t n = size_t(m_height);
    std::vector<int32_t> rows(n), scratch(n);
    for (size_t i = 0; i < n; ++i) rows[i] = int32_t(i);
    // a sorts after b
    auto after = [&](int32_t a, int32_t b) { return Ds_Compare(Cell(column, a), Cell(column, b)) * direction > 0; };
    // Sorted runs double in length with each pass: five rows are merged in runs of 1, 2 and 4.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // Holding both ends to n deals with a short tail: with n = 5, width = 2 and lo = 4,
            // mid and hi are both 5, and the lone row is simply copied.
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            // On a tie the left run's row goes first, so equal rows keep their order in both
            // directions.
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) scratch[k++] = after(rows[i], rows[j]) ? rows[j++] : rows[i++];
            while (i < mid) scratch[k++] = rows[i++];
            while (j < hi) scratch[k++] = rows[j++];
        }
        rows.swap(scratch);
    }
    // Cells move whole; no reference count changes.
    size_t total = size_t(m_width) * size_t(m_height);
    ScriptValue* old = static_cast<ScriptValue*>(MemAlloc(sizeof(ScriptValue) * total));
    memcpy(old, m_cells, sizeof(ScriptValue) * total);
    // rows[y] is the old row that belongs at y. Column values 5, 7, 3 sorted upward give rows 2,
    // 0, 1, so old row 2 comes first. Reading from the copy keeps rows already overwritten
    // available.
    for (int32_t y = 0; y < m_height; ++y)
        if (rows[size_t(y)] != y)
            for (int32_t x = 0; x < m_width; ++x) *Cell(x, y) = old[int64_t(x) + int64_t(rows[size_t(y)]) * m_width];
    MemFree(old);
    // The block itself stayed in place, but arrays in moved cells still name their former slots as
    // owners.
    DsValues_FixOwners(m_cells, int32_t(total), m_cells, m_cells + total);
}

// Makes eight rounds per cell, so a 2 by 2 grid takes 32. Each round draws four numbers, even when
// both places turn out the same; changing their number or order would change the result for a
// given seed.
void CDS_Grid::Shuffle() {
    if (m_width <= 0 || m_height <= 0) return;
    for (int64_t n = int64_t(m_width) * m_height * 8; n > 0; --n) {
        int32_t x1 = Random_Int(m_width);
        int32_t x2 = Random_Int(m_width);
        int32_t y1 = Random_Int(m_height);
        int32_t y2 = Random_Int(m_height);
        if (x1 == x2 && y1 == y2) continue;
        ScriptValue t = *Cell(x1, y1);
        *Cell(x1, y1) = *Cell(x2, y2);
        *Cell(x2, y2) = t;
    }
    DsValues_FixOwners(m_cells, m_width * m_height, m_cells, m_cells + m_width * m_height);
}

// The tag, width and height are followed by the cells column by column; ReadText relies on exactly
// this order.
char* CDS_Grid::WriteText() const {
    CStream stream(0);
    stream.WriteU32(602);
    stream.WriteU32(uint32_t(m_width));
    stream.WriteU32(uint32_t(m_height));
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y) DS_WriteValue(&stream, Cell(x, y));
    return stream.ToHexText();
}

// A refused text leaves the grid untouched, while a corrupt one leaves it 0 by 0.
DsReadResult CDS_Grid::ReadText(const char* text, bool legacy) {
    CStream stream(0);
    DsLayout layout;
    if (!DsText_Open(text, stream, 601, 602, legacy, &layout)) return DsReadResult::Refused;
    int32_t width = stream.ReadInt32();
    int32_t height = stream.ReadInt32();
    // Negative sizes are ruled out before the casts to unsigned. At 4 bytes or more for each
    // value, a size the text can't fill is rejected before cells are allocated for it.
    if (width < 0 || height < 0 || !DsText_Fits(stream, uint64_t(width) * uint64_t(height), 4) ||
        int64_t(width) * height > DS_GRID_MAX_CELLS) {
        SetSize(0, 0);
        return DsReadResult::Corrupt;
    }
    SetSize(width, height);
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y)
            if (!DS_ReadValue(Cell(x, y), &stream, layout)) {
                SetSize(0, 0);
                return DsReadResult::Corrupt;
            }
    return DsReadResult::Taken;
}

void CDS_Grid::MarkObjects(DsValueVisitor visit, void* context) {
    for (int32_t i = 0; i < m_width * m_height; ++i) visit(&m_cells[i], context);
}
