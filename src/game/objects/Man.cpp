// Man: the fencer's body, parent of YellowPlayer and OrangePlayer. It owns
// its hit box (flesh) and its held sword (weapon), which die with it.
#include <cmath>

#include "GameCode.h"
#include "ai/BrainCore.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/MotionUtilities.h"
#include "fencer/PhysicsStep.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/GeneralUtilities.h"
#include "modes/ArcadeLadder.h"
#include "modes/ChallengeMode.h"
#include "modes/GameVariants.h"
#include "modes/PositionAndContactQueries.h"

using namespace ksl;

namespace {

constexpr double kTutorialFlow = 9836834;
constexpr double kChangingPersonality = 5646466;  // an arcade level whose opponent keeps changing
constexpr int kUnstickPeriod = 10;                // engine steps between unstick tests
// The airborne states' usual gravity: a stand-in until the fencer's step lands.
constexpr double kLeastGravity = 0.33;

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
    if (Call(kslFunc_instance_exists, self, other, obj::ChallengeMode).True()) {
        challengeModeResetPointsForPlayer(self, other, playerIndex);
    }
    if (!Call(kslFunc_instance_exists, self, other, obj::Tutorial).True()) {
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
    if (!trail && Eq(Real(self, kslVar_playerIndex), 2) &&
        Call(kslFunc_instance_exists, self, other, obj::ArcadeMode).True()) {
        trail = levelContainsPersonality(self, other, RealOf(obj::ArcadeMode, kslVar_level), kChangingPersonality);
    }
    if (trail) LayTrail(self, other);

    if (Eq(RealOf(obj::System, kslVar_flow), kTutorialFlow)) return;
    if (!Eq(Mod(RealOf(obj::System, kslVar_metaFrame), kUnstickPeriod), 0) ||
        !Call(kslFunc_instance_exists, self, other, obj::Block).True()) {
        return;
    }
    while (PlaceMeeting(self, other, Real(self, kslVar_x), Real(self, kslVar_y), obj::Block)) {
        Call(kslFunc_show_debug_message, self, other, "stupid shift up");
        Set(self, kslVar_y, std::floor(Real(self, kslVar_y)) - 1);
    }
}

// A stand-in until the fencer's step lands: manCollideX's plain stop.
void ksl_Object_Man_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Man.user0", Id(self));
    Set(self, kslVar_hspd, 0);
}

// A stand-in until the fencer's step lands: manCollideY's plain stop; a
// landing halves the horizontal speed.
void ksl_Object_Man_Other_11(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Man.user1", Id(self));
    Set(self, kslVar_vspd, 0);
    Set(self, kslVar_hspd, Real(self, kslVar_hspd) * 0.5);
}

// A stand-in until the fencer's step and the fencer state machine land: the
// step at its least, the body falling and moving through the level.
void ksl_Object_Man_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Man.user2", Id(self));
    grandmaPhysicsBeginStep(self, other);
    applyGravity(self, other, kLeastGravity);
    grandmaPhysicsEndStep(self, other);
}
