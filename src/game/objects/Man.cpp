// Man: the fencer's body, parent of YellowPlayer and OrangePlayer. It owns
// its hit box (flesh) and its held sword (weapon), which die with it.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "ai/BrainCore.h"
#include "fencer/FencerCollisionWithTheLevel.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/PhysicsStep.h"
#include "fencer/PushingOut.h"
#include "fencer/StateBehavior.h"
#include "fencer/StateChange.h"
#include "fencer/StateFriction.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"
#include "modes/AchievementsAndLeaderboard.h"
#include "modes/ArcadeLadder.h"
#include "modes/ChallengeMode.h"
#include "modes/Flows.h"
#include "modes/GameVariants.h"
#include "modes/PositionAndContactQueries.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "stages/Levels.h"

using namespace ksl;

namespace {

constexpr double kChangingPersonality = 5646466;  // an arcade level whose opponent keeps changing
constexpr int kUnstickPeriod = 10;                // engine steps between unstick tests
constexpr double kWarpIn = 79;                   // state 79: the rest of the step waits
constexpr int kUnstuckRounds = 30;               // at most, when standing up inside a block
constexpr double kSwordTip = 0.9;                // of the sword's width, ahead of its hand
constexpr double kShutDoor = 3;
constexpr double kUp = 2;
constexpr double kEdge = 64;                     // of the room, for "prometheus"
constexpr double kMemories = 300;                // steps lying stabbed

void Destroy(CInstance* self, CInstance* other, double target) {
    for (With w(self, other, target); w.Next();) Call(kslFunc_instance_destroy, self, other);
}

// An afterimage of the body as the hit box shows it.
void LayTrail(CInstance* self, CInstance* other) {
    double flesh = Real(self, kslVar_flesh);
    double trail =
        Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Get(self, kslVar_y), obj::Trail).Real();
    SetOf(trail, kslVar_sprite_index, Of(flesh, kslVar_sprite_index));
    SetOf(trail, kslVar_image_single, Of(flesh, kslVar_image_index));
    SetOf(trail, kslVar_image_blend, Of(flesh, kslVar_image_blend));
    SetOf(trail, kslVar_image_xscale, Of(flesh, kslVar_image_xscale));
}

}  // namespace

void ksl_Object_Man_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_playerIndex, -1);
    double flesh =
        Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Get(self, kslVar_y), obj::FleshCollisionMask)
            .Real();
    Set(self, kslVar_flesh, flesh);
    SetOf(flesh, kslVar_mother, Id(self));
    Set(self, kslVar_weapon, kNoone);
    Set(self, kslVar_onGround, 1);
    Set(self, kslVar_runButtonHeldCounter, 0);
    Set(self, kslVar_lastStepFrame, -1);

    // Two fencers made in one frame collapse alike.
    static const int32_t kCollapses[] = {spr::sManCollapse, spr::sManCollapse2, spr::sManCollapse3};
    double frame = Call(kslFunc_round, self, other, Of(obj::System, kslVar_frame)).Real();
    Set(self, kslVar_collapseAnimation, kCollapses[Int(cycle(frame, 0, 3))]);

    Set(self, kslVar_timeEnteringScreen, 180);
    for (const CompiledNameCell* var : {&kslVar_swordCollision, &kslVar_swordX, &kslVar_swordY}) Set(self, *var, 0);
    Set(self, kslVar_swordXScale, 1);
    Set(self, kslVar_frame, 0);
    Set(self, kslVar_state, st::enteringScreen);
    Set(self, kslVar_nextState, -1);
    Set(self, kslVar_stance, st::medStance);
    Set(self, kslVar_facingXScale, 1);
    for (const CompiledNameCell* var :
         {&kslVar_buttonHeldCounter, &kslVar_knockDowns, &kslVar_hitFlag, &kslVar_stabCounter, &kslVar_turnAroundFlag,
          &kslVar_turnAroundTimer, &kslVar_stairYModifier}) {
        Set(self, *var, 0);
    }
    Set(self, kslVar_forceOutTimer, 120);
    Set(self, kslVar_lastCrouched, isDucking(self, other, Id(self)) ? 1 : 0);
    Set(self, kslVar_stateCounter, 0);
    Set(self, kslVar_onLog, playerOnTopOfLog(self, other, Id(self)) ? 1 : 0);
    Set(self, kslVar_inLog, playerInsideLog(self, other, Id(self)) ? 1 : 0);
}

