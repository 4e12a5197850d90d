#include "match/MatchFrame.h"

#include <cmath>

#include "fencer/Camera.h"
#include "fencer/Facing.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/AttackOverlapTests.h"
#include "match/CameraManagement.h"
#include "match/InputMap.h"
#include "match/RespawnsAndSpawning.h"
#include "match/RightOfWay.h"
#include "match/SuddenDeathAndFaceoff.h"
#include "match/SwordAgainstBody.h"
#include "match/SwordClash.h"
#include "match/ThrownSwords.h"
#include "modes/Flows.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "netplay/LegacyNetworkMessages.h"
#include "presentation/MatchVictory.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kUnlisted = 99999999;  // getPriority of a state outside the priority list
constexpr double kKick = 45;  // state 45
constexpr double kShutDoor = 3, kKickImpactFrame = 3;

bool GathersInput(int32_t flow) {
    for (int32_t f : {kTitleFlow, kArcadeFlow, kLadderFlow, kLocalFlow, kLobbyFlow, kCountDownFlow, kTutorialFlow, kOneComputerFlow}) {
        if (flow == f) return true;
    }
    return false;
}

// Sends user event n to every instance of the object.
void StepAll(CInstance* self, CInstance* other, int32_t object, int n) {
    for (With w(self, other, object); w.Next();) Call(kslFunc_event_user, self, other, n);
}

// Step 9: a fencer stays inside the room unless it leads, when it may leave
// by the edge it advances through (the yellow player's right, the orange
// player's left).
void Contain(CInstance* self, CInstance* match, bool yellow) {
    double x = Real(self, kslVar_x), width = Real(self, kslVar_room_width);
    bool leads = Eq(Real(match, kslVar_leadingPlayerIndex), Real(self, kslVar_playerIndex));
    if (Eq(Real(self, kslVar_state), st::enteringScreen) || !leads) {
        x = x < 0 ? 0 : (x > width ? width : x);
    } else {
        x = yellow ? (x < 0 ? 0 : x) : (x > width ? width : x);
    }
    Set(self, kslVar_x, x);
}

// Step 17.2: who is judged first. The lower priority value wins; ties among
// listed states go to the faster fencer, then to the sword that moved more
// vertically in this engine step; otherwise the previous choice stands.
void ChoosePriority(CInstance* self, CInstance* other, double yellow, double orange) {
    double y = getPriority(self, other, obj::YellowPlayer), o = getPriority(self, other, obj::OrangePlayer);
    if (Lt(y, o)) {
        Set(self, kslVar_priorityInstance, yellow);
        return;
    }
    if (Lt(o, y)) {
        Set(self, kslVar_priorityInstance, orange);
        return;
    }
    if (Eq(y, kUnlisted)) return;
    double speedY = std::fabs(RealOf(yellow, kslVar_hspd)), speedO = std::fabs(RealOf(orange, kslVar_hspd));
    if (Gt(speedY, speedO) || Gt(speedO, speedY)) {
        Set(self, kslVar_priorityInstance, Gt(speedY, speedO) ? yellow : orange);
        return;
    }
    auto swordMove = [](double fencer) {
        double weapon = RealOf(fencer, kslVar_weapon);
        return std::fabs(RealOf(weapon, kslVar_y) - RealOf(weapon, kslVar_yprevious));
    };
    double moveY = swordMove(yellow), moveO = swordMove(orange);
    if (Gt(moveY, moveO)) Set(self, kslVar_priorityInstance, yellow);
    if (Gt(moveO, moveY)) Set(self, kslVar_priorityInstance, orange);
}

