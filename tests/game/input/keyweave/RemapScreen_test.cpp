// The remapping screen in a window (under the tests' display), from the
// example's start room: mouse clicks and keys pushed through SDL, a pad
// through SDL's virtual devices.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Graphics/Graphics_Surface.h"
#include "Object/Event.h"
#include "Room/Room_Main.h"
#include "game/SurfacePixels.h"
#include "game/input/keyweave/WindowRun.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "support/TempSandbox.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Builtin;
using keyweavetest::Click;
using namespace ksl;

struct Cell {
    double x, y;
    std::string input;
    bool gamepad, selected;
};

std::vector<Cell> Cells() {
    std::vector<Cell> cells;
    for (CInstance* inst : gametest::All(obj::SetInput)) {
        cells.push_back({inst->x, inst->y, Get(inst, kslVar_input).Text(), Is(inst, kslVar_gamepad),
                         Is(inst, kslVar_selected)});
    }
    return cells;
}

const Cell* CellOf(const std::vector<Cell>& cells, const char* input, bool gamepad) {
    for (const Cell& c : cells) {
        if (c.input == input && c.gamepad == gamepad) return &c;
    }
    return nullptr;
}

std::vector<std::string> Waiting() {
    std::vector<std::string> names;
    for (const Cell& c : Cells()) {
        if (c.selected) names.push_back(c.input + (c.gamepad ? "/pad" : "/key"));
    }
    return names;
}

CInstance* Player1() {
    for (CInstance* inst : gametest::All(obj::InputForPlayer1)) {
        if (Real(inst, kslVar_playerSlot) == 1) return inst;
    }
    return nullptr;
}

double Binding(const CompiledNameCell& map, const char* input) {
    return Builtin("ds_map_find_value", Get(Player1(), map), input).Real();
}

std::string TextOf(int32_t object) { return Of(object, kslVar_text).Text(); }

// A click: pressed after step s, let go after s + 1, taken in step s + 2.
void ClickAt(keyweavetest::Script& at, int step, int x, int y) {
    at.emplace(step, [x, y] { Click(x, y, true); });
    at.emplace(step + 1, [x, y] { Click(x, y, false); });
}

