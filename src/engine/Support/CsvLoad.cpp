#include "Support/CsvLoad.h"

#include <cstring>

#include "Base/LoadSave.h"
#include "Platform/MemoryManager.h"

CsvGridServices g_CsvGridServices;

namespace {

// Walks one line's fields. With a buffer, each field's text is copied into
// it (quotes resolved) and handed to emit; without, fields are only
// counted. A quote opens quoting at the start of a field and closes it
// before a comma or the line's end; two quotes in a row give one; any other
// quote is kept. Returns the number of fields, or -1 when emit stopped.
int32_t ScanLine(const char* line, char* buffer, CsvReader::CellFn emit, void* context, int32_t row,
                 int32_t columns) {
    int32_t fields = 0;
    size_t n = 0;
    bool quoting = false;
    auto put = [&](char c) {
        if (buffer != nullptr) buffer[n++] = c;
    };
    for (size_t i = 0;; ++i) {
        const char c = line[i];
        if (c == '\0' || (c == ',' && !quoting)) {
            if (buffer != nullptr && fields < columns) {
                buffer[n] = '\0';
                if (!emit(context, fields, row, buffer)) return -1;
            }
            ++fields;
            n = 0;
            if (c == '\0') break;
            continue;
        }
        if (c == '"') {
            const char next = line[i + 1];
            if (!quoting && (i == 0 || line[i - 1] == ',')) {
                quoting = true;
            } else if (next == '"') {
                put('"');
                ++i;
            } else if (quoting && (next == ',' || next == '\0')) {
                quoting = false;
            } else {
                put('"');
            }
            continue;
        }
        put(c);
    }
    return fields;
}

}  // namespace

CsvReader::CsvReader(char* text) {
    if (text == nullptr || text[0] == '\0') return;
    // Count the lines first so that the row array is made once.
    int32_t lines = 0;
    for (char* p = text; *p != '\0';) {
        ++lines;
        while (*p != '\0' && *p != '\r' && *p != '\n') ++p;
        if (*p == '\r' && p[1] == '\n') ++p;
        if (*p != '\0') ++p;
    }
    m_rows = static_cast<char**>(MemAlloc(sizeof(char*) * static_cast<size_t>(lines)));
    for (char* p = text; *p != '\0';) {
        char* start = p;
        while (*p != '\0' && *p != '\r' && *p != '\n') ++p;
        const int32_t length = static_cast<int32_t>(p - start);
        if (length > m_longestRow) m_longestRow = length;
        m_rows[m_rowCount++] = start;
        if (*p == '\0') break;
        const bool pair = *p == '\r' && p[1] == '\n';
        *p++ = '\0';
        if (pair) *p++ = '\0';
    }
    m_columnCount = ScanLine(m_rows[0], nullptr, nullptr, nullptr, 0, 0);
}

CsvReader::~CsvReader() {
    if (m_rows != nullptr) MemFree(m_rows);
}

bool CsvReader::ForEachCell(CellFn cell, void* context) const {
    if (m_rowCount == 0) return true;
    char* field = static_cast<char*>(MemAllocNoZero(static_cast<size_t>(m_longestRow) + 1));
    bool complete = true;
    for (int32_t row = 0; row < m_rowCount && complete; ++row) {
        complete = ScanLine(m_rows[row], field, cell, context, row, m_columnCount) >= 0;
    }
    MemFree(field);
    return complete;
}

int32_t Grid_LoadCsv(const char* fileName) {
    const CsvGridServices& grids = g_CsvGridServices;
    if (fileName == nullptr || grids.create == nullptr || grids.setString == nullptr) return -1;
    int size = 0;
    uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(fileName, &size);
    if (bytes == nullptr) return -1;
    char* text = reinterpret_cast<char*>(bytes);
    int32_t grid = -1;
    {
        CsvReader reader(text);
        if (reader.Rows() > 0) grid = grids.create(reader.Columns(), reader.Rows());
        if (grid >= 0) {
            auto setCell = [](void* context, int32_t column, int32_t row, const char* cellText) {
                const int32_t id = *static_cast<int32_t*>(context);
                return g_CsvGridServices.setString(id, column, row, cellText);
            };
            if (!reader.ForEachCell(setCell, &grid)) {
                if (grids.destroy != nullptr) grids.destroy(grid);
                grid = -1;
            }
        }
    }
    MemFree(bytes);
    return grid;
}