// Step 17: clash, priority, sword against body and the push, while both
// players have a fencer.
void ResolveDuel(CInstance* self, CInstance* other) {
    double yellow = Real(self, kslVar_yellowInstance), orange = Real(self, kslVar_orangeInstance);
    if (Eq(yellow, kNoone) || Eq(orange, kNoone)) return;

    // One clash effect per contact: the next only after the swords parted.
    if (check_HeldWeapon_to_HeldWeapon(self, other)) {
        bool swords = Eq(RealOf(RealOf(yellow, kslVar_weapon), kslVar_type), 2) &&
                      Eq(RealOf(RealOf(orange, kslVar_weapon), kslVar_type), 2);
        if (swords && IsOf(obj::ClashPosition, kslVar_cleared)) {
            clashXY(self, other, RealOf(obj::HeldWeapon, kslVar_x), RealOf(obj::HeldWeapon, kslVar_y));
            SetEach(self, other, obj::ClashPosition, kslVar_cleared, 0);
        }
    } else {
        SetEach(self, other, obj::ClashPosition, kslVar_cleared, 1);
    }

    ChoosePriority(self, other, yellow, orange);

    double priority = Real(self, kslVar_priorityInstance);
    if (Eq(RealOf(yellow, kslVar_state), st::run) || Eq(RealOf(orange, kslVar_state), st::run)) {
        check_HeldWeapon_to_FleshCollisionMask(self, other, RealOf(yellow, kslVar_flesh));
        check_HeldWeapon_to_FleshCollisionMask(self, other, RealOf(orange, kslVar_flesh));
    } else if (!Eq(priority, kNoone)) {
        check_HeldWeapon_to_FleshCollisionMask(self, other, RealOf(priority, kslVar_flesh));
        double second = Eq(priority, yellow) ? orange : yellow;
        check_HeldWeapon_to_FleshCollisionMask(self, other, RealOf(second, kslVar_flesh));
    }

    // Two fencers standing inside each other drift apart.
    double yx = RealOf(yellow, kslVar_x), ox = RealOf(orange, kslVar_x);
    if (Lt(std::fabs(RealOf(yellow, kslVar_y) - RealOf(orange, kslVar_y)), 36) && isPushable(self, other, yellow) &&
        isPushable(self, other, orange) && Lt(std::fabs(yx - ox), 7)) {
        double push = Le(yx, ox) ? -0.2 : 0.2;
        SetOf(yellow, kslVar_hspd, RealOf(yellow, kslVar_hspd) + push);
        SetOf(orange, kslVar_hspd, RealOf(orange, kslVar_hspd) - push);
    }
}

// Step 18: a kick at its impact frame opens a shut door away from the kicker.
void KickDoors(CInstance* self, CInstance* other) {
    for (With door(self, other, obj::Doorway); door.Next();) {
        if (!Eq(Real(self, kslVar_opening), kShutDoor)) continue;
        for (With man(self, other, obj::Man); man.Next();) {
            // Here self is the fencer and other the door.
            if (!Eq(Real(self, kslVar_state), kKick) ||
                !Eq(std::nearbyint(Real(self, kslVar_frame)), kKickImpactFrame) ||
                !check_kick_overlap(self, other, Id(self), Id(other))) {
                continue;
            }
            double doorX = Real(other, kslVar_x);
            Set(other, kslVar_opening, Le(doorX, Real(self, kslVar_x)) ? 0 : 1);
            playSoundAtLoopEffect(self, other, snd::sndSnap, doorX, Real(other, kslVar_y), 0);
        }
    }
}

// Step 20: in sudden death the first fencer to collapse loses; a lone
// survivor wins.
void SuddenDeathVictory(CInstance* self, CInstance* other) {
    if (!Is(self, kslVar_sudden_death)) return;
    int32_t fencers = Call(kslFunc_instance_number, self, other, obj::Man).Int();
    if (fencers == 2) {
        if (isAlreadyCollapsing(self, other, obj::YellowPlayer)) {
            showWinningPlayerIndex(self, other, 2);
        } else if (isAlreadyCollapsing(self, other, obj::OrangePlayer)) {
            showWinningPlayerIndex(self, other, 1);
        }
    } else if (fencers == 1) {
        showWinningPlayerIndex(self, other, RealOf(obj::Man, kslVar_playerIndex));
    }
}

void KeepPreviousPositions(CInstance* self, CInstance* other, int32_t object) {
    for (With w(self, other, object); w.Next();) {
        Set(self, kslVar_previousX, Real(self, kslVar_x));
        Set(self, kslVar_previousY, Real(self, kslVar_y));
    }
}

}  // namespace

