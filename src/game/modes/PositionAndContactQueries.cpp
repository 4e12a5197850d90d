/*
 * Answers questions about where instances stand relative to areas, Blocks, the camera and each
 * other, and pulls a punching instance towards its opponent. The queries that share AnyOf accept
 * an id or an object, try the instances it names and stop at the first that passes.
 * tryToPunchTween finds its opponent by player index and relies on isYDistPlayerOpponentClose for
 * the height check.
 */
#include "modes/PositionAndContactQueries.h"

#include <cmath>

#include "fencer/Camera.h"
#include "match/PlayerQueries.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl {

namespace {

// The numbers do not follow height: low is 2 and middle is 3, so stances cannot be ranked by
// comparing them.
enum Stance { kHiStance = 1, kLoStance = 2, kMedStance = 3 };

// True at the first instance the target names that passes the test.
template <class Test>
bool AnyOf(CInstance* self, CInstance* other, double target, Test test) {
    // The loop rebinds self to the current instance, which is what the test receives; a target
    // without instances gives false.
    for (With w(self, other, target); w.Next();) {
        if (test(self)) return true;
    }
    return false;
}

// y grows downwards, so subtracting 8 looks above the player, and the area need only cover that
// one point.
bool AreaAbove(CInstance* self, CInstance* other, double player, double area) {
    return AnyOf(self, other, player, [&](CInstance* p) {
        return Call(kslFunc_position_meeting, p, other, Real(p, kslVar_x), Real(p, kslVar_y) - 8, area).True();
    });
}

}  // namespace

bool playerInsideLog(CInstance* self, CInstance* other, double player) {
    ScriptTraceScope trace("ksl_Script_playerInsideLog");
    return AreaAbove(self, other, player, obj::InsideLogArea);
}

bool playerOnTopOfLog(CInstance* self, CInstance* other, double player) {
    ScriptTraceScope trace("ksl_Script_playerOnTopOfLog");
    return AreaAbove(self, other, player, obj::TopOfLogArea);
}

bool playerUnderLowArea(CInstance* self, CInstance* other, double player) {
    ScriptTraceScope trace("ksl_Script_playerUnderLowArea");
    return AnyOf(self, other, player, [&](CInstance* p) {
        // place_meeting tries the caller's own collision mask at the raised spot without moving
        // it, so p has to be passed as self.
        return Call(kslFunc_place_meeting, p, other, Real(p, kslVar_x), Real(p, kslVar_y) - 32, obj::Block).True();
    });
}

// The box is the position and the sprite's size, not the bounding box.
bool objectOffCameraBuffer(CInstance* self, CInstance* other, double target, double margin) {
    ScriptTraceScope trace("ksl_Script_objectOffCameraBuffer");
    return AnyOf(self, other, target, [&](CInstance* i) {
        double x = Real(i, kslVar_x), y = Real(i, kslVar_y);
        // The position is taken as the top left corner. With a left camera edge of 100, a margin
        // of 10 and a width of 16, x = 70 ends at 86, short of 90, and counts as off; ending
        // exactly at 90 does not.
        return Lt(x + Real(i, kslVar_sprite_width), cameraLeft(i, other) - margin) ||
               Gt(x, cameraRight(i, other) + margin) ||
               Lt(y + Real(i, kslVar_sprite_height), cameraTop(i, other) - margin) ||
               Gt(y, cameraBottom(i, other) + margin);
    });
}

bool isYDistPlayerOpponentClose(CInstance*, CInstance*, double a, double b) {
    ScriptTraceScope trace("ksl_Script_isYDistPlayerOpponentClose");
    return Lt(std::fabs(RealOf(a, kslVar_y) - RealOf(b, kslVar_y)), 1);
}

double stanceStabOffset(double stance) {
    ScriptTraceScope trace("ksl_Script_stanceStabOffset");
    switch (Int(stance)) {
    case kHiStance: return 1;
    case kMedStance: return 0.333;
    case kLoStance: return -1;
    default: return 0;
    }
}

void tryToPunchTween(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_tryToPunchTween");
    double opponent = findManByPlayerIndex(self, other, otherPlayerIndex(Get(self, kslVar_playerIndex)));
    // The opponent may be absent, and the reads of its speed and position below need a real
    // instance.
    if (Eq(opponent, kNoone)) return;
    double me = Id(self);
    if (Lt(std::fabs(RealOf(opponent, kslVar_hspd)), 1) &&
        Lt(std::fabs(Real(self, kslVar_x) - RealOf(opponent, kslVar_x)), 27) &&
        isYDistPlayerOpponentClose(self, other, me, opponent)) {
        tweenFromPlayerForPlayerDistPercent(self, other, opponent, me, 14, 0.12);
    }
}

double insideBlock(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_insideBlock");
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    double block = Call(kslFunc_instance_nearest, self, other, x, y, obj::Block).Real();
    if (Eq(block, kNoone)) return kNoone;
    double bx = RealOf(block, kslVar_x), by = RealOf(block, kslVar_y);
    // Only the nearest Block is tested, and its edges do not count: at bx = 100 with a width of
    // 16, x = 100 and x = 116 are both outside.
    bool inside = Gt(x, bx) && Gt(y, by) && Lt(x, bx + RealOf(block, kslVar_sprite_width)) &&
                  Lt(y, by + RealOf(block, kslVar_sprite_height));
    return inside ? block : kNoone;
}

}  // namespace ksl

KSL_SCRIPT(playerInsideLog)
KSL_SCRIPT(playerOnTopOfLog)
KSL_SCRIPT(playerUnderLowArea)
KSL_SCRIPT(objectOffCameraBuffer)
KSL_SCRIPT(isYDistPlayerOpponentClose)
KSL_SCRIPT(stanceStabOffset)
KSL_SCRIPT(tryToPunchTween)
KSL_SCRIPT(insideBlock)
