// The controls screen in the test's process, without a window: its buttons
// and where they stand, binding a key, the wait and its end, each column's
// "reset", the pad mode, "save layout", and the ways out, which bring the
// saved bindings back. Clicks are the buttons' left-release events; keys
// are pressed through the keyboard built-ins.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "Room/Room_Main.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "input/keyweave/InputDisplayNames.h"
#include "modes/Flows.h"
#include "support/TempSandbox.h"
#include "zq/core/PlayerQueries.h"

namespace {

using namespace gametest;
using namespace ksl;

// What runs after each step, in the order given.
using Script = std::multimap<int, std::function<void()>>;

Run RunControls(const Script& at, int frames) {
    return RunGame("{\"room\": \"rControlsRoom\", \"frames\": " + std::to_string(frames) + "}", {},
                   [&at](const sim::SimStep& s) {
                       auto [first, last] = at.equal_range(s.step);
                       for (auto it = first; it != last; ++it) it->second();
                   });
}

CInstance* Manager(double player) {
    for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2}) {
        for (CInstance* inst : All(object)) {
            if (Real(inst, kslVar_playerSlot) == player) return inst;
        }
    }
    return nullptr;
}

double Binding(double player, bool pad, const char* input) {
    return Builtin("ds_map_find_value", Get(Manager(player), pad ? kslVar_customGamepadInputs : kslVar_customKeys),
                   input)
        .Real();
}
void Bind(double player, bool pad, const char* input, double code) {
    Builtin("ds_map_set", Get(Manager(player), pad ? kslVar_customGamepadInputs : kslVar_customKeys), input, code);
}

// The binding button of a player, input and column.
CInstance* BindingButton(double player, double action, bool pad) {
    for (CInstance* b : All(obj::ControlButton)) {
        if (Real(b, kslVar_playerIndex) == player && Real(b, kslVar_action) == action && Is(b, kslVar_joystick) == pad)
            return b;
    }
    return nullptr;
}
CInstance* ButtonOf(int32_t object, double player, bool pad = false) {
    for (CInstance* b : All(object)) {
        // Only "reset" has a column.
        if (Real(b, kslVar_playerIndex) == player && (object != obj::Default || Is(b, kslVar_joystick) == pad))
            return b;
    }
    return nullptr;
}

void Click(CInstance* button) { Event_Perform(button, button, EVENT_MOUSE, 7); }
std::string Text(CInstance* inst) { return Get(inst, kslVar_text).Text(); }
std::string RoomName() { return Room_GetName(CurrentRoomIndex); }

constexpr double kInputLeft = 0, kInputAttack = 5;

