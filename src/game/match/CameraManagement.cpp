#include "match/CameraManagement.h"

#include <algorithm>
#include <cmath>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "match/BarriersKillZoneAndScreenAdvance.h"
#include "match/PlayerQueries.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl {

namespace {

constexpr double kLookAhead = 64;       // a lone fencer's target lies this far ahead
constexpr double kMidpointDrop = 100;   // Match.y below the fencers' midpoint
constexpr double kStep = 8;             // most pixels the view moves per frame
constexpr double kDeadZone = 10;        // vertical slack around the point followed
constexpr double kAboveFencer = 20;     // the point followed stands this far above the fencer
constexpr double kEasing = 0.3;
constexpr double kLowestCentre = 100;   // the view's centre stays this far above the room's bottom
constexpr double kParallaxDivisor = 400, kParallaxFactor = 0.7, kParallaxGuard = 640000;

int32_t View(CInstance* self) { return Get(self, kslVar_view_current).Int(); }

// The target: the midpoint of two standing fencers while one leads, a
// point ahead of a lone one (followed up and down in an end room);
// otherwise it stays.
void ChooseTarget(CInstance* self, CInstance* other) {
    const double one = isOnePlayerLeft(self, other), standing = howManyPlayersLeft(self, other);
    const double leader = Real(self, kslVar_leadingPlayerIndex);
    if (Gt(standing, 1) && !Eq(leader, 0)) {
        SetGlobal(kslVar_cam_x, 0);
        SetGlobal(kslVar_cam_y, 0);
        for (With w(self, other, obj::Man); w.Next();) {
            SetGlobal(kslVar_cam_x, GlobalReal(kslVar_cam_x) + Real(self, kslVar_x));
            SetGlobal(kslVar_cam_y, GlobalReal(kslVar_cam_y) + Real(self, kslVar_y));
        }
        Set(self, kslVar_x, GlobalReal(kslVar_cam_x) / 2);
        Set(self, kslVar_y, GlobalReal(kslVar_cam_y) / 2 + kMidpointDrop);
        return;
    }
    if (Eq(one, kNoone)) return;
    SetGlobal(kslVar_cam_x, RealOf(one, kslVar_x));
    Set(self, kslVar_x, GlobalReal(kslVar_cam_x));
    if (Eq(leader, 1)) Add(self, kslVar_x, kLookAhead);
    if (Eq(leader, 2)) Add(self, kslVar_x, -kLookAhead);
    if (!inVictoryLap(self, other)) return;
    const double centreY = cameraCenterY(self, other);
    const double e = (RealOf(obj::Man, kslVar_y) - kAboveFencer) - centreY;
    if (Gt(std::fabs(e), kDeadZone)) {
        setCameraCenterY(self, other,
                         std::min(Real(self, kslVar_room_height) - kLowestCentre,
                                  centreY + std::clamp(e * kEasing, -kStep, kStep)));
    }
}

// Scenery moves by the view's movement scaled by its depth (or its
// override): deeper follows the view more closely and looks farther away.
void ShiftParallax(CInstance* self, CInstance* other) {
    SetGlobal(kslVar_s, kParallaxFactor);
    SetGlobal(kslVar_diff, cameraCenterX(self, other) - Real(self, kslVar_pCameraCenterX));
    const double diff = GlobalReal(kslVar_diff);
    if (!(Gt(std::fabs(diff), 0) && Lt(std::fabs(diff), kParallaxGuard))) return;
    for (With w(self, other, obj::ParallaxObject); w.Next();) {
        const double d = Is(self, kslVar_overrideDepth) ? Real(self, kslVar_overrideDepth) : Real(self, kslVar_depth);
        Add(self, kslVar_x, diff * (d / kParallaxDivisor) * GlobalReal(kslVar_s));
    }
}

}  // namespace

void manageCamera(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_manageCamera");
    for (int32_t side : {obj::YellowPlayer, obj::OrangePlayer}) {
        for (With w(self, other, side); w.Next();) stayInView(self, other);
    }
    ChooseTarget(self, other);

    // A room's first camera frame jumps to the target.
    double dx = Real(self, kslVar_x) - cameraCenterX(self, other);
    if (Is(self, kslVar_firstFrameOfRoom)) {
        Set(self, kslVar_firstFrameOfRoom, 0);
    } else {
        dx = std::clamp(dx, -kStep, kStep);
    }
    setCameraCenterX(self, other, cameraCenterX(self, other) + dx);
    if (Lt(cameraLeft(self, other), 0)) setCameraLeftX(self, other, 0);
    if (Gt(cameraRight(self, other), Real(self, kslVar_room_width))) {
        setCameraRightX(self, other, Real(self, kslVar_room_width));
    }

    ShiftParallax(self, other);
    Set(self, kslVar_pCameraCenterX, cameraCenterX(self, other));
}

void stayInView(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_stayInView");
    if (Eq(Real(self, kslVar_state), st::enteringScreen)) return;
    holdToRightOfWay(self, other, Real(self, kslVar_playerIndex), RealOf(obj::Match, kslVar_leadingPlayerIndex));
}

void setCameraTopY(CInstance* self, CInstance*, double y) {
    ScriptTraceScope trace("ksl_Script_setCameraTopY");
    Set(self, kslVar_view_yview, y, View(self));
}

void snap_camera_to_playerIndex(CInstance* self, CInstance*, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_snap_camera_to_playerIndex");
    if (Eq(playerIndex, 1)) Set(self, kslVar_view_xview, 0, View(self));
    if (Eq(playerIndex, 2)) Set(self, kslVar_view_xview, Real(self, kslVar_room_width) - 320, View(self));
}

void tweenCameraTo(CInstance* self, CInstance* other, double x, double y) {
    ScriptTraceScope trace("ksl_Script_tweenCameraTo");
    x = Call(kslFunc_clamp, self, other, x, 160, Real(self, kslVar_room_width) - 160).Real();
    y = Call(kslFunc_clamp, self, other, y, 100, Real(self, kslVar_room_height) - 100).Real();
    const double cx = cameraCenterX(self, other), cy = cameraCenterY(self, other);
    setCameraCenterX(self, other, cx + (x - cx) * 0.1);
    setCameraCenterY(self, other, cy + (y - cy) * 0.1);
}

double tryToFitBothPlayersInCamera(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_tryToFitBothPlayersInCamera");
    Call(kslFunc_show_debug_message, self, other, "not used");
    return 0;
}

}  // namespace ksl

KSL_SCRIPT(manageCamera)
KSL_SCRIPT(stayInView)
KSL_SCRIPT(setCameraTopY)
KSL_SCRIPT(snap_camera_to_playerIndex)
KSL_SCRIPT(tweenCameraTo)
KSL_SCRIPT(tryToFitBothPlayersInCamera)
