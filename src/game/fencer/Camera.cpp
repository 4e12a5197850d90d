#include "fencer/Camera.h"

#include <cmath>

#include "fencer/PushingOut.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/GeneralUtilities.h"
#include "match/RespawnsAndSpawning.h"
#include "modes/StatisticsDatabase.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kLostBelowRoom = 32;  // how far below the room's bottom a fencer is lost
constexpr double kFellOutEvent = 11;   // the statistics event of a fall out of the room

// The camera is the current view; the engine keeps its edges as floats.
int32_t View(CInstance* self) { return Get(self, kslVar_view_current).Int(); }
double ViewVar(CInstance* self, const CompiledNameCell& var) { return Get(self, var, View(self)).Real(); }
void SetViewVar(CInstance* self, const CompiledNameCell& var, double value) { Set(self, var, value, View(self)); }

// Pulls `to` by shift; when a wall holds it, `from` goes the other way.
void PushApart(CInstance* self, CInstance* other, double from, double to, double shift) {
    if (!forceShiftObjectHorizontal(self, other, to, shift)) forceShiftObjectHorizontal(self, other, from, -shift);
}

double InFront(double from, double dist) {
    return RealOf(from, kslVar_x) + RealOf(from, kslVar_facingXScale) * dist;
}

}  // namespace

double cameraLeft(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_cameraLeft");
    return ViewVar(self, kslVar_view_xview);
}

double cameraTop(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_cameraTop");
    return ViewVar(self, kslVar_view_yview);
}

double screenWidth(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_screenWidth");
    return ViewVar(self, kslVar_view_wview);
}

double screenHeight(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_screenHeight");
    return ViewVar(self, kslVar_view_hview);
}

double cameraRight(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_cameraRight");
    return ViewVar(self, kslVar_view_xview) + screenWidth(self, other);
}

double cameraBottom(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_cameraBottom");
    return ViewVar(self, kslVar_view_yview) + screenHeight(self, other);
}

// Without views the room's middle.
double cameraCenterX(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_cameraCenterX");
    if (!Is(self, kslVar_view_enabled)) return Real(self, kslVar_room_width) / 2;
    return cameraLeft(self, other) + screenWidth(self, other) * 0.5;
}

double cameraCenterY(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_cameraCenterY");
    return cameraTop(self, other) + screenHeight(self, other) * 0.5;
}

void setCameraLeftX(CInstance* self, CInstance*, double x) {
    ScriptTraceScope trace("ksl_Script_setCameraLeftX");
    SetViewVar(self, kslVar_view_xview, x);
}

void setCameraRightX(CInstance* self, CInstance* other, double x) {
    ScriptTraceScope trace("ksl_Script_setCameraRightX");
    SetViewVar(self, kslVar_view_xview, x - screenWidth(self, other));
}

// No clamping: the camera may look past the room's sides.
void setCameraCenterX(CInstance* self, CInstance* other, double x) {
    ScriptTraceScope trace("ksl_Script_setCameraCenterX");
    SetViewVar(self, kslVar_view_xview, x - screenWidth(self, other) * 0.5);
}

// Kept inside the room from top to bottom; in a room lower than the
// camera the bottom bound wins.
void setCameraCenterY(CInstance* self, CInstance* other, double y) {
    ScriptTraceScope trace("ksl_Script_setCameraCenterY");
    double half = screenHeight(self, other) / 2;
    double centre = Call(kslFunc_clamp, self, other, y, half, Real(self, kslVar_room_height) - half).Real();
    SetViewVar(self, kslVar_view_yview, centre - screenHeight(self, other) * 0.5);
}

void setCameraAngle(CInstance* self, CInstance*, double angle) {
    ScriptTraceScope trace("ksl_Script_setCameraAngle");
    SetViewVar(self, kslVar_view_angle, angle);
}

void parallaxTiles(CInstance* self, CInstance* other, double depth, double dx) {
    ScriptTraceScope trace("ksl_Script_parallaxTiles");
    Call(kslFunc_tile_layer_shift, self, other, depth, dx, 0);
}

// A fencer 32 pixels below the room is gone: the right of way passes on,
// an unforced fall counts as a suicide, and the respawn timer restarts.
void checkFellOffCamera(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_checkFellOffCamera");
    if (!Gt(Real(self, kslVar_y), Real(self, kslVar_room_height) + kLostBelowRoom)) return;
    const double playerIndex = Real(self, kslVar_playerIndex), id = Id(self);

    if (Eq(RealOf(obj::Match, kslVar_leadingPlayerIndex), playerIndex)) {
        double next = Eq(playerIndex, 1) ? 2 : 1;
        if (Call(kslFunc_instance_number, self, other, obj::Man).Int() == 1) next = 0;
        SetEach(self, other, obj::Match, kslVar_leadingPlayerIndex, next);
    }
    if (!AlreadyStabbedOrCollapsing(self, other, id)) {
        for (With w(self, other, obj::MatchStats); w.Next();) {
            const int32_t at = At(playerIndex);
            Set(self, kslVar_suicides, Get(self, kslVar_suicides, at).Real() + 1, at);
        }
    }
    playSoundAtLoopEffect(self, other, snd::sndDie, Real(self, kslVar_x), Real(self, kslVar_y), 0);
    database_add_event(self, other, kFellOutEvent);
    reset_spawn_timer(self, other, RealOf(obj::Match, kslVar_spawnDelay));
    kill(self, other, id);
}

// Moves `to` toward the spot dist pixels in front of `from`.
void tweenFromPlayerForPlayerDistPercent(CInstance* self, CInstance* other, double from, double to, double dist,
                                         double percent) {
    ScriptTraceScope trace("ksl_Script_tweenFromPlayerForPlayerDistPercent");
    PushApart(self, other, from, to, (InFront(from, dist) - RealOf(to, kslVar_x)) * percent);
}

// The same, only for two fencers no farther apart than minDist.
void tweenFromPlayerForPlayerMinDistPercent(CInstance* self, CInstance* other, double from, double to,
                                            double minDist, double percent) {
    ScriptTraceScope trace("ksl_Script_tweenFromPlayerForPlayerMinDistPercent");
    if (std::fabs(RealOf(from, kslVar_x) - RealOf(to, kslVar_x)) - minDist > 2 * kEpsilon) return;
    PushApart(self, other, from, to, (InFront(from, minDist) - RealOf(to, kslVar_x)) * percent);
}

}  // namespace ksl

KSL_SCRIPT(cameraLeft)
KSL_SCRIPT(cameraTop)
KSL_SCRIPT(screenWidth)
KSL_SCRIPT(screenHeight)
KSL_SCRIPT(cameraRight)
KSL_SCRIPT(cameraBottom)
KSL_SCRIPT(cameraCenterX)
KSL_SCRIPT(cameraCenterY)
KSL_SCRIPT(setCameraLeftX)
KSL_SCRIPT(setCameraRightX)
KSL_SCRIPT(setCameraCenterX)
KSL_SCRIPT(setCameraCenterY)
KSL_SCRIPT(setCameraAngle)
KSL_SCRIPT(parallaxTiles)
KSL_SCRIPT(checkFellOffCamera)
KSL_SCRIPT(tweenFromPlayerForPlayerDistPercent)
KSL_SCRIPT(tweenFromPlayerForPlayerMinDistPercent)
