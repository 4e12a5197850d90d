#pragma once
// The flows: System's `flow` says which way through the game the player
// came, and so where a match leads when it ends.
#include <cstdint>

namespace ksl {

constexpr int32_t kTitleFlow = 1;               // a match behind the title screen
constexpr int32_t kArcadeFlow = 2;
constexpr int32_t kLadderFlow = 3;
constexpr int32_t kLocalFlow = 4;               // versus on one machine
constexpr int32_t kLobbyFlow = 790474;          // the networked match of the lobby
constexpr int32_t kCountDownFlow = 4890734;
constexpr int32_t kNoNextRoomFlow = 5464456;
constexpr int32_t kTutorialFlow = 9836834;
constexpr int32_t kOneComputerFlow = 656686433;

}  // namespace ksl