// From the example room to player 1's screen: its layout and names; cells
// that wait for a key or a pad input; "save mapping" and its "saved!";
// the interface toggle; a lost canvas; each column's defaults; "BACK".
TEST(KeyweaveRemapScreen, EditsPlayerOnesBindings) {
    ChecksTheWindow();
    TempSandbox box;
    int pad = -1;
    SDL_Joystick* stick = nullptr;
    std::vector<Cell> layout;
    gametest::Pixels canvas, screen;
    double rebuiltFrom = -1, rebuiltTo = -1;
    std::vector<std::string> rooms;
    keyweavetest::Script at;
    at.emplace(1, [&] {
        rooms.push_back(Room_GetName(CurrentRoomIndex));
        CInstance* p1 = Player1();
        keyweave_search_for_gamepads(p1, p1);
        stick = keyweavetest::PadHandle(pad);
    });
    ClickAt(at, 2, 96, 320);  // player 1's remap button
    at.emplace(5, [&] {
        rooms.push_back(Room_GetName(CurrentRoomIndex));
        EXPECT_EQ(GlobalReal(kslVar_editPlayerSlot), 1);
        layout = Cells();
        canvas = gametest::ReadSurface(Int(RealOf(obj::InputRemappingManager, kslVar_canvas)));
    });
    at.emplace(6, [&] { screen = gametest::ReadSurface(g_ApplicationSurface); });
    ClickAt(at, 5, 295, 54);  // "left", keys
    ClickAt(at, 7, 295, 94);  // "right", keys
    at.emplace(7, [&] {
        EXPECT_EQ(Waiting(), std::vector<std::string>{"left/key"});
    });
    at.emplace(9, [&] {
        EXPECT_EQ(Waiting(), std::vector<std::string>{"right/key"}) << "a second click moves the wait";
        pushed::Key(SDL_SCANCODE_Z, SDLK_z, true);
    });
    at.emplace(10, [&] {
        EXPECT_EQ(Binding(kslVar_customKeys, "right"), 90);
        EXPECT_TRUE(Waiting().empty());
        pushed::Key(SDL_SCANCODE_Z, SDLK_z, false);
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
        Click(483, 214, true);  // "attack", pad
    });
    at.emplace(11, [] { Click(483, 214, false); });
    at.emplace(12, [&] {
        EXPECT_EQ(Binding(kslVar_customGamepadInputs, "attack"), gp_face2)
            << "the earliest of the order held";
        EXPECT_TRUE(Waiting().empty());
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0);
        // "save mapping" lies below the room (y 429): its click is performed.
        CInstance* save = gametest::First(obj::SaveInputMapping);
        Event_Perform(save, save, EVENT_MOUSE, 7);
        EXPECT_EQ(TextOf(obj::SaveInputMapping), "saved!");
    });
    at.emplace(41, [] { EXPECT_EQ(TextOf(obj::SaveInputMapping), "saved!"); });
    at.emplace(42, [] { EXPECT_EQ(TextOf(obj::SaveInputMapping), "save mapping") << "after 30 steps"; });
    ClickAt(at, 43, 80, 200);  // the toggle, twice
    ClickAt(at, 46, 80, 200);
    at.emplace(45, [&] {
        EXPECT_EQ(RealOf(Id(Player1()), kslVar_directInput), 1);
        EXPECT_EQ(TextOf(obj::ToggleDirectInput), "USING JOYSTICK API");
    });
    at.emplace(48, [&] {
        EXPECT_EQ(RealOf(Id(Player1()), kslVar_directInput), 0);
        EXPECT_EQ(TextOf(obj::ToggleDirectInput), "USING GAMEPAD API");
        // The canvas goes, as with a lost device.
        rebuiltFrom = Id(gametest::First(obj::SetInput));
        Builtin("surface_free", RealOf(obj::InputRemappingManager, kslVar_canvas));
    });
    double oldCanvas = -1;
    at.emplace(50, [&] {
        oldCanvas = RealOf(obj::InputRemappingManager, kslVar_canvas);
        rebuiltTo = Id(gametest::First(obj::SetInput));
        EXPECT_TRUE(Builtin("surface_exists", RealOf(obj::InputRemappingManager, kslVar_canvas)).True());
        EXPECT_EQ(Cells().size(), 16u);
        EXPECT_EQ(Binding(kslVar_customKeys, "right"), 90) << "the bindings live in the manager";
    });
    ClickAt(at, 51, 295, 374);  // the keys' defaults
    at.emplace(53, [&] {
        EXPECT_EQ(Binding(kslVar_customKeys, "right"), 68);
        EXPECT_EQ(Binding(kslVar_customGamepadInputs, "attack"), gp_face2) << "the pad column stays";
        Click(483, 374, true);  // the pad's defaults
    });
    at.emplace(54, [] { Click(483, 374, false); });
    at.emplace(55, [&] {
        EXPECT_EQ(Binding(kslVar_customGamepadInputs, "attack"), gp_face3);
        EXPECT_EQ(Binding(kslVar_customKeys, "right"), 68) << "the key column stays";
        Builtin("ds_map_set", Get(Player1(), kslVar_customKeys), "left", 80);  // not saved
    });
    ClickAt(at, 56, 80, 50);  // "BACK"
    at.emplace(58, [&] {
        EXPECT_EQ(Binding(kslVar_customKeys, "right"), 90) << "the saved file, read again";
        EXPECT_EQ(Binding(kslVar_customKeys, "left"), 65);
        EXPECT_EQ(Binding(kslVar_customGamepadInputs, "attack"), gp_face2);
    });
    at.emplace(59, [&] {
        rooms.push_back(Room_GetName(CurrentRoomIndex));
        EXPECT_FALSE(Builtin("surface_exists", oldCanvas).True()) << "freed when the room was left";
        EXPECT_EQ(GlobalReal(kslVar_editPlayerSlot), -1);
    });

    gametest::Run run =
        keyweavetest::RunWindowed("{\"room\": \"rInitInputManager\", \"frames\": 60}", at, [&] {
            pushed::StartInput();
            pad = keyweavetest::AttachPad();
        });
    if (pad >= 0) SDL_JoystickDetachVirtual(pad);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(rooms, (std::vector<std::string>{"rExampleRoom", "rExampleInputRemapping", "rExampleRoom"}));

    // Eight rows from y 54 to 334, key cells at x 295, pad cells at 483.
    ASSERT_EQ(layout.size(), 16u);
    const char* const names[] = {"left", "right", "up", "down", "attack", "jump", "start", "back"};
    for (int i = 0; i < 8; ++i) {
        for (bool gamepad : {false, true}) {
            const Cell* c = CellOf(layout, names[i], gamepad);
            ASSERT_NE(c, nullptr) << names[i];
            EXPECT_EQ(c->x, gamepad ? 483 : 295) << names[i];
            EXPECT_EQ(c->y, 54 + 40 * i) << names[i];
        }
    }
    EXPECT_GT(rebuiltTo, rebuiltFrom) << "the restarted room built its cells anew";
    // The names drawn into the canvas end at x 231, one per row.
    ASSERT_EQ(canvas.width, 640);
    auto ink = [](uint32_t c) { return gametest::Pixels::Alpha(c) > 128; };
    std::vector<int> all = canvas.Box(ink);
    EXPECT_LE(all[2], 231);
    EXPECT_GE(all[2], 226);
    for (int i = 0; i < 8; ++i) {
        gametest::Pixels row = canvas;
        for (int y = 0; y < row.height; ++y) {
            if (std::abs(y - (54 + 40 * i)) > 8) std::fill_n(row.p.begin() + y * row.width, row.width, 0u);
        }
        EXPECT_GE(row.Box(ink)[0], 0) << "the name of row " << i;
    }
    // On the screen the names stand in black left of their rows' cells.
    ASSERT_GT(screen.width, 0) << "the picture could not be read";
    const double scale = screen.width / 640.0;
    // Dark ink on the yellow background (the small face is smoothed).
    auto black = [](uint32_t c) {
        return ((c >> 16) & 0xFF) < 120 && ((c >> 8) & 0xFF) < 120 && (c & 0xFF) < 120;
    };
    for (int i = 0; i < 8; ++i) {
        gametest::Pixels row = screen;
        for (int y = 0; y < row.height; ++y) {
            for (int x = 0; x < row.width; ++x) {
                if (std::abs(y / scale - (54 + 40 * i)) > 8 || x / scale > 232 || x / scale < 120) {
                    row.p[static_cast<size_t>(y) * row.width + x] = 0xFFFFFFFFu;
                }
            }
        }
        std::vector<int> ink = row.Box(black);
        EXPECT_GE(ink[0], 0) << "row " << i;
        EXPECT_NEAR(ink[2] / scale, 231, 4) << "row " << i;
    }
    // The saved file: the bindings as they were saved, interface 0.
    const std::string saved = TempSandbox::ReadFile(box.save + "controlsPlayer1.txt");
    EXPECT_EQ(saved.substr(saved.size() - 4), "\r\n0 ");
}

