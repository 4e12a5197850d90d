/*
 * Decides on each call whether the brain's player holds jump, by tests in a fixed order: already
 * jumping, standing still, something in the way, ground ahead. The sideways probes share one
 * direction, taken from the fencer's speed and the buttons held.
 */
#include "ai/ObstacleJumping.h"

#include <algorithm>

#include "ai/BrainCore.h"
#include "ai/BrainQueries.h"
#include "input/ButtonChecks.h"
#include "match/PlayerQueries.h"

namespace ksl {

using namespace ai;

namespace {

constexpr double kWallAhead = 64, kGroundAhead = 32;

}  // namespace

// The probes look ahead only while the brain steers that way; a fencer that
// slides on by itself is probed at its own place.
bool aiPlayerJumpOverObstaclesAndGaps(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_aiPlayerJumpOverObstaclesAndGaps");
    const double p = Real(self, kslVar_playerIndex);
    const double hspd = Field(fencer, kslVar_hspd);
    if (playerIsJumping(self, other, fencer)) {
        press(self, other, p, kJump);
        if (Gt(hspd, 0)) press(self, other, p, kRight);
        else if (Lt(hspd, 0)) press(self, other, p, kLeft);
        return true;
    }
    if (Eq(hspd, 0)) return false;
    // Scaling before the clamp makes nearly any speed a full -1 or 1: 0.5 becomes 500, then 1. A
    // crawl of 0.0005 stays at 0.5, so it skips the button test and probes half as far.
    double dir = std::clamp(hspd * 1000, -1.0, 1.0);
    if ((Eq(dir, -1) && !checkPlayerIndexButtonDown(self, other, p, kLeft)) ||
        (Eq(dir, 1) && !checkPlayerIndexButtonDown(self, other, p, kRight))) {
        dir = 0;
    }
    bool blocked = false;
    const double enemy = findManByPlayerIndex(self, other, findOppositeIndex(Field(fencer, kslVar_playerIndex)));
    if (!Eq(enemy, kNoone) && menSeparatedByLog(self, other, fencer, enemy) && !True(Field(fencer, kslVar_inLog)) &&
        Call(kslFunc_position_meeting, self, other, Field(fencer, kslVar_x) + kWallAhead * dir,
             Field(fencer, kslVar_y) - 4, obj::InsideLogArea)
            .True()) {
        blocked = true;
    }
    // Tested before the ground, since a wall can have floor in front of it and the ground test
    // would let go of jump. When neither test hits, there is a gap ahead and jump is pressed.
    if (playerCheckBelow(self, other, fencer, kWallAhead * dir, -4) || blocked) {
        press(self, other, p, kJump);
        return true;
    }
    if (playerCheckBelow(self, other, fencer, kGroundAhead * dir, 6)) {
        release(self, other, p, kJump);
        return false;
    }
    press(self, other, p, kJump);
    return true;
}

}  // namespace ksl

KSL_SCRIPT(aiPlayerJumpOverObstaclesAndGaps)
