// The high-score table: where new entries go, the bytes of "hiscore.dat",
// what a load accepts from hand-written files, and that a save never
// leaves a broken file behind.
#include <gtest/gtest.h>

#include <string>

#include "IO/IO_Main.h"
#include "Run/Run_Score.h"
#include "Variable/BuiltinVar_Global.h"
#include "support/KillMidWrite.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

namespace {

namespace hb = highscore_builtins;

// Hand-written pieces of the file, apart from the writer under test.
std::string Word(uint32_t w) {
    // Least significant byte first, whatever the host's byte order: 300 becomes 2C 01 00 00.
    return std::string{char(w & 0xFF), char(w >> 8 & 0xFF), char(w >> 16 & 0xFF), char(w >> 24 & 0xFF)};
}
std::string Named(const std::string& name, int32_t value) {
    // The outer % 4 turns a pad of 4 into 0: "abcde" gets 3 bytes, "abcd" none. "p1" gets 2 and
    // "p10" gets 1, so both entries take 12 bytes.
    std::string pad((4 - name.size() % 4) % 4, '\xF0');
    return Word(uint32_t(name.size())) + name + pad + Word(uint32_t(value));
}
// The magic, a length word (the file's own unless given) and the entries.
std::string File(const std::string& entries, int64_t length = -1) {
    // The length word counts the 8 header bytes as well, so ten 12-byte entries give 128. Any
    // negative length asks for this true size.
    const uint32_t total = length < 0 ? uint32_t(8 + entries.size()) : uint32_t(length);
    return "HISC" + Word(total) + entries;
}
// Ten entries "p1".."p10" with values 100, 90, .. 10.
std::string TenEntries() {
    std::string entries;
    for (int i = 1; i <= 10; ++i) entries += Named("p" + std::to_string(i), 110 - 10 * i);
    return entries;
}

// Passes the size along, since the bytes contain zeros and cannot be treated as a C string.
void Load(const std::string& bytes) {
    Highscore_LoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string NameAt(int place) {
    // A place can have no name at all, reported as null; building a std::string from null is
    // undefined, so it gets a text of its own.
    const char* name = Highscore_GetName(place);
    return name != nullptr ? name : "(none)";
}

class HighscoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The look comes before the clearing because cleared places are filled with the look's
        // current text for an empty place.
        Highscore_ResetLook();
        Highscore_Clear();
        // Too short for a header, so the load ignores the bytes and leaves the cleared table as it
        // is, but still resets the flag.
        Load("");   // clears the changed flag
    }
};

TEST_F(HighscoreTest, NewEntriesGoBelowEqualValuesAndTheTenthDropsOut) {
    // Values rise, so each new entry goes to the top and place p ends up holding 12 - p; the
    // eleventh pushes out "n1".
    for (int v = 1; v <= 11; ++v) Highscore_Add(("n" + std::to_string(v)).c_str(), v);
    EXPECT_EQ(Highscore_GetValue(1), 11);
    EXPECT_EQ(Highscore_GetValue(10), 2);
    EXPECT_EQ(NameAt(10), "n2");

    Highscore_Add("tie", 9);   // place 3 holds 9
    EXPECT_EQ(NameAt(3), "n9");
    EXPECT_EQ(NameAt(4), "tie");
    // The tie moves everything from the old place 4 down by one, so "n2" drops out and "n3" is
    // last.
    EXPECT_EQ(Highscore_GetValue(10), 3);
}

TEST_F(HighscoreTest, AnEntryBelowEveryPlaceChangesNothing) {
    Load(File(TenEntries()));
    ASSERT_FALSE(Highscore_Changed());
    Highscore_Add("low", 10);   // equal to place 10: no place is lower
    EXPECT_FALSE(Highscore_Changed());
    EXPECT_EQ(NameAt(10), "p10");
    // One more than the 10 in the last place is enough to replace it.
    Highscore_Add("in", 11);
    EXPECT_TRUE(Highscore_Changed());
    EXPECT_EQ(NameAt(10), "in");
}

TEST_F(HighscoreTest, ClearedPlacesHoldTheEmptyPlaceTextAndOutsidePlacesReadEmpty) {
    EXPECT_EQ(NameAt(1), "<nobody>");
    EXPECT_EQ(Highscore_GetValue(1), 0);
    // Places run from 1 to 10; writes outside that range are ignored.
    Highscore_SetEntry(0, "x", 5);
    Highscore_SetEntry(11, "x", 5);
    for (int place : {0, 11, -1}) {
        EXPECT_EQ(Highscore_GetValue(place), 0) << place;
        EXPECT_EQ(Highscore_GetName(place), nullptr) << place;
    }
    Val name;
    Val place(11);
    // Where the C++ getter answers null, the script function still hands back a string.
    hb::highscore_name(&name.v, nullptr, nullptr, 1, &place.v);
    EXPECT_EQ(name.Text(), "");
    EXPECT_TRUE(name.IsString());
}

