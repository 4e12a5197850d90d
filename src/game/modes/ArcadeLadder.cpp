/*
 * Stores the rungs of an arcade run and answers questions about them. addArcadeModeLevel fills two
 * maps of the calling object under a shared rung number, while the difficulty, colour and
 * personality scripts reach the run through obj::ArcadeMode and so need one to exist. nextLevel
 * needs no run. startArcadeMode creates the object whose Create event fills the ladder and opens
 * the progress room.
 */
#include "modes/ArcadeLadder.h"

#include "ai/BrainQueries.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "stages/Levels.h"

namespace ksl {

namespace {

constexpr double kLadderOpponent = 123456;  // getPlayerColor's code for the rung's opponent
constexpr double kCurveTop = 400;  // the difficulty curve's y at its start

double MapSize(CInstance* self, CInstance* other, const CompiledNameCell& map) {
    return Call(kslFunc_ds_map_size, self, other, Get(self, map)).Real();
}

}  // namespace

void addArcadeModeLevel(CInstance* self, CInstance* other, double location, double personality) {
    ScriptTraceScope trace("ksl_Script_addArcadeModeLevel");
    // Keys start at 1, as the run's level does. The location goes under the same key, so the two
    // maps must grow together.
    const double key = MapSize(self, other, kslVar_personalityMap) + 1;
    Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_personalityMap), key, personality);
    Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_locationMap), key, location);
    Add(self, kslVar_totalLevels, 1);
}

double getArcadeModeDifficulty(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getArcadeModeDifficulty");
    const double rungs = Call(kslFunc_ds_map_size, self, other, Of(obj::ArcadeMode, kslVar_personalityMap)).Real();
    // p is 0 on the first rung and stays below 1 on the last: of 16 rungs, rung 9 gives 0.5 and
    // rung 16 gives 0.9375.
    const double p = (RealOf(obj::ArcadeMode, kslVar_level) - 1) / rungs;
    // The smaller the path's y, the harder the rung: 400 gives 0 and 100 gives 0.75.
    const double ladder = (kCurveTop - Call(kslFunc_path_get_y, self, other, pth::pDifficulty, p).Real()) / kCurveTop;
    // A room no wider than the view keeps this middle value, which also avoids a division by zero.
    double scroll = 0.5;
    const double width = Real(self, kslVar_room_width), view = screenWidth(self, other);
    if (Gt(width, view)) scroll = cameraLeft(self, other) / (width - view);
    const double rooms = getLevelRoomPercent(self, other);
    // The weights add up to 1: three shares of 0.5 give 0.375 + 0.0625 + 0.0625 = 0.5.
    return (0.75 * ladder + 0.125 * rooms) + 0.125 * scroll;
}

double getPlayerColorForLevel(CInstance* self, CInstance* other, double level) {
    ScriptTraceScope trace("ksl_Script_getPlayerColorForLevel");
    // The run's level is changed only for the colour lookup and must be put back before returning,
    // since the rest of the run takes it as the current rung.
    const Value kept = Of(obj::ArcadeMode, kslVar_level);
    SetOf(obj::ArcadeMode, kslVar_level, level);
    const double colour = getPlayerColor(self, other, kLadderOpponent);
    SetOf(obj::ArcadeMode, kslVar_level, kept);
    return colour;
}

bool levelContainsPersonality(CInstance* self, CInstance* other, double level, double personality) {
    ScriptTraceScope trace("ksl_Script_levelContainsPersonality");
    const Value held = Call(kslFunc_ds_map_find_value, self, other, Of(obj::ArcadeMode, kslVar_personalityMap), level);
    return NumberIs(held, personality);
}

double nextLevel(double level) {
    ScriptTraceScope trace("ksl_Script_nextLevel");
    constexpr double kCycle[][2] = {{kCastle, kMines}, {kMines, kWilds}, {kWilds, kSky}, {kSky, kCastle}};
    for (const auto& step : kCycle) {
        if (Eq(level, step[0])) return step[1];
    }
    return 0;
}

void startArcadeMode(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_startArcadeMode");
    make(self, other, obj::StripTransition);
    SetOf(obj::System, kslVar_flow, kArcadeFlow);
    make(self, other, obj::ArcadeMode);
}

}  // namespace ksl

KSL_SCRIPT(addArcadeModeLevel)
KSL_SCRIPT(getArcadeModeDifficulty)
KSL_SCRIPT(getPlayerColorForLevel)
KSL_SCRIPT(levelContainsPersonality)
KSL_SCRIPT(nextLevel)
KSL_SCRIPT(startArcadeMode)