void ksl_Object_Man_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double playerIndex = Real(self, kslVar_playerIndex);
    if (Exists(self, other, obj::ChallengeMode)) {
        challengeModeResetPointsForPlayer(self, other, playerIndex);
    }
    if (!Exists(self, other, obj::Tutorial)) {
        for (With w(self, other, obj::Brain); w.Next();) {
            if (Eq(Real(self, kslVar_playerIndex), playerIndex)) pickPersonality(self, other);
        }
    }
    Destroy(self, other, Real(self, kslVar_weapon));
    Destroy(self, other, Real(self, kslVar_flesh));
}

// Once per engine step, whatever the match frame did: trails, and a fencer
// buried in a block is lifted out a pixel at a time.
void ksl_Object_Man_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    bool trail = trailsEnabled(self, other).True();
    if (!trail && Eq(Real(self, kslVar_playerIndex), 2) && Exists(self, other, obj::ArcadeMode)) {
        trail = levelContainsPersonality(self, other, RealOf(obj::ArcadeMode, kslVar_level), kChangingPersonality);
    }
    if (trail) LayTrail(self, other);

    if (Eq(RealOf(obj::System, kslVar_flow), kTutorialFlow)) return;
    if (!Eq(Mod(RealOf(obj::System, kslVar_metaFrame), kUnstickPeriod), 0) ||
        !Exists(self, other, obj::Block)) {
        return;
    }
    while (PlaceMeeting(self, other, Real(self, kslVar_x), Real(self, kslVar_y), obj::Block)) {
        Call(kslFunc_show_debug_message, self, other, "stupid shift up");
        Set(self, kslVar_y, std::floor(Real(self, kslVar_y)) - 1);
    }
}

namespace {

// Stands up from a crouch; a fencer whose standing mask meets a block is
// lifted a pixel at a time.
void ChooseMask(CInstance* self, CInstance* other) {
    const double id = Id(self);
    bool crouched = StateIn(self, {st::crawl, st::slide, st::crouchDropDown, st::crouchJumpUp}) &&
                    !AlreadyStabbedOrCollapsing(self, other, id);
    if (crouched) {
        Set(self, kslVar_mask_index, spr::sManMaskDucking);
        return;
    }
    if (!Eq(Real(self, kslVar_mask_index), spr::sManMaskDucking)) return;
    Set(self, kslVar_mask_index, spr::sManMask);
    for (int round = 0;
         round < kUnstuckRounds && PlaceMeeting(self, other, Real(self, kslVar_x), Real(self, kslVar_y), obj::Block);
         ++round) {
        Set(self, kslVar_y, std::floor(Real(self, kslVar_y)) - 1);
    }
}

// The held sword goes to the hand; a blade whose tip is in a wall pushes
// its fencer back, except on stairs.
void PlaceSword(CInstance* self, CInstance* other) {
    const double weapon = Real(self, kslVar_weapon);
    if (!Exists(self, other, weapon)) return;
    SetOf(weapon, kslVar_x, lookup_weapon_x_pos(self, other));
    double before = RealOf(weapon, kslVar_y), after = lookup_weapon_y_pos(self, other);
    SetOf(weapon, kslVar_y, after);
    if (!Eq(after, before)) SetOf(weapon, kslVar_bounce, Call(kslFunc_random_range, self, other, 0, 1));
    const double facing = Real(self, kslVar_facingXScale);
    SetOf(weapon, kslVar_image_xscale, facing);

    if (!IsOf(weapon, kslVar_visible) || isOnStairs(self, other, Id(self))) return;
    double tipX = RealOf(weapon, kslVar_x) + RealOf(weapon, kslVar_sprite_width) * kSwordTip;
    if (Call(kslFunc_position_meeting, self, other, tipX, RealOf(weapon, kslVar_y), obj::Block).True()) {
        forceShiftObjectHorizontal(self, other, Id(self), facing * -2);
    }
}

bool PointIn(CInstance* self, CInstance* other, double x, double y, double target) {
    return Call(kslFunc_position_meeting, self, other, x, y, target).True();
}

// A crusher over the head (H above the feet) pushes the fencer down at most
// `most` pixels; with ground under a foot point it collapses instead.
// `feet` are the x offsets of the foot points, two pixels below y.
void Crush(CInstance* self, CInstance* other, int32_t crusher, double head, double most,
           std::initializer_list<double> feet, bool airborne) {
    double x = Real(self, kslVar_x);
    double found = Call(kslFunc_instance_position, self, other, x, Real(self, kslVar_y) - head, crusher).Real();
    if (Eq(found, kNoone)) return;
    for (int i = 0; i < most; ++i) {
        double y = Real(self, kslVar_y);
        if (!PointIn(self, other, x, y - head, found)) break;
        bool ground = false;
        for (double dx : feet) ground = ground || PointIn(self, other, x + dx, y + 2, obj::Block);
        if (ground) {
            set_nextState(self, other, st::standingCollapse);
            continue;
        }
        Set(self, kslVar_y, y + 1);
        Set(self, kslVar_vspd, 0);
        if (airborne) Set(self, kslVar_onGround, 0);
    }
}

void Crushers(CInstance* self, CInstance* other) {
    if (isAlreadyCollapsing(self, other, Id(self))) return;
    const double height = Call(kslFunc_sprite_get_height, self, other, spr::sManMask).Real();
    const double head = isCrouched(self, other) ? height / 2 : height;
    const double origin = Call(kslFunc_sprite_get_xoffset, self, other, spr::sManMask).Real();
    const double left = Call(kslFunc_sprite_get_bbox_left, self, other, spr::sManMask).Real() - origin;
    const double right = Call(kslFunc_sprite_get_bbox_right, self, other, spr::sManMask).Real() - origin;
    Crush(self, other, obj::Smoosher, head, head, {left, right}, true);
    Crush(self, other, obj::SpikeSmoosher, head, height, {0}, false);
}

// Every second step (after the first 120) a fencer inside a block is put
// out of it and drops.
void StuckInAWall(CInstance* self, CInstance* other) {
    Add(self, kslVar_forceOutTimer, -1);
    if (!Lt(Real(self, kslVar_forceOutTimer), 0)) return;
    Set(self, kslVar_forceOutTimer, 1);
    if (Eq(Real(self, kslVar_state), st::enteringScreen) ||
        !PlaceMeeting(self, other, Real(self, kslVar_x), Real(self, kslVar_y), obj::Block)) {
        return;
    }
    Call(kslFunc_show_debug_message, self, other, "force out of the wall!");
    force_out(self, other);
    set_nextState(self, other, st::dropDown);
}

void Doors(CInstance* self, CInstance* other) {
    double door =
        Call(kslFunc_instance_position, self, other, Real(self, kslVar_x), Real(self, kslVar_y), obj::Doorway).Real();
    if (!Eq(door, kNoone) && Eq(RealOf(door, kslVar_opening), kShutDoor) && !isRolling(self, other)) {
        Set(self, kslVar_hspd, 0);
    }
}

// On the clouds' level a cloud under either side of the feet is touched.
void Clouds(CInstance* self, CInstance* other) {
    if (Eq(Real(self, kslVar_state), st::enteringScreen) || !Eq(RealOf(obj::System, kslVar_level), kSky)) return;
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y) + 1;
    double cloud = Call(kslFunc_collision_point, self, other, x - 2, y, obj::NewCloudBlock, 0, 1).Real();
    if (Eq(cloud, kNoone)) cloud = Call(kslFunc_collision_point, self, other, x + 2, y, obj::NewCloudBlock, 0, 1).Real();
    if (!Eq(cloud, kNoone)) SetOf(cloud, kslVar_touched, 1);
}

double MatchEntry(const CompiledNameCell& var, double player) {
    Value v = Of(obj::Match, var, At(player));
    return v.IsUndefined() ? 0 : v.Real();
}

void SetMatchEntry(CInstance* self, CInstance* other, const CompiledNameCell& var, double player, double value) {
    for (With w(self, other, obj::Match); w.Next();) Set(self, var, value, At(player));
}

// "prometheus": crossing the room from the own edge to the far one while
// holding the right of way, never letting go of up until past 64 pixels.
void Prometheus(CInstance* self, CInstance* other) {
    const double p = Real(self, kslVar_playerIndex), x = Real(self, kslVar_x);
    const double width = Real(self, kslVar_room_width);
    if (((Eq(p, 1) && Gt(x, kEdge)) || (Eq(p, 2) && Lt(x, width - kEdge))) && True(MatchEntry(kslVar_prometheus, p)) &&
        !checkPlayerIndexButtonDown(self, other, p, kUp)) {
        Call(kslFunc_show_debug_message, self, other, "prometheus lost");
        SetMatchEntry(self, other, kslVar_prometheus, p, 0);
    }
    const double leader = RealOf(obj::Match, kslVar_leadingPlayerIndex);
    if (Eq(leader, p) && True(MatchEntry(kslVar_prometheus, p)) &&
        ((Eq(p, 2) && Lt(x, kEdge)) || (Eq(p, 1) && Gt(x, width - kEdge)))) {
        // Online, only the machine that plays p earns it.
        const double server = RealOf(obj::System, kslVar_server);
        bool earned = !Eq(RealOf(obj::System, kslVar_flow), kLobbyFlow) || (Eq(p, 1) && Int(server) > 0) ||
                      (Eq(p, 2) && !True(server));
        if (earned) achieve(self, other, "prometheus");
    }
    if (!Eq(leader, p) && Exists(self, other, obj::LastScreenText)) {
        SetMatchEntry(self, other, kslVar_comeback, p, 1);
    }
}

