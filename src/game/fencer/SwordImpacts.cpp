#include "fencer/SwordImpacts.h"

#include <cmath>

#include "fencer/MotionUtilities.h"
#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"

namespace ksl {

namespace {

constexpr double kTurned = 0, kMovedVertically = 3, kWasHidden = 4;
constexpr double kMatchStep = 0.1, kMatchStop = 0.005;
constexpr double kLongestPush = 5;
constexpr double kDepthPixels = 10, kDepthFrames = 5.5, kDeepestFrame = 11;
constexpr double kPushAlong = 0.27, kPushBack = 0.3;

// The slower speed is worn down to rest in steps while the faster moves
// toward the slower's starting value by the same steps: the faster loses
// about the slower's magnitude and never passes its value.
void WearDown(double& slower, double& faster) {
    const double start = slower;
    while (std::fabs(slower) - kMatchStop > kEpsilon) {
        slower = approach(slower, 0, kMatchStep);
        faster = approach(faster, start, kMatchStep);
    }
}

}  // namespace

double getImpactVelocitySwordFlesh(CInstance*, CInstance*, double sword, double body) {
    ScriptTraceScope trace("ksl_Script_getImpactVelocitySwordFlesh");
    if (!Eq(RealOf(sword, kslVar_xScalePrevious), RealOf(sword, kslVar_image_xscale))) return kTurned;
    if (std::fabs(RealOf(sword, kslVar_y) - RealOf(sword, kslVar_previousY)) > kEpsilon) return kMovedVertically;
    if (!IsOf(sword, kslVar_visiblePrevious)) return kWasHidden;

    const double swordX = RealOf(sword, kslVar_x), bodyX = RealOf(body, kslVar_x);
    double a = swordX - RealOf(sword, kslVar_previousX);
    double b = bodyX - RealOf(body, kslVar_previousX);
    if (std::fabs(a) - std::fabs(b) > kEpsilon) {  // the sword is the faster
        WearDown(b, a);
        if (Lt(swordX, bodyX) && a > kEpsilon) return a;
        if (Gt(swordX, bodyX) && a < -kEpsilon) return std::fabs(a);
    }
    if (std::fabs(b) - std::fabs(a) > kEpsilon) {  // the body is the faster
        WearDown(a, b);
        if (Lt(swordX, bodyX) && b < -kEpsilon) return std::fabs(b);
        if (Gt(swordX, bodyX) && b > kEpsilon) return b;
    }
    return 0;
}

double getPushedBySword(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getPushedBySword");
    // The opponent's object: its variables are its one instance's.
    const double opponent = playerGetOtherPlayer(self, other, Id(self));
    if (!True(opponent)) return 0;
    Set(self, kslVar_stance, Of(opponent, kslVar_stance));

    const double blade = RealOf(opponent, kslVar_weapon);
    const double bladeX = RealOf(blade, kslVar_x);
    const double middle = bladeX + 0.5 * RealOf(blade, kslVar_sprite_width);
    double moved = bladeX - Real(self, kslVar_swordX);
    if (std::fabs(moved) - kLongestPush > kEpsilon) moved = 0;  // a turn, a respawn, the first call

    const double depth = kDepthFrames - kDepthFrames * (middle - Real(self, kslVar_x)) / kDepthPixels;
    Set(self, kslVar_frame, Call(kslFunc_clamp, self, other, depth, 0, kDeepestFrame));

    const double facing = RealOf(opponent, kslVar_facingXScale);
    const double push = kPushAlong * moved;
    Add(self, kslVar_hspd, push * facing >= -kEpsilon ? push : kPushBack * push);

    Set(self, kslVar_swordX, bladeX);
    Set(self, kslVar_swordY, RealOf(blade, kslVar_y));
    Set(self, kslVar_swordXScale, facing);
    return std::fabs(moved);
}

}  // namespace ksl

KSL_SCRIPT(getPushedBySword)

// Every caller passes the sword and the body; any other count is a fault
// of the game's own code, shown before the game ends.
ScriptValue* ksl_Script_getImpactVelocitySwordFlesh(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                    ScriptValue** args) {
    if (argc != 2) {
        ksl::ShowMessage(self, other, "bad");
        ksl::kill(self, other, obj::System);
        return ksl::Return(result, 0);
    }
    return ksl::Return(result, ksl::getImpactVelocitySwordFlesh(self, other, ksl::ArgReal(argc, args, 0),
                                                               ksl::ArgReal(argc, args, 1)));
}
