#pragma once
// Two armed fencers on the playground's floor, yellow at x 150 and orange
// at x 250 (y 150), for tests that call the state machine's scripts on
// them before the first step; and what those calls played and counted.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/Level.h"

namespace gametest {

struct Duel {
    CInstance* yellow;
    CInstance* orange;
    std::vector<std::string>* log;  // stand-in calls since the test began

    // Times the sound reached playSoundAtLoopEffect.
    int Heard(double sound) const {
        char line[64];
        std::snprintf(line, sizeof line, "playSoundAtLoopEffect %g", sound);
        int n = 0;
        for (const std::string& l : *log) n += l == line;
        return n;
    }
    int Sounds() const { return Count(*log, "playSoundAtLoopEffect"); }
    // The blades' clash, in any of its three sounds.
    int Clashes() const {
        return Heard(snd::sfxSwordOnSword1) + Heard(snd::sfxSwordOnSword2) + Heard(snd::sfxSwordOnSword3);
    }
    int Screams() const {
        int n = 0;
        for (double s = snd::sfxScream1; s <= snd::sfxScream14; ++s) n += Heard(s);
        return n;
    }
};

// The statistics counter of the event.
inline double Counted(double event) {
    return Builtin("ds_map_find_value", SystemVar(kslVar_database), event).Real();
}

inline void Arm(CInstance* fencer, double type = 2) {
    ksl::SetOf(ksl::Real(fencer, kslVar_weapon), kslVar_type, type);
}

// `yellow` and `orange` are extra JSON variables of the two fencers; more
// instances go into the room after them, and `before` before them (a mode
// whose match would take fencers placed before it).
inline void InDuel(const std::function<void(Duel&)>& body, const std::string& yellow = "",
                   const std::string& orange = "", const std::vector<std::string>& more = {},
                   Devices devices = {}, const std::vector<std::string>& before = {}) {
    std::vector<std::string> instances = before;
    for (const std::string& i : {Floor(150), Put("YellowPlayer", 150, 150, yellow), Put("OrangePlayer", 250, 150, orange)}) {
        instances.push_back(i);
    }
    instances.insert(instances.end(), more.begin(), more.end());
    Run run = RunGame(Playground(1, instances), [&] {
        Duel duel{First(obj::YellowPlayer), First(obj::OrangePlayer), g_StandInLog};
        Arm(duel.yellow);
        Arm(duel.orange);
        duel.log->clear();
        body(duel);
    }, {}, devices);
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace gametest
