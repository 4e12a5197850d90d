// Real keys through the window, under Xvfb: SDL key events pushed into the
// game's window reach each player's manager, the netplay library and the
// match's input map from the next match frame, each only for its player.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "IO/IO_Builtins.h"
#include "game/GameRun.h"
#include "game/input/keyweave/InputMaps.h"
#include "support/PushedInput.h"
#include "support/WindowChoice.h"
#include "zq/inputs/NamedInputQueries.h"

namespace {

using gametest::Builtin;
using namespace ksl;
using keyweavetest::InForce;
using keyweavetest::Map;
using keyweavetest::ReadMap;

struct Press {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    int player, column;  // the column of the input map (left ... attack)
};

const Press kPresses[] = {
    {SDL_SCANCODE_A, SDLK_a, 1, 0},         {SDL_SCANCODE_D, SDLK_d, 1, 1},
    {SDL_SCANCODE_W, SDLK_w, 1, 2},         {SDL_SCANCODE_S, SDLK_s, 1, 3},
    {SDL_SCANCODE_G, SDLK_g, 1, 4},         {SDL_SCANCODE_F, SDLK_f, 1, 5},
    {SDL_SCANCODE_LEFT, SDLK_LEFT, 2, 0},   {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 2, 1},
    {SDL_SCANCODE_UP, SDLK_UP, 2, 2},       {SDL_SCANCODE_DOWN, SDLK_DOWN, 2, 3},
    {SDL_SCANCODE_N, SDLK_n, 2, 4},         {SDL_SCANCODE_M, SDLK_m, 2, 5},
};
// Each key is pushed after step kFirst + kEvery * i - 1 and held two steps.
constexpr int kFirst = 4, kEvery = 4;

TEST(KeyweavePushedKeys, EachPlayersKeysReachTheirColumns) {
    ChecksTheWindow();
    const int frames = kFirst + kEvery * static_cast<int>(std::size(kPresses)) + 4;
    std::vector<double> frameOf;
    Map maps[3];
    std::vector<std::string> startAndBack;
    sim::SimOptions options;
    options.window = WindowGiven();
    // Other tests' windows on the display may take the focus, which would
    // pause the match: the game keeps it here.
    Window_SetFocusQuery([] { return true; });
    options.beforeFirstStep = [] { pushed::StartInput(); };
    options.afterStep = [&](const sim::SimStep& s) {
        frameOf.push_back(s.frame);
        int i = (s.step + 1 - kFirst) / kEvery, phase = (s.step + 1 - kFirst) % kEvery;
        if (s.step + 1 >= kFirst && i < static_cast<int>(std::size(kPresses)) && (phase == 0 || phase == 2)) {
            pushed::Key(kPresses[i].scancode, kPresses[i].sym, phase == 0);
        }
        const int last = frames - 1;
        if (s.step == last - 3) {
            pushed::Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
            pushed::Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
        }
        if (s.step >= last - 3) {
            CInstance* self = gametest::System();
            std::string held;
            for (double slot : {0, 1}) {
                for (double button : {10, 9})
                    held += zq_button_check(self, self, slot, button) > 0.5 ? '1' : '0';
            }
            startAndBack.push_back(held);
        }
        if (s.step == last) {
            maps[1] = ReadMap(1);
            maps[2] = ReadMap(2);
        }
    };
    std::string error;
    const std::string scenario = "{\"room\": \"rPlayground\", \"frames\": " + std::to_string(frames) + "}";
    int code = sim::Sim_Run(sim::Scenario_Parse("keys", scenario), options, &error);
    Window_SetFocusQuery(nullptr);
    ASSERT_EQ(code, 0) << error;

    for (size_t i = 0; i < std::size(kPresses); ++i) {
        const Press& p = kPresses[i];
        const int down = kFirst + kEvery * static_cast<int>(i);  // the step whose messages hold the press
        std::string held = "000000";
        held[p.column] = '1';
        const int other = 3 - p.player;
        EXPECT_EQ(InForce(maps[p.player], frameOf[down]), "000000")
            << "key " << i << ": not before the next frame";
        EXPECT_EQ(InForce(maps[p.player], frameOf[down + 1]), held) << "key " << i;
        EXPECT_EQ(InForce(maps[p.player], frameOf[down + 2]), held) << "key " << i;
        EXPECT_EQ(InForce(maps[other], frameOf[down + 1]), "000000") << "key " << i << ": the other player";
        EXPECT_EQ(InForce(maps[p.player], frameOf[down + 3]), "000000") << "key " << i << ": let go";
    }
    // Enter and Escape hold start and back for both players.
    EXPECT_EQ(startAndBack, (std::vector<std::string>{"0000", "1111", "1111", "1111"}));
}

}  // namespace
