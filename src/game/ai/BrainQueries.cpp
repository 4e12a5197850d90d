#include "ai/BrainQueries.h"

#include <cmath>

#include "ai/BrainCore.h"
#include "fencer/Camera.h"

namespace ksl {

using namespace ai;

namespace {

constexpr int kSwordsConsidered = 12;  // of the swords lying about, in instance order

double Distance(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2) {
    return Call(kslFunc_point_distance, self, other, x1, y1, x2, y2).Real();
}

// Whether e does not stand between m and the sword (either end counts as
// between, and so does a sword at m's own x).
bool NotBetween(double mx, double ex, double wx) {
    return (Lt(mx, wx) && Gt(ex, wx)) || (Lt(mx, wx) && Lt(ex, mx)) || (Gt(mx, wx) && Gt(ex, mx)) ||
           (Gt(mx, wx) && Lt(ex, wx));
}

}  // namespace

bool manInFrontOfMan(CInstance* self, CInstance* other, double a, double b) {
    ScriptTraceScope trace("ksl_Script_manInFrontOfMan");
    if (!Exists(self, other, a) || !Exists(self, other, b)) return false;
    const double leader = Field(b, kslVar_playerIndex);
    if (!Eq(leader, Field(obj::Match, kslVar_leadingPlayerIndex))) return false;
    const double ax = Field(a, kslVar_x), bx = Field(b, kslVar_x);
    return Eq(leader, 1) ? Gt(ax, bx) : Lt(ax, bx);
}

// Undefined equals undefined: two missing fencers are not separated, one
// missing fencer is.
bool menSeparatedByLog(CInstance*, CInstance*, double a, double b) {
    ScriptTraceScope trace("ksl_Script_menSeparatedByLog");
    const Value aOn = Of(a, kslVar_onLog), bOn = Of(b, kslVar_onLog);
    if (NumberIs(Of(a, kslVar_inLog), 1) && NumberIs(bOn, 1)) return true;
    if (NumberIs(aOn, 1) && NumberIs(Of(b, kslVar_inLog), 1)) return true;
    return !Same(aOn, bOn);
}

bool manRunningTowardsGoalSide(CInstance*, CInstance*, double fencer) {
    ScriptTraceScope trace("ksl_Script_manRunningTowardsGoalSide");
    const double playerIndex = Field(fencer, kslVar_playerIndex), hspd = Field(fencer, kslVar_hspd);
    return (Eq(playerIndex, 1) && Gt(hspd, 0)) || (Eq(playerIndex, 2) && Lt(hspd, 0));
}

// The other colour's thrown swords, the first closer than 64 pixels to the
// point 13 pixels above the fencer and less than 32 from its height.
double dangerousFlyingSwordNearby(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_dangerousFlyingSwordNearby");
    const double swords = Eq(Field(fencer, kslVar_playerIndex), 1) ? obj::OrangeFlyingWeapon : obj::YellowFlyingWeapon;
    const double px = Field(fencer, kslVar_x), py = Field(fencer, kslVar_y) - 13;
    for (With w(self, other, swords); w.Next();) {
        const double sx = Real(self, kslVar_x), sy = Real(self, kslVar_y);
        if (Lt(Distance(self, other, px, py, sx, sy), 64) && Lt(std::fabs(py - sy), 32)) return Id(self);
    }
    return kNoone;
}

// Without an enemy, the nearest sword anywhere. With one, the nearest of
// the first twelve swords that the enemy does not stand in front of; a
// sword off the view, outside the room or at the enemy's sword point ends
// the search.
double playerFindClosestWeaponSafeFrom(CInstance* self, CInstance* other, double fencer, double enemy) {
    ScriptTraceScope trace("ksl_Script_playerFindClosestWeaponSafeFrom");
    const double mx = Field(fencer, kslVar_x);
    if (!True(enemy)) {
        return Call(kslFunc_instance_nearest, self, other, mx, Field(fencer, kslVar_y), obj::PickupContainer).Real();
    }
    const Value queue = Call(kslFunc_ds_priority_create, self, other);
    {
        int added = 0;
        CInstance* me = self;
        for (With w(self, other, obj::PickupContainer); added < kSwordsConsidered && w.Next(); ++added) {
            Call(kslFunc_ds_priority_add, me, other, queue, Id(self), std::fabs(Real(self, kslVar_x) - mx));
        }
    }
    const double left = cameraLeft(self, other), right = cameraRight(self, other), width = screenWidth(self, other);
    const double roomWidth = Real(self, kslVar_room_width);
    const double ex = Field(enemy, kslVar_x), enemyWeapon = Field(enemy, kslVar_weapon);
    const bool enemyArmed = Armed(enemy);
    const double facing = Field(enemy, kslVar_facingXScale);
    const double pointX = Field(enemyWeapon, kslVar_x) + 12 * facing, pointY = Field(enemyWeapon, kslVar_y) + 12 * facing;
    double found = kNoone;
    while (Ge(Call(kslFunc_ds_priority_size, self, other, queue).Real(), 1)) {
        const double sword = Call(kslFunc_ds_priority_find_min, self, other, queue).Real();
        Call(kslFunc_ds_priority_delete_min, self, other, queue);
        const double wx = Field(sword, kslVar_x), wy = Field(sword, kslVar_y);
        if (Gt(std::fabs(left - wx), width) || Gt(std::fabs(right - wx), width)) break;
        if (Lt(wx, 0) || Gt(wx, roomWidth)) break;
        if (enemyArmed && Lt(Distance(self, other, wx, wy, pointX, pointY), 16)) break;
        if (NotBetween(mx, ex, wx)) {
            found = sword;
            break;
        }
    }
    Call(kslFunc_ds_priority_destroy, self, other, queue);
    return found;
}

double getLevelRoomPercent(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_getLevelRoomPercent");
    struct Place {
        int32_t room;
        double along;
    };
    static const Place kPlaces[] = {
        {rm::rCastleLeftB, 0},    {rm::rCastleLeftA, 0.25}, {rm::rCastleCenter, 0.5}, {rm::rCastleRightA, 0.75},
        {rm::rCastleRightB, 1},   {rm::rSkyLeftB, 0},       {rm::rSkyLeftA, 0.25},    {rm::rSkyCenter, 0.5},
        {rm::rSkyRightA, 0.75},   {rm::rSkyRightB, 1},      {rm::rWildsLeftB, 0},     {rm::rWildsLeftA, 0.25},
        {rm::rWildsCenter, 0.5},  {rm::rWildsRightA, 0.75}, {rm::rWildsRightB, 1},    {rm::rMinesLeftC, 0},
        {rm::rMinesLeftB, 0.125}, {rm::rMinesLeftA, 0.25},  {rm::rMinesCenter, 0.5},  {rm::rMinesRightA, 0.75},
        {rm::rMinesRightB, 0.875}, {rm::rMinesRightC, 1},
    };
    const int32_t room = Get(self, kslVar_room).Int();
    for (const Place& p : kPlaces) {
        if (p.room == room) return p.along;
    }
    return 1;
}

// Outside the arcade ladder the first move counts as made.
bool firstMoveMade(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_firstMoveMade");
    if (!Exists(self, other, obj::ArcadeMode)) return true;
    return True(Field(obj::ArcadeMode, kslVar_playerAttacked));
}

}  // namespace ksl

KSL_SCRIPT(manInFrontOfMan)
KSL_SCRIPT(menSeparatedByLog)
KSL_SCRIPT(manRunningTowardsGoalSide)
KSL_SCRIPT(dangerousFlyingSwordNearby)
KSL_SCRIPT(playerFindClosestWeaponSafeFrom)
KSL_SCRIPT(getLevelRoomPercent)
KSL_SCRIPT(firstMoveMade)
