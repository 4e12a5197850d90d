#include "ai/BrainQueries.h"

namespace ksl {

// A stand-in until the computer opponents land, as stated whole.
bool manInFrontOfMan(CInstance* self, CInstance* other, double a, double b) {
    ScriptTraceScope trace("ksl_Script_manInFrontOfMan");
    if (!Exists(self, other, a) || !Exists(self, other, b)) return false;
    double leader = RealOf(b, kslVar_playerIndex);
    if (!Eq(leader, RealOf(obj::Match, kslVar_leadingPlayerIndex))) return false;
    double ax = RealOf(a, kslVar_x), bx = RealOf(b, kslVar_x);
    return Eq(leader, 1) ? Gt(ax, bx) : Lt(ax, bx);
}

// A stand-in until the computer opponents land: no flying sword is ever a
// threat.
double dangerousFlyingSwordNearby(CInstance*, CInstance*, double) {
    ScriptTraceScope trace("ksl_Script_dangerousFlyingSwordNearby");
    return kNoone;
}

// A stand-in until the computer opponents land, as stated whole.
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

}  // namespace ksl

KSL_SCRIPT(manInFrontOfMan)
KSL_SCRIPT(dangerousFlyingSwordNearby)
KSL_SCRIPT(getLevelRoomPercent)
