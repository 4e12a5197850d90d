/*
 * Checks how CSV text is split into cells and how those cells are loaded into a grid. The reader
 * cases go through Parse, which gathers what the reader reports into a map that can be compared
 * whole. The loading cases call Grid_LoadCsv on real files in a temporary folder, with FakeGrids
 * installed in g_CsvGridServices to record what is created, filled and destroyed. That record and
 * the services table are global, so SetUp resets them before each case and TearDown empties the
 * table again.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Base/LoadSave.h"
#include "Support/CsvLoad.h"

namespace {

using Cells = std::map<std::pair<int, int>, std::string>;

// The cells are keyed by column, then row. A key that is absent means the reader gave no cell
// there, which is not the same as an empty one.
struct Parsed {
    int columns = 0;
    int rows = 0;
    Cells cells;
};

// Takes the text by value, so the reader works on a private, writable copy that lives until the
// cells have been copied out.
Parsed Parse(std::string text) {
    Parsed p;
    CsvReader reader(text.data());
    p.columns = reader.Columns();
    p.rows = reader.Rows();
    reader.ForEachCell(
        [](void* context, int32_t column, int32_t row, const char* cell) {
            (*static_cast<Cells*>(context))[{column, row}] = cell;
            return true;
        },
        &p.cells);
    return p;
}

TEST(CsvReader, QuotedFieldsAndLineEnds) {
    // The comma inside the quotes does not split the field, and the closing \r\n ends row 1
    // without starting a third row.
    const Parsed p = Parse("a,b\r\n1,\"x,y\"\r\n");
    EXPECT_EQ(p.columns, 2);
    EXPECT_EQ(p.rows, 2);
    EXPECT_EQ(p.cells, (Cells{{{0, 0}, "a"}, {{1, 0}, "b"}, {{0, 1}, "1"}, {{1, 1}, "x,y"}}));
}

TEST(CsvReader, EveryLineEndCountsAndALastLineWithoutOneIsKept) {
    // \r, \n and \r\n each end one row. The second \n in a row therefore makes the empty row 3,
    // and the d after it is row 4, five rows in all.
    const Parsed p = Parse("a\rb\nc\r\n\nd");
    EXPECT_EQ(p.columns, 1);
    EXPECT_EQ(p.rows, 5);
    EXPECT_EQ(p.cells, (Cells{{{0, 0}, "a"}, {{0, 1}, "b"}, {{0, 2}, "c"}, {{0, 3}, ""}, {{0, 4}, "d"}}));
}

TEST(CsvReader, RowsLongerThanTheFirstDropFieldsShorterOnesLeaveGaps) {
    // The first row fixes the width at 2, so 3 and 4 are dropped, and the last row has no cell at
    // column 1, not even an empty one.
    const Parsed p = Parse("h1,h2\n1,2,3,4\n5\n");
    EXPECT_EQ(p.columns, 2);
    EXPECT_EQ(p.rows, 3);
    EXPECT_EQ(p.cells, (Cells{{{0, 0}, "h1"}, {{1, 0}, "h2"}, {{0, 1}, "1"}, {{1, 1}, "2"}, {{0, 2}, "5"}}));
}

TEST(CsvReader, QuoteRules) {
    struct Case { const char* line; std::vector<std::string> fields; };
    const Case cases[] = {
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},   // doubled quotes inside quoting
        {"\"\",\"\"", {"", ""}},                        // empty quoted fields
        {"a\"\"b,c", {"a\"b", "c"}},                    // doubled quote outside quoting
        {"5\",c", {"5\"", "c"}},                        // a lone quote is kept
        {"\"a\"\",b\"", {"a\",b"}},                     // escaped quote before a comma
        {"\"open,to end", {"open,to end"}},             // unclosed quoting runs to the line end
        {",,", {"", "", ""}},
        {"12.5,-3", {"12.5", "-3"}},                    // numbers stay text
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.line);
        // Checked first because at() throws for a cell the reader did not give.
        ASSERT_EQ(p.columns, static_cast<int>(c.fields.size())) << c.line;
        for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(p.cells.at({static_cast<int>(i), 0}), c.fields[i]) << c.line;
    }
}

TEST(CsvReader, EmptyTextHasNoRows) {
    const Parsed p = Parse("");
    EXPECT_EQ(p.rows, 0);
    EXPECT_TRUE(p.cells.empty());
}

// A grid of strings standing in for the data structures' ds_grid.
struct FakeGrids {
    static inline std::map<int, std::pair<int, int>> sizes;
    static inline std::map<int, Cells> cells;
    static inline int nextId = 0;
    // No row has the number -1, so by default no write is refused.
    static inline int failAtRow = -1;
    static inline std::vector<int> destroyed;

    static void Install() {
        sizes.clear();
        cells.clear();
        destroyed.clear();
        nextId = 0;
        failAtRow = -1;
        // Ids count up from 0, so 0 is a valid grid and only -1 can stand for failure.
        g_CsvGridServices.create = [](int32_t columns, int32_t rows) {
            sizes[nextId] = {columns, rows};
            return nextId++;
        };
        g_CsvGridServices.setString = [](int32_t grid, int32_t column, int32_t row, const char* text) {
            // Refuses before storing anything, as a grid that cannot be filled would.
            if (row == failAtRow) return false;
            cells[grid][{column, row}] = text;
            return true;
        };
        g_CsvGridServices.destroy = [](int32_t grid) { destroyed.push_back(grid); };
    }
};

class GridLoadCsvTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs each case as its own process in parallel: a private folder each.
        char pattern[] = "/tmp/kestrune-csv-XXXXXX";
        // mkdtemp replaces the X's in pattern itself, so pattern has to be a writable array and
        // not a literal.
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "save");
        std::filesystem::create_directories(root / "program");
        LoadSave_SetSaveDirectory((root / "save").string().append("/").c_str());
        LoadSave_SetProgramDirectory((root / "program").string().append("/").c_str());
        FakeGrids::Install();
    }
    void TearDown() override {
        // Empties the table, so that no fake callback stays installed after the case.
        g_CsvGridServices = CsvGridServices{};
        std::filesystem::remove_all(root);
    }
    void Write(const std::filesystem::path& path, const std::string& text) {
        // Binary mode keeps \r\n and a missing last line end exactly as the test gives them.
        FILE* f = std::fopen(path.string().c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::filesystem::path root;
};

TEST_F(GridLoadCsvTest, SaveAreaComesFirstThenTheProgramFolder) {
    Write(root / "program" / "table.csv", "p,q\n");
    const int32_t fromProgram = Grid_LoadCsv("table.csv");
    ASSERT_EQ(fromProgram, 0);
    EXPECT_EQ(FakeGrids::sizes[0], std::make_pair(2, 1));
    EXPECT_EQ(FakeGrids::cells[0], (Cells{{{0, 0}, "p"}, {{1, 0}, "q"}}));

    // Both folders now hold a table.csv. The 2 by 2 size shows that the copy in the save area was
    // read, since the other one has a single row.
    Write(root / "save" / "table.csv", "a,b\r\n1,\"x,y\"");
    const int32_t fromSave = Grid_LoadCsv("table.csv");
    ASSERT_EQ(fromSave, 1);
    EXPECT_EQ(FakeGrids::sizes[1], std::make_pair(2, 2));
    EXPECT_EQ(FakeGrids::cells[1], (Cells{{{0, 0}, "a"}, {{1, 0}, "b"}, {{0, 1}, "1"}, {{1, 1}, "x,y"}}));
}

TEST_F(GridLoadCsvTest, MissingEmptyOrUnfillableGiveMinusOne) {
    EXPECT_EQ(Grid_LoadCsv("absent.csv"), -1);
    Write(root / "save" / "empty.csv", "");
    EXPECT_EQ(Grid_LoadCsv("empty.csv"), -1);
    // Neither a missing nor an empty file may get as far as creating a grid.
    EXPECT_TRUE(FakeGrids::sizes.empty());

    Write(root / "save" / "bad.csv", "a\nb\nc\n");
    // Grid 0 is created and its row 0 stored before row 1 is refused. The half-filled grid must
    // then be destroyed, as the caller gets only -1 and could not free it.
    FakeGrids::failAtRow = 1;
    EXPECT_EQ(Grid_LoadCsv("bad.csv"), -1);
    EXPECT_EQ(FakeGrids::destroyed, std::vector<int>{0});
    EXPECT_EQ(Grid_LoadCsv(nullptr), -1);
}

TEST_F(GridLoadCsvTest, WithoutGridServicesNothingIsRead) {
    g_CsvGridServices = CsvGridServices{};
    // The file is there, so the -1 can come only from the empty services table.
    Write(root / "save" / "t.csv", "a\n");
    EXPECT_EQ(Grid_LoadCsv("t.csv"), -1);
}

}  // namespace
