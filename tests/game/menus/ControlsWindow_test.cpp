// The controls screen in a window (on a display of its own), reached as a
// player reaches it: a click on the title screen brings out the "configure
// controls" button, a click on it opens the screen. The picture read back
// from the display shows both players' coloured titles and their row
// labels; a pad button held while its binding button is clicked is bound
// at once.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Room/Room_Main.h"
#include "fencer/Camera.h"
#include "game/SurfacePixels.h"
#include "game/input/keyweave/WindowRun.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "support/OwnDisplay.h"
#include "support/TempSandbox.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Pixels;
using keyweavetest::Click;
using namespace ksl;

CInstance* PlayerOne() {
    for (CInstance* inst : gametest::All(obj::InputForPlayer1)) {
        if (Real(inst, kslVar_playerSlot) == 1) return inst;
    }
    return nullptr;
}

// A colour (0xBBGGRR, as the game writes it) as the display shows it.
uint32_t Shown(double colour) {
    const uint32_t c = static_cast<uint32_t>(colour);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The pixels within `tolerance` of the colour in a box of room pixels.
int CountNear(const Pixels& p, double scale, uint32_t rgb, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = static_cast<int>(top * scale); y < static_cast<int>(bottom * scale) && y < p.height; ++y) {
        for (int x = static_cast<int>(left * scale); x < static_cast<int>(right * scale) && x < p.width; ++x)
            n += Pixels::Near(p.At(x, y), rgb, 40);
    }
    return n;
}

TEST(ControlsWindow, TheTitleScreensButtonOpensTheScreenAndAHeldPadButtonBindsAtOnce) {
    ChecksTheWindow();
    if (!OnOwnDisplay("ControlsWindow.TheTitleScreensButtonOpensTheScreenAndAHeldPadButtonBindsAtOnce")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    TempSandbox box;
    int pad = -1;
    SDL_Joystick* stick = nullptr;
    std::vector<std::string> rooms;
    Pixels shown;
    double yellow = 0, orange = 0, buttonX = 0, buttonY = 0, bound = -1, corner[2] = {0, 0};
    bool waiting = true;
    keyweavetest::Script at;
    // A click anywhere on the title screen brings out the button.
    at.emplace(60, [] { Click(160, 100, true); });
    at.emplace(61, [] { Click(160, 100, false); });
    at.emplace(63, [&] {
        rooms.push_back(Room_GetName(CurrentRoomIndex));
        CInstance* button = gametest::First(obj::ConfigureControlsButton);
        ASSERT_NE(button, nullptr) << "the mouse made the button";
        buttonX = button->x;
        buttonY = button->y;
        corner[0] = cameraRight(gametest::System(), gametest::System());
        corner[1] = cameraBottom(gametest::System(), gametest::System());
        Click(static_cast<int>(buttonX) + 60, static_cast<int>(buttonY) + 5, true);
    });
    at.emplace(64, [&] { Click(static_cast<int>(buttonX) + 60, static_cast<int>(buttonY) + 5, false); });
    at.emplace(70, [&] {
        rooms.push_back(Room_GetName(CurrentRoomIndex));
        yellow = getPlayerColor(gametest::System(), gametest::System(), 1);
        orange = getPlayerColor(gametest::System(), gametest::System(), 2);
        CInstance* p1 = PlayerOne();
        keyweave_search_for_gamepads(p1, p1);
        stick = keyweavetest::PadHandle(pad);
    });
    // The strip transition has uncovered the screen after 80 steps.
    at.emplace(160, [&] { shown = gametest::ReadWindow(screen); });
    // Player 1's pad button for "attack" (row 4), clicked with B held.
    at.emplace(161, [&] {
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
        Click(97 + 24, 48 + 11 * 4 + 5, true);
    });
    at.emplace(162, [] { Click(97 + 24, 48 + 11 * 4 + 5, false); });
    at.emplace(164, [&] {
        bound = gametest::Builtin("ds_map_find_value", Get(PlayerOne(), kslVar_customGamepadInputs), "attack").Real();
        waiting = false;
        for (CInstance* b : gametest::All(obj::ControlButton)) waiting = waiting || Is(b, kslVar_selected);
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0);
    });

    gametest::Run run = keyweavetest::RunWindowed("{\"room\": \"rMainMenu\", \"frames\": 166}", at, [&] {
        pushed::StartInput();
        pad = keyweavetest::AttachPad();
    });
    if (pad >= 0) SDL_JoystickDetachVirtual(pad);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(rooms, (std::vector<std::string>{"rMainMenu", "rControlsRoom"}));
    EXPECT_NEAR(buttonX, corner[0] - 120 - 3, 0.01) << "in the view's bottom-right corner, as the view moves";
    EXPECT_NEAR(buttonY, corner[1] - 10 - 3, 0.01);
    EXPECT_EQ(bound, gp_face2) << "the held pad button";
    EXPECT_FALSE(waiting) << "bound in the step of the click";

    ASSERT_GT(shown.width, 0) << "the window was not read";
    const double scale = shown.width / 320.0;
    // Each title: a 64 x 16 box of the player's colour behind its name.
    EXPECT_GT(CountNear(shown, scale, Shown(yellow), 48, 16, 112, 32), 0.5 * 64 * 16 * scale * scale);
    EXPECT_GT(CountNear(shown, scale, Shown(orange), 208, 16, 272, 32), 0.5 * 64 * 16 * scale * scale);
    EXPECT_EQ(CountNear(shown, scale, Shown(orange), 48, 16, 112, 32), 0) << "player 1's title is not orange";
    // The labels, right-aligned to x 44 and 204, in the players' colours on
    // each of the eight rows.
    for (int row = 0; row < 8; ++row) {
        const int top = 45 + 11 * row;
        EXPECT_GT(CountNear(shown, scale, Shown(yellow), 4, top, 45, top + 10), 0) << "player 1, row " << row;
        EXPECT_GT(CountNear(shown, scale, Shown(orange), 164, top, 205, top + 10), 0) << "player 2, row " << row;
    }
}

}  // namespace