// Both players' columns of eight rows with their labels, "reset" under
// each column, the mode beside it, and the two shared buttons; the screen
// runs a match of both local players that never counts down.
TEST(ControlsScreen, PlacesEveryButton) {
    struct Placed {
        double x, y, player, action, pad;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> bindings, resets, modes;
    double save[2]{}, back[2]{};
    std::vector<std::string> labels;
    double flow = 0, locals = 0;
    bool match = false, cursor = false;
    Script at;
    at.emplace(1, [&] {
        for (CInstance* b : All(obj::ControlButton))
            bindings.push_back({b->x, b->y, Real(b, kslVar_playerIndex), Real(b, kslVar_action), Real(b, kslVar_joystick)});
        for (CInstance* b : All(obj::Default)) resets.push_back({b->x, b->y, Real(b, kslVar_playerIndex), -1, Real(b, kslVar_joystick)});
        for (CInstance* b : All(obj::Direct)) modes.push_back({b->x, b->y, Real(b, kslVar_playerIndex), -1, 0});
        for (CInstance* b : All(obj::Direct)) labels.push_back(Text(b));
        CInstance* s = First(obj::SaveControls);
        CInstance* k = First(obj::BackToMainMenuButton);
        save[0] = s->x, save[1] = s->y, back[0] = k->x, back[1] = k->y;
        labels.push_back(Text(s));
        labels.push_back(Text(k));
        labels.push_back(Text(BindingButton(1, kInputLeft, false)));
        labels.push_back(Text(BindingButton(2, kInputLeft, false)));
        flow = SystemVar(kslVar_flow);
        locals = zq_player_count_local(System(), System());
        match = InstanceCount(obj::Match) == 1;
        cursor = InstanceCount(obj::Cursor) == 1;
    });
    gametest::Run run = RunControls(at, 2);
    ASSERT_EQ(run.code, 0) << run.error;

    const double rows[] = {0, 1, 2, 3, 5, 4, 10, 9};
    std::vector<Placed> expected;
    for (double player : {1, 2}) {
        for (int i = 0; i < 8; ++i) {
            for (double pad : {0, 1})
                expected.push_back({(player == 1 ? 46 : 206) + pad * 51, 48.0 + 11 * i, player, rows[i], pad});
        }
    }
    ASSERT_EQ(bindings.size(), expected.size());
    for (const Placed& e : expected) {
        EXPECT_NE(std::find(bindings.begin(), bindings.end(), e), bindings.end())
            << "player " << e.player << " input " << e.action << " pad " << e.pad;
    }
    EXPECT_EQ(resets, (std::vector<Placed>{{46, 136, 1, -1, 0}, {97, 136, 1, -1, 1}, {206, 136, 2, -1, 0},
                                           {257, 136, 2, -1, 1}}));
    EXPECT_EQ(modes, (std::vector<Placed>{{97, 147, 1, -1, 0}, {257, 147, 2, -1, 0}}));
    EXPECT_EQ(save[0], 125);
    EXPECT_EQ(save[1], 168);
    EXPECT_EQ(back[0], 100);
    EXPECT_EQ(back[1], 179);
    EXPECT_EQ(labels, (std::vector<std::string>{"mode A", "mode A", "save layout", "back to main menu", "A", "left"}));
    EXPECT_EQ(flow, kCountDownFlow);
    EXPECT_EQ(locals, 2);
    EXPECT_TRUE(match);
    EXPECT_TRUE(cursor);
}

// A click makes the button wait ("???"); the next key pressed is bound
// and named. A second wait with nothing pressed ends after 240 frames with
// the binding as it was; a pad button waits for a held pad input.
TEST(ControlsScreen, BindsTheNextKeyOrGivesUpAfter240Frames) {
    TempSandbox box;
    BuiltinSpy spy({"draw_text"});
    std::vector<std::string> waitingDrawn;
    double bound = 0, kept = 0;
    std::string shown;
    std::vector<int> waitingAt;
    Script at;
    at.emplace(1, [&] {
        spy.Install();
        Click(BindingButton(1, kInputLeft, false));
        spy.calls.clear();
    });
    at.emplace(2, [&] {
        waitingDrawn = spy.calls;
        Builtin("keyboard_key_press", 90);
    });
    at.emplace(3, [&] {
        Builtin("keyboard_key_release", 90);
        bound = Binding(1, false, "left");
        EXPECT_FALSE(Is(BindingButton(1, kInputLeft, false), kslVar_selected));
        Click(BindingButton(1, kInputAttack, false));
    });
    // The label is read before the capture: it names the key a step on.
    at.emplace(4, [&] { shown = Text(BindingButton(1, kInputLeft, false)); });
    for (int step = 4; step < 250; ++step) {
        at.emplace(step, [&, step] {
            if (Is(BindingButton(1, kInputAttack, false), kslVar_selected)) waitingAt.push_back(step);
        });
    }
    at.emplace(249, [&] { kept = Binding(1, false, "attack"); });
    gametest::Run run = RunControls(at, 250);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_NE(std::find(waitingDrawn.begin(), waitingDrawn.end(), "draw_text 70 45 ???"), waitingDrawn.end());
    EXPECT_EQ(bound, 90);
    EXPECT_EQ(shown, "Z");
    ASSERT_FALSE(waitingAt.empty());
    EXPECT_EQ(waitingAt.front(), 4);
    EXPECT_EQ(waitingAt.back() - 3, 239) << "waits 240 frames from its click";
    EXPECT_EQ(kept, 70) << "player 1's default attack key, F";
}

// "reset" under player 1's pad column puts back only that column; its
// label blanks for 5 frames. Two clicks on the mode return to the first.
TEST(ControlsScreen, ResetTouchesOnlyItsColumnAndTheModeToggles) {
    TempSandbox box;
    double defaultPadAttack = 0;
    std::vector<std::string> resetLabel, modeLabels;
    std::vector<double> modes;
    Script at;
    at.emplace(1, [&] {
        defaultPadAttack = Binding(1, true, "attack");
        Bind(1, true, "attack", 99);
        Bind(1, false, "attack", 81);
        Bind(2, true, "attack", 98);
        Click(ButtonOf(obj::Default, 1, true));
        resetLabel.push_back(Text(ButtonOf(obj::Default, 1, true)));
    });
    at.emplace(2, [&] {
        EXPECT_EQ(Binding(1, true, "attack"), defaultPadAttack);
        EXPECT_EQ(Binding(1, false, "attack"), 81) << "the key column stays";
        EXPECT_EQ(Binding(2, true, "attack"), 98) << "the other player stays";
    });
    at.emplace(5, [&] { resetLabel.push_back(Text(ButtonOf(obj::Default, 1, true))); });
    at.emplace(6, [&] { resetLabel.push_back(Text(ButtonOf(obj::Default, 1, true))); });
    for (int step : {7, 8}) {
        at.emplace(step, [&] {
            CInstance* mode = ButtonOf(obj::Direct, 2);
            Click(mode);
            modes.push_back(Real(Manager(2), kslVar_directInput));
            modeLabels.push_back(Text(mode));
        });
    }
    gametest::Run run = RunControls(at, 9);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(resetLabel, (std::vector<std::string>{"", "", "reset"}));
    EXPECT_EQ(modes, (std::vector<double>{1, 0}));
    EXPECT_EQ(modeLabels, (std::vector<std::string>{"mode B", "mode A"}));
}

// "save layout" writes both players' files and reads "saved!" for 30
// frames. Then a change not saved: Escape (or "back to main menu") leaves
// for the main menu with flow 1 and no match, and the saved binding is
// back; a player without a file keeps the change.
TEST(ControlsScreen, SavesAndLeavingDropsWhatWasNotSaved) {
    for (bool escape : {true, false}) {
        TempSandbox box;
        std::vector<std::string> saveLabel;
        std::string room;
        double flow = 0, player1 = 0, player2 = 0;
        int matches = -1;
        Script at;
        at.emplace(1, [&] {
            Bind(1, false, "jump", 75);
            Click(First(obj::SaveControls));
            saveLabel.push_back(Text(First(obj::SaveControls)));
            EXPECT_NE(TempSandbox::ReadFile(box.save + "controlsPlayer1.txt"), "");
            EXPECT_NE(TempSandbox::ReadFile(box.save + "controlsPlayer2.txt"), "");
            std::remove((box.save + "controlsPlayer2.txt").c_str());
        });
        at.emplace(30, [&] { saveLabel.push_back(Text(First(obj::SaveControls))); });
        at.emplace(31, [&] {
            saveLabel.push_back(Text(First(obj::SaveControls)));
            Bind(1, false, "jump", 76);
            Bind(2, false, "jump", 77);
            if (escape) {
                Builtin("keyboard_key_press", 27);
            } else {
                Click(First(obj::BackToMainMenuButton));
            }
        });
        at.emplace(32, [&] { Builtin("keyboard_key_release", 27); });
        at.emplace(36, [&] {
            room = RoomName();
            flow = SystemVar(kslVar_flow);
            matches = InstanceCount(obj::Match);
            player1 = Binding(1, false, "jump");
            player2 = Binding(2, false, "jump");
        });
        gametest::Run run = RunControls(at, 37);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(saveLabel, (std::vector<std::string>{"saved!", "saved!", "save layout"}));
        EXPECT_EQ(room, "rMainMenu") << (escape ? "escape" : "back");
        EXPECT_EQ(flow, kTitleFlow);
        EXPECT_EQ(matches, 0);
        EXPECT_EQ(player1, 75) << "the saved file, read again";
        EXPECT_EQ(player2, 77) << "no file: the change stays";
    }
}

}  // namespace
