#pragma once
// The CSV reader behind load_csv. Rows are lines (ended by CR LF, CR or LF;
// a last line without a break counts); the column count comes from the
// first line; fields are cut at commas outside quotes and kept as text.

#include <cstdint>

class CsvReader {
public:
    // Splits the text into lines in place; the text must outlive the reader.
    explicit CsvReader(char* text);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    int32_t Rows() const { return m_rowCount; }
    int32_t Columns() const { return m_columnCount; }

    // Calls cell for every field of every row, in row order, fields beyond
    // the first line's width dropped. Stops with false when cell does.
    using CellFn = bool (*)(void* context, int32_t column, int32_t row, const char* text);
    bool ForEachCell(CellFn cell, void* context) const;

private:
    char** m_rows = nullptr;
    int32_t m_rowCount = 0;
    int32_t m_columnCount = 0;
    int32_t m_longestRow = 0;
};

// The ds_grid operations that load_csv fills a grid through; set by the
// owner of the data structures at start-up.
struct CsvGridServices {
    int32_t (*create)(int32_t columns, int32_t rows) = nullptr;  // new grid id
    bool (*setString)(int32_t grid, int32_t column, int32_t row, const char* text) = nullptr;
    void (*destroy)(int32_t grid) = nullptr;  // clear, delete, empty the slot
};
extern CsvGridServices g_CsvGridServices;

// Reads the file from the save area, else from the program folder, into a
// new ds_grid of strings; -1 for a missing or empty file or a failed grid.
int32_t Grid_LoadCsv(const char* fileName);
