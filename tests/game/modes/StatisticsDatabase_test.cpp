// The statistics database: its sixteen counters, "metrics.txt" written and
// read back, and files that lack codes or hold texts.
#include <gtest/gtest.h>

#include "game/Level.h"
#include "game/SaveArea.h"
#include "modes/StatisticsDatabase.h"

namespace {

using namespace gametest;
using namespace ksl;

Value CountOf(CInstance* self, double code) {
    return Call(kslFunc_ds_map_find_value, self, self, Get(self, kslVar_database), code);
}

TEST(StatisticsDatabase, CountsSixteenEvents) {
    SaveArea area;
    InGame("", [&](CInstance* self) {
        Value map = Get(self, kslVar_database);
        EXPECT_EQ(Builtin("ds_map_size", map).Real(), 16);
        for (int code = 1; code <= 16; ++code) EXPECT_EQ(CountOf(self, code).Real(), 0) << code;
        for (int i = 0; i < 3; ++i) database_add_event(self, self, 6);
        database_add_event(self, self, 16);
        EXPECT_EQ(CountOf(self, 6).Real(), 3);
        EXPECT_EQ(CountOf(self, 16).Real(), 1);
        EXPECT_EQ(CountOf(self, 5).Real(), 0);

        // Saved, then made afresh and loaded: the same sixteen counts.
        ConsoleLines console;
        database_save(self, self);
        EXPECT_EQ(console.Count("database saved"), 1);
        database_free(self, self);
        database_create(self, self);
        EXPECT_EQ(CountOf(self, 6).Real(), 0);
        database_load(self, self);
        EXPECT_EQ(Builtin("ds_map_size", Get(self, kslVar_database)).Real(), 16);
        EXPECT_EQ(CountOf(self, 6).Real(), 3);
        EXPECT_EQ(CountOf(self, 16).Real(), 1);
    });
    EXPECT_EQ(area.Read("metrics.txt").find_first_of("\r\n"), std::string::npos) << "one line, no line break";
}

// A file that lacks a code, holds a text for one, or holds nothing: every
// code loads as a number that goes on counting; other keys stay.
TEST(StatisticsDatabase, FilesMissingCodesOrHoldingTextsStillCount) {
    enum Damage { kLacks16, kText, kEmpty };
    for (Damage damage : {kLacks16, kText, kEmpty}) {
        SaveArea area;
        std::string text;
        InGame("", [&](CInstance*) {
            Value map = Builtin("ds_map_create");
            for (int code = 1; code <= 15; ++code) Builtin("ds_map_add", map, code, code * 10);
            if (damage == kText) Builtin("ds_map_add", map, 16, "many");
            Builtin("ds_map_add", map, 99, 7);
            text = Builtin("ds_map_write", map).Text();
        });
        area.Write("metrics.txt", damage == kEmpty ? "" : text);
        InGame("", [&](CInstance* self) {
            for (int code = 1; code <= 16; ++code) {
                Value count = CountOf(self, code);
                ASSERT_TRUE(count.IsNumber()) << "code " << code << " damage " << damage;
                const double expected = damage == kEmpty || code == 16 ? 0 : code * 10;
                EXPECT_EQ(count.Real(), expected) << "code " << code << " damage " << damage;
            }
            database_add_event(self, self, 16);
            EXPECT_EQ(CountOf(self, 16).Real(), 1);
            if (damage != kEmpty) EXPECT_EQ(CountOf(self, 99).Real(), 7) << "other keys stay";
        });
    }
}

}  // namespace
