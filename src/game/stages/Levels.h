#pragma once
// The four stages by their level codes, as menus, music and the arcade
// ladder name them.
#include <cstdint>

namespace ksl {

constexpr int32_t kCastle = 20, kMines = 21, kSky = 22, kWilds = 23;

}  // namespace ksl