TEST_F(HighscoreTest, TheFileHoldsEachNamePaddedToFourBytes) {
    Highscore_SetEntry(1, "abcde", 7);
    Highscore_SetEntry(2, "abcd", -2);
    // The value is stored as a 32-bit two's complement word, here FE FF FF FF.
    Highscore_SetEntry(3, "", 5);
    std::string rest;
    // "<nobody>" has 8 characters and needs no padding, so these seven places take 16 bytes each.
    // With 16, 12 and 8 bytes for the first three and the header, the file has 156.
    for (int place = 4; place <= 10; ++place) rest += Named("<nobody>", 0);
    const std::vector<uint8_t> bytes = Highscore_FileBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              File(Word(5) + "abcde\xF0\xF0\xF0" + Word(7) + Word(4) + "abcd" + Word(uint32_t(-2)) + Word(0) +
                   Word(5) + rest));
}

TEST_F(HighscoreTest, LoadTakesWhatTheBytesHoldAndStopsWhereAnEntryCannotBe) {
    const std::string ten = TenEntries();
    // Where places 1..3 end: "p1".."p3" are 4 + 4 + 4 bytes each.
    const size_t threePlaces = 3 * 12;
    struct Case {
        const char* what;
        std::string bytes;
        int placesLoaded;   // places taken from the file; -1: the file is ignored
        // The place at which reading stopped ends without a name and with value 0, while the
        // places after it keep what they held before the load.
        bool placeAfterLosesName;
    };
    const Case cases[] = {
        {"whole file", File(ten), 10, false},
        {"stored length below the size", File(ten, 8), 10, false},
        {"stored length above the size", File(ten, 8 + ten.size() + 1), -1, false},
        {"foreign magic", "HISK" + File(ten).substr(4), -1, false},
        {"shorter than the header", "HISC", -1, false},
        {"name of 300 bytes at place 4", File(ten.substr(0, threePlaces) + Word(300) + std::string(300, 'x')), 3, true},
        {"name cut short at place 4", File(ten.substr(0, threePlaces) + Word(8) + "abc"), 3, true},
        {"value missing at place 4", File(ten.substr(0, threePlaces) + Named("p4", 1).substr(0, 8)), 3, true},
        {"nothing after place 3", File(ten.substr(0, threePlaces)), 3, true},
    };
    for (const Case& c : cases) {
        Highscore_Clear();
        // Puts a recognisable entry in place 1, so that an ignored file, which leaves the table
        // alone, can be told from one that was read.
        Highscore_Add("mark", 1);
        Load(c.bytes);
        EXPECT_FALSE(Highscore_Changed()) << c.what;
        for (int place = 1; place <= 10; ++place) {
            // With placesLoaded at -1 neither this nor the next condition can hold for places 1 to
            // 10, so all of them are expected unchanged.
            if (place <= c.placesLoaded) {
                EXPECT_EQ(NameAt(place), "p" + std::to_string(place)) << c.what;
                EXPECT_EQ(Highscore_GetValue(place), 110 - 10 * place) << c.what;
            } else if (place == c.placesLoaded + 1 && c.placeAfterLosesName) {
                EXPECT_EQ(NameAt(place), "(none)") << c.what;
                EXPECT_EQ(Highscore_GetValue(place), 0) << c.what;
            } else {
                EXPECT_EQ(NameAt(place), place == 1 ? "mark" : "<nobody>") << c.what << place;
                EXPECT_EQ(Highscore_GetValue(place), place == 1 ? 1 : 0) << c.what << place;
            }
        }
    }
}

TEST_F(HighscoreTest, APlaceWithoutANameKeepsItsValueThroughASave) {
    // Swaps the first 12-byte entry for one with a zero name length and the value 77. Unlike a
    // cut-off entry, it is complete, so reading goes on with "p2".
    Load(File(Word(0) + Word(77) + TenEntries().substr(12)));
    EXPECT_EQ(Highscore_GetName(1), nullptr);
    const std::vector<uint8_t> bytes = Highscore_FileBytes();
    Load(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Highscore_GetValue(1), 77);
    EXPECT_EQ(NameAt(2), "p2");
}

