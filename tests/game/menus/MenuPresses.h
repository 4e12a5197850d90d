#pragma once
// Scenario input for the menus: buttons pressed for one step each, by
// player, in the runner's order (left, right, up, down, jump, attack, back,
// start). Jump is the confirm button.

#include <map>
#include <string>
#include <vector>

namespace gametest {

enum MenuButton { kLeft, kRight, kUp, kDown, kConfirm, kAttack, kBack, kStart };

struct Press {
    int step;
    int player;  // 1 or 2
    MenuButton button;
};

// The "input" list: each press held for its step alone; presses of one
// step go together.
inline std::string PressList(const std::vector<Press>& presses) {
    std::map<int, std::string[2]> held;
    for (const Press& p : presses) {
        std::string& buttons = held[p.step][p.player - 1];
        if (buttons.empty()) buttons = "00000000";
        buttons[p.button] = '1';
        held[p.step + 1];  // released in the next step, unless pressed again
    }
    std::string list;
    for (const auto& [step, players] : held) {
        list += list.empty() ? "[" : ", ";
        list += "{\"step\": " + std::to_string(step);
        for (int player = 0; player < 2; ++player) {
            if (players[player].empty()) continue;
            list += ", \"player" + std::to_string(player + 1) + "\": [";
            for (size_t b = 0; b < players[player].size(); ++b) list += std::string(b ? ", " : "") + players[player][b];
            list += "]";
        }
        list += "}";
    }
    return list.empty() ? "[]" : list + "]";
}

}  // namespace gametest
