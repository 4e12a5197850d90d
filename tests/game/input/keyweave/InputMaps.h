#pragma once
// The Match's input maps as the tests read them: per player, frame to the
// six buttons stored there ("100000": left held).

#include <iterator>
#include <map>
#include <string>

#include "game/GameRun.h"

namespace keyweavetest {

using Map = std::map<double, std::string>;

inline Map ReadMap(int player) {
    using gametest::Builtin;
    Map out;
    ksl::Value map = ksl::Of(obj::Match, kslVar_inputMap, ksl::At(player));
    for (ksl::Value key = Builtin("ds_map_find_first", map); !key.IsUndefined();
         key = Builtin("ds_map_find_next", map, key)) {
        ksl::Value grid = Builtin("ds_map_find_value", map, key);
        std::string cells;
        for (int b = 0; b < 6; ++b) cells += Builtin("ds_grid_get", grid, b, 0).Int() ? '1' : '0';
        out[key.Real()] = cells;
    }
    return out;
}

// The buttons in force at a frame: the latest entry at or before it.
inline std::string InForce(const Map& map, double frame) {
    auto after = map.upper_bound(frame);
    return after == map.begin() ? "none" : std::prev(after)->second;
}

}  // namespace keyweavetest