// A screen for a player without a manager: no rows, the buttons with their
// plain captions, and clicks that change nothing (nor fail).
TEST(KeyweaveRemapScreen, APlayerWithoutAManager) {
    gametest::Run run =
        gametest::RunGame("{\"room\": \"rExampleRoom\", \"frames\": 4}", {}, [](const sim::SimStep& s) {
            if (s.step == 0) {
                SetGlobal(kslVar_editPlayerSlot, 9);
                Builtin("room_goto", rm::rExampleInputRemapping);
            }
            if (s.step != 2) return;
            EXPECT_TRUE(Cells().empty());
            EXPECT_EQ(TextOf(obj::ToggleDirectInput), "USING GAMEPAD API");
            EXPECT_EQ(TextOf(obj::SaveInputMapping), "save mapping");
            EXPECT_EQ(TextOf(obj::LoadDefaultInputs), "default");
            for (int32_t object : {obj::ToggleDirectInput, obj::SaveInputMapping, obj::LoadDefaultInputs}) {
                CInstance* button = gametest::First(object);
                Event_Perform(button, button, EVENT_MOUSE, 7);
            }
            EXPECT_EQ(TextOf(obj::ToggleDirectInput), "USING GAMEPAD API");
            EXPECT_EQ(TextOf(obj::SaveInputMapping), "save mapping");
            for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2}) {
                EXPECT_EQ(RealOf(object, kslVar_directInput), 0);
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace
