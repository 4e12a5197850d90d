#pragma once
// Built-ins that a test puts in place of the engine's, or adds where the
// engine has none (the Steam family), for the runs of the game while this
// lives. They enter the table as the runner fills it, in the platform
// family's turn, so that the game's calls by name reach them.

#include <utility>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Runner/Runner_Services.h"

namespace gametest {

class BuiltinDoubles {
public:
    using Entry = std::pair<const char*, BuiltinFunction>;

    explicit BuiltinDoubles(std::vector<Entry> doubles) : saved_(g_RunnerHooks.steamRegister) {
        Doubles() = std::move(doubles);
        g_RunnerHooks.steamRegister = [] {
            for (const Entry& d : Doubles()) {
                if (Builtin_FindIndex(d.first) >= 0) {
                    Builtin_Replace(d.first, d.second);
                } else {
                    Builtin_Register(d.first, d.second, -1, 0);
                }
            }
        };
    }
    ~BuiltinDoubles() {
        g_RunnerHooks.steamRegister = saved_;
        Doubles().clear();
    }
    BuiltinDoubles(const BuiltinDoubles&) = delete;
    BuiltinDoubles& operator=(const BuiltinDoubles&) = delete;

private:
    static std::vector<Entry>& Doubles() {
        static std::vector<Entry> doubles;
        return doubles;
    }
    RunnerStepFunction saved_;
};

}  // namespace gametest