void updateMatchFrame(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_updateMatchFrame");
    // The sudden-death room starts with the face-off still on and places
    // both fencers for it; a frame run on the way there (the variant's jump
    // from the first room start, a second turbo frame) would end the
    // face-off first and leave that room empty.
    if (leavingForSuddenDeath(self)) return;
    SteamUpdateMatch(self, other);
    SetOf(obj::System, kslVar_frame, RealOf(obj::System, kslVar_frame) + 1);

    double flow = RealOf(obj::System, kslVar_flow);
    if (GathersInput(Int(flow))) updateMatchInput(self, other);
    if (Eq(flow, kCountDownFlow)) {
        Set(self, kslVar_countDownTimer, 36000);
        Set(self, kslVar_leadingPlayerIndex, 0);
    }
    if (!Eq(flow, kTutorialFlow) && Int(Real(self, kslVar_firstFrameOfRoom)) > 0 &&
        Int(Real(self, kslVar_faceoff)) > 0) {
        Set(self, kslVar_x, Real(self, kslVar_room_width) / 2);
        setCameraCenterX(self, other, Real(self, kslVar_x));
    }

    for (int32_t object : {obj::Doorway, obj::HeldWeapon, obj::PickupContainer, obj::DroppedWeapon, obj::Smoosher,
                           obj::SpikeSmoosher, obj::NewCloudBlock, obj::CloudPoof, obj::FakeCloudPoof, obj::Grass}) {
        StepAll(self, other, object, 2);
    }
    for (With w(self, other, obj::Man); w.Next();) checkFellOffCamera(self, other);
    StepAll(self, other, obj::Brain, 0);
    for (With w(self, other, obj::YellowPlayer); w.Next();) Contain(self, other, true);
    for (With w(self, other, obj::OrangePlayer); w.Next();) Contain(self, other, false);
    StepAll(self, other, obj::FlyingWeapon, 2);
    for (With w(self, other, obj::Man); w.Next();) {
        Call(kslFunc_event_user, self, other, 2);
        Set(self, kslVar_visible, 1);
    }
    update_faceoff(self, other);

    // The time limit; reaching 0 starts sudden death and ends the frame.
    if (!inVictoryLap(self, other) && Int(Real(self, kslVar_useCountDownTimer)) > 0) {
        Add(self, kslVar_countDownTimer, -1);
        if (Eq(Real(self, kslVar_countDownTimer), 0)) {
            Call(kslFunc_show_debug_message, self, other, "sudden death");
            startSuddenDeath(self, other);
            return;
        }
    }

    for (const CompiledNameCell* var : {&kslVar_yellowInstance, &kslVar_orangeInstance, &kslVar_priorityInstance}) {
        if (!Exists(self, other, Get(self, *var))) Set(self, *var, kNoone);
    }
    check_FlyingWeapons_to_FlyingWeapons(self, other);
    for (With w(self, other, obj::Man); w.Next();) {
        check_HeldWeapon_to_FlyingWeapons(self, other, Real(self, kslVar_weapon));
        if (check_FlyingWeapon_to_FleshCollisionMask(self, other, Real(self, kslVar_flesh))) {
            collapsePlayerByFlying(self, other, Id(self));
        }
    }
    ResolveDuel(self, other);
    KickDoors(self, other);
    for (With w(self, other, obj::Man); w.Next();) {
        if (!Is(self, kslVar_turnAroundFlag)) continue;
        Set(self, kslVar_turnAroundFlag, 0);
        faceOpponent(self, other);
    }
    SuddenDeathVictory(self, other);
    manageRespawns(self, other);
    manageRightOfWay(self, other);
    manageCamera(self, other);
    KeepPreviousPositions(self, other, obj::HeldWeapon);
    KeepPreviousPositions(self, other, obj::FleshCollisionMask);
    if (Is(self, kslVar_sudden_death)) Set(self, kslVar_leadingPlayerIndex, 0);
}

}  // namespace ksl

KSL_SCRIPT(updateMatchFrame)