// "memories": lying stabbed for more than 300 steps, in the flows where
// the fencer is the local player's.
void Memories(CInstance* self, CInstance* other) {
    if (!StateIn(self, {st::stabbedStanding, st::stabbedDucking})) return;
    const double p = Real(self, kslVar_playerIndex), server = RealOf(obj::System, kslVar_server);
    bool counts = false;
    switch (Int(RealOf(obj::System, kslVar_flow))) {
        case kLobbyFlow: counts = (Gt(server, 0) && Eq(p, 2)) || (!True(server) && Eq(p, 1)); break;
        case kLocalFlow: counts = true; break;
        case kArcadeFlow: counts = Eq(p, 2); break;
        default: break;
    }
    if (counts && Gt(Real(self, kslVar_stateCounter), kMemories)) achieve(self, other, "memories");
}

}  // namespace

// A wall along x, and a floor or ceiling along y.
void ksl_Object_Man_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    manCollideX(self, other);
}

void ksl_Object_Man_Other_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    manCollideY(self, other);
}

// The fencer's step in the match frame: the state machine between the two
// halves of the physics step; hit box and sword follow the body; then the
// level and the match have their say.
void ksl_Object_Man_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_lastCrouched, isDucking(self, other, Id(self)) ? 1 : 0);
    ChooseMask(self, other);
    if (Eq(Real(self, kslVar_state), st::enteringScreen)) {
        Add(self, kslVar_timeEnteringScreen, -1);
        if (!Is(self, kslVar_timeEnteringScreen)) set_nextState(self, other, st::run);
    }

    grandmaPhysicsBeginStep(self, other);
    Set(self, kslVar_stairYModifier, 0);
    processNextState(self, other);
    stateBehavior(self, other, Real(self, kslVar_state));
    // An evaporated fencer is gone with its hit box and sword: nothing of
    // it is moved or placed any more.
    if (!Exists(self, other, Id(self))) return;
    stateFriction(self, other, Real(self, kslVar_state));
    grandmaPhysicsEndStep(self, other);

    const double flesh = Real(self, kslVar_flesh);
    SetOf(flesh, kslVar_x, Real(self, kslVar_x));
    SetOf(flesh, kslVar_y, Real(self, kslVar_y));
    PlaceSword(self, other);
    if (Eq(Real(self, kslVar_state), kWarpIn)) return;

    Crushers(self, other);
    StuckInAWall(self, other);
    Doors(self, other);
    if (Exists(self, other, obj::Brain)) {
        Set(self, kslVar_onLog, playerOnTopOfLog(self, other, Id(self)) ? 1 : 0);
        Set(self, kslVar_inLog, playerInsideLog(self, other, Id(self)) ? 1 : 0);
    }
    Clouds(self, other);
    Prometheus(self, other);
    Memories(self, other);
}

// The fencer's own overlays; its body is the hit box's to draw, the sword
// in hand the held sword's.
void ksl_Object_Man_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    if (Is(self, kslVar_debug_mode)) Call(kslFunc_draw_sprite, self, other, Get(self, kslVar_mask_index), 0, x, y);

    if (!AlreadyStabbedOrCollapsing(self, other, Id(self)) && Is(self, kslVar_swordCollision)) {
        // The farther the contact from the fencer, the later the frame.
        double swordX = Real(self, kslVar_swordX);
        double frame = std::max(std::min(std::fabs(swordX - x) - 4, 16.0), 0.0);
        Call(kslFunc_draw_sprite_ext, self, other, spr::sSwordOverlay, std::floor(frame), swordX,
             Get(self, kslVar_swordY), Get(self, kslVar_swordXScale), 1, 0, kWhite, 1);
    }

    if (IsOf(obj::System, kslVar_SHOWSTATES)) {
        drawSetNormal(self, other);
        Call(kslFunc_draw_text_ext_transformed, self, other, x, y - 32,
             getStateString(self, other, Get(self, kslVar_state)), -1, 200, 1, 1, 90);
    }
}