TEST_F(HighscoreTest, SavesOnlyAChangedTableAndLoadsItBack) {
    TempSandbox box;
    // The flag is clear after SetUp, so no file may appear.
    Highscore_SaveIfChanged();
    EXPECT_FALSE(LoadSave_SaveFileExists("hiscore.dat"));

    Highscore_Add("Ada", 42);
    Highscore_SaveIfChanged();
    EXPECT_FALSE(Highscore_Changed());
    // Empties the table in memory, so that what is read below can only come from the file.
    Highscore_Clear();
    Highscore_Load();
    EXPECT_EQ(NameAt(1), "Ada");
    EXPECT_EQ(Highscore_GetValue(1), 42);
}

TEST_F(HighscoreTest, AFailedSaveKeepsTheChangedFlag) {
    TempSandbox box;
    // A folder where the file should be: the write cannot replace it.
    File_CreateDirectoryTree(box.save + "hiscore.dat/");
    Highscore_Add("Ada", 42);
    Highscore_SaveIfChanged();
    // With the flag still set, a later call tries the save again.
    EXPECT_TRUE(Highscore_Changed());
}

TEST_F(HighscoreTest, ASaveKilledMidWayLeavesAWholeFile) {
    TempSandbox box;
    // A whole file exists before the first kill, so the check holds even when a writer dies before
    // finishing its own.
    Highscore_Add("first", 1);
    Highscore_SaveIfChanged();
    int value = 1;
    KillWriterRepeatedly(
        8,
        [&] {
            // The value keeps growing, so the entry always earns a place and the table counts as
            // changed; otherwise the save would do nothing and there would be no write to
            // interrupt.
            Highscore_Add("longer name of a later player", ++value);
            Highscore_SaveIfChanged();
        },
        [&](int round) {
            const std::string bytes = TempSandbox::ReadFile(box.save + "hiscore.dat");
            ASSERT_GE(bytes.size(), 8u) << round;
            EXPECT_EQ(bytes.substr(0, 4), "HISC") << round;
            // The loader tolerates a stored length that is too small, so the test compares it with
            // the real size itself.
            EXPECT_EQ(Word(uint32_t(bytes.size())), bytes.substr(4, 4)) << round;
        });
}

TEST_F(HighscoreTest, BuiltinsAddReadAndKeepTheLook) {
    Score = 1234;
    IO_Init();
    IO_Update();
    // Holds a key down to show that adding the current score also clears the key state, as checked
    // below.
    IO_OnKeyDown(65, 0, false);
    IO_Update();
    ASSERT_TRUE(IO_GetKeyDown(65));
    Val none;
    hb::highscore_add_current(&none.v, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(NameAt(1), "DEFAULT");
    EXPECT_EQ(Highscore_GetValue(1), 1234);
    EXPECT_FALSE(IO_GetKeyDown(65));
    IO_Shutdown();

    Val args[] = {Val("Bo"), Val(99.7)};
    hb::highscore_add(&none.v, nullptr, nullptr, 2, &args[0].v);
    Val place(1), value;
    hb::highscore_value(&value.v, nullptr, nullptr, 1, &place.v);
    EXPECT_EQ(value.Real(), 1234);
    // 99 ranks below the 1234 already in the table, so the new entry is at place 2.
    place = Val(2);
    hb::highscore_value(&value.v, nullptr, nullptr, 1, &place.v);
    EXPECT_EQ(value.Real(), 99);   // read as a 32-bit integer

    Val strings[] = {Val("Best"), Val("-"), Val("Esc")};
    hb::highscore_set_strings(&none.v, nullptr, nullptr, 3, &strings[0].v);
    Val colours[] = {Val(1), Val(2), Val(3)};
    hb::highscore_set_colors(&none.v, nullptr, nullptr, 3, &colours[0].v);
    Val font[] = {Val(""), Val(30), Val(0)};
    hb::highscore_set_font(&none.v, nullptr, nullptr, 3, &font[0].v);   // no name: unchanged
    const HighscoreLook& look = Highscore_Look();
    EXPECT_EQ(look.caption, "Best");
    EXPECT_EQ(look.emptyPlace, "-");
    EXPECT_EQ(look.closeHint, "Esc");
    EXPECT_EQ(look.backgroundColour, 1u);
    EXPECT_EQ(look.newestColour, 2u);
    EXPECT_EQ(look.otherColour, 3u);
    EXPECT_EQ(look.fontName, "Times New Roman");
    // The size of 30 passed along with the missing name is dropped as well.
    EXPECT_EQ(look.fontSize, 12);
    // Clearing writes the text set a moment ago, not the default one.
    Highscore_Clear();
    EXPECT_EQ(NameAt(1), "-");
}

}  // namespace
