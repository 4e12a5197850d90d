/*
 * Gives the layer tests a fixture that starts a small game, plus helpers that call built-ins by
 * name and unpack their results. SetUp routes console text into one shared string and empties the
 * dialog list, so a test can compare exactly what its own calls reported. TearDown unhooks the
 * sink before the game is reset.
 */
#pragma once
// The layer built-ins called by name as compiled code calls them, on a
// running room with one layer "ground" (at x 20) and tile set 0 (16 x 16
// pixel tiles, 300 of them); debug console lines and dialogs are kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Function/Function_Layer.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layers.h"
#include "engine/Run/TestGame.h"
#include "support/DialogCapture.h"
#include "support/BuiltinCall.h"
#include "support/ScriptCall.h"

namespace layercalls {

// A static inside an inline function is one object for the whole program, so the sink and the
// tests see the same string.
inline std::string& DebugText() {
    static std::string text;
    return text;
}
inline void CollectDebug(const char* text) { DebugText() += text; }

inline Val Call(const char* name, const std::vector<Val>& args, CInstance* self = nullptr) {
    return CallAs(self, name, args);
}
inline double R(const char* name, const std::vector<Val>& args, CInstance* self = nullptr) {
    return Call(name, args, self).Real();
}

// Reads row 0 only and takes each value as a real without checking its kind; a value that is no
// array, or has no row, gives an empty vector.
inline std::vector<double> Reals(const Val& v) {
    std::vector<double> out;
    if (v.Kind() != ValueKind::Array || !v.v.arr || v.v.arr->rowCount < 1) return out;
    for (int i = 0; i < v.v.arr->rows[0].length; ++i) out.push_back(v.v.arr->rows[0].values[i].real);
    return out;
}

inline bool LastDialogHas(const std::string& text) {
    return !ShownDialogs().empty() && ShownDialogs().back().text.find(text) != std::string::npos;
}

class LayerCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testgame::Reset();
        // Looks for one name of the family first, so the functions are not registered again for
        // every test.
        if (Builtin_FindIndex("tilemap_set") < 0) Layer_RegisterFunctions();
        std::string error;
        ASSERT_TRUE(testgame::Start(Game(), &error)) << error;
        room = RunningRoom;
        Background_Init();
        CBackgroundClass* set = Background_Get(Background_AddEmpty());
        set->tile_width = set->tile_height = 16;
        set->tile_count = 300;
        layer = Layer_Create(room, 0, "ground");
        layer->x = 20;
        // Cleared after the start, so lines written while the game came up do not count against
        // the test.
        DebugText().clear();
        g_ConsoleDebuggerSink = CollectDebug;
        ShownDialogs().clear();
        GlobalTileMask = 0x7FFFFFFFu;
        TargetRoomIndex = -1;
    }
    void TearDown() override {
        g_ConsoleDebuggerSink = nullptr;
        TargetRoomIndex = -1;
        Background_Shutdown();
        testgame::Reset();
    }
    // A derived fixture overrides this to start another game; SetUp calls it before `room` and
    // `layer` are set.
    virtual testgame::GameBytes Game() { return testgame::Build({testgame::ObjDef("o")}, {testgame::RoomDef("r")}); }
    CRoomClass* room = nullptr;
    CRoomLayer* layer = nullptr;
};

}  // namespace layercalls
