#pragma once
// The System's chat log as the overlay shows it, newest line first.

#include <string>
#include <vector>

#include "game/GameRun.h"

namespace gametest {

inline std::vector<std::string> ChatLines() {
    std::vector<std::string> lines;
    const ksl::Value log = ksl::Of(obj::System, kslVar_chatLog);
    for (double i = 0, n = Builtin("ds_list_size", log).Real(); i < n; ++i) lines.push_back(Builtin("ds_list_find_value", log, i).Text());
    return lines;
}

}  // namespace gametest
