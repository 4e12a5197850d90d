/*
 * Keeps the fencer's animation frame moving and turns a state into the sprite, image and sword
 * flag its flesh shows. The two halves meet in the fencer's frame variable: frameSpeedLoop
 * advances it, and most pose rules read it back as the image, while others derive the image from
 * speed or fix it at 0. stateGraphic works out the armed flag, finds the state's rule in a table
 * built at compile time, and passes the resulting pose to pose_flesh. It never advances the frame
 * itself.
 */
#include "fencer/SpritePerState.h"

#include <cmath>
#include <optional>

#include "fencer/BodyPose.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StateTable.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"

namespace ksl {

bool frameSpeedLoop(CInstance* self, CInstance*, double speed, bool loop) {
    ScriptTraceScope trace("ksl_Script_frameSpeedLoop");
    // The length comes from the sprite now on the flesh, not from the fencer, so a body has to set
    // its sprite before it advances the frame, as the stabbed states do.
    const double last = RealOf(Real(self, kslVar_flesh), kslVar_image_number) - 1;
    double frame = Real(self, kslVar_frame) + speed;
    // With 8 images last is 7. From 6.2 at speed 0.6 the frame becomes 6.8, which rounds up to 7
    // and has not ended; the next call gives 7.4, which rounds up to 8 and has.
    const bool ended = Gt(std::ceil(frame), last);
    // That 7.4 is stored as 0.4 when looping, so the fraction carries over and the pace stays
    // even; otherwise it is stored as 7. Only one length is taken off, so a speed longer than the
    // animation would still leave the frame past its end.
    if (ended) frame = loop ? frame - last : last;
    Set(self, kslVar_frame, frame);
    return ended;
}

namespace {

struct Pose {
    Pose(double sprite, double image, double sword) : sprite(sprite), image(image), sword(sword) {}
    double sprite;
    double image;
    double sword;  // has_sword: the armed flag, or 0
};

// A state's pose from the fencer and its armed flag; none for a stance
// without a pose.
using PoseRule = std::optional<Pose> (*)(CInstance* self, CInstance* other, double armed);

constexpr bool kArmed = true, kBare = false;

double Frame(CInstance* self) { return Real(self, kslVar_frame); }
double Speed(CInstance* self) { return Real(self, kslVar_hspd); }
bool Moving(CInstance* self) { return !Eq(Speed(self), 0); }
double Images(CInstance* self, CInstance* other, double sprite) {
    return Call(kslFunc_sprite_get_number, self, other, sprite).Real();
}

// The sprite is a template argument because a PoseRule is a plain function pointer and can carry
// no data: each table row becomes a function of its own. With Sword true the armed flag is passed
// through, so an empty-handed fencer still gets 0.
template <int32_t Sprite, bool Sword>
std::optional<Pose> AtFrame(CInstance* self, CInstance*, double armed) {
    return Pose(Sprite, Frame(self), Sword ? armed : 0);
}

// For states that hold a still picture: the fencer's frame may keep running without changing the
// image.
template <int32_t Sprite, bool Sword>
std::optional<Pose> AtFirst(CInstance*, CInstance*, double armed) {
    return Pose(Sprite, 0, Sword ? armed : 0);
}

// The sprite of the fencer's stance: high, low, middle; none for another.
std::optional<double> ByStance(CInstance* self, double hi, double lo, double med) {
    const double stance = Real(self, kslVar_stance);
    if (Eq(stance, st::hiStance)) return hi;
    if (Eq(stance, st::loStance)) return lo;
    if (Eq(stance, st::medStance)) return med;
    return std::nullopt;
}

// The sword value is 0 here even with a weapon in hand, while the flesh's hasSword, set in
// stateGraphic, stays 1.
std::optional<Pose> Fencing(CInstance* self, CInstance* other, double) {
    if (!Moving(self)) {
        auto sprite = ByStance(self, spr::sManSwordStandHi, spr::sManSwordStandLo, spr::sManSwordStandMed);
        if (!sprite) return std::nullopt;
        return Pose(*sprite, Frame(self), 0);
    }
    auto sprite = ByStance(self, spr::sManSwordForwardHi, spr::sManSwordForwardLo, spr::sManSwordForwardMed);
    if (!sprite) return std::nullopt;
    // The steps follow the speed instead of the frame: at speed 1.5 with 6 images, 1.5 / 3 * 6
    // shows image 3. The middle stance's image count scales all three stances, so the high and low
    // sprites rely on having the same number.
    return Pose(*sprite, std::fabs(Speed(self)) / 3 * Images(self, other, spr::sManSwordForwardMed), 0);
}

// Stepping with the sword raised shows the cocked body; standing, the body
// the state's own behaviour shows.
std::optional<Pose> SwordRaised(CInstance* self, CInstance*, double armed) {
    return Pose(Moving(self) ? spr::sManWeaponCockedForward : spr::sManStandBlockDive, 0, armed);
}

std::optional<Pose> EnteringScreen(CInstance* self, CInstance*, double armed) {
    return Pose(Gt(std::fabs(Speed(self)), 2.25) ? spr::sManRun : spr::sManRunHunched, Frame(self), armed);
}

// Straight up, the image follows the vertical speed against 8: the first
// half of the images while rising, the second while falling.
std::optional<Pose> Jump(CInstance* self, CInstance* other, double armed) {
    // The sideways speed picks the kind of jump: below 1 straight up, from 1 to 2 the plain jump,
    // above 2 the roll or the forward leap.
    const double ax = std::fabs(Speed(self)), vspd = Real(self, kslVar_vspd), ay = std::fabs(vspd);
    if (Lt(ax, 1)) {
        const double n = Images(self, other, spr::sManJumpUp);
        const double rising = ay / 8 * n * 0.5;
        // With 8 images, a vertical speed of -4 gives 4 / 8 * 8 * 0.5 = image 2, and +4 gives 2 +
        // 4 = image 6. A speed of exactly 0 counts as falling and shows image 4.
        return Pose(spr::sManJumpUp, Lt(vspd, 0) ? rising : rising + n * 0.5, armed);
    }
    // A fast jump rolls around its top, where the vertical speed is under 4 either way, and
    // stretches forward on the steeper parts before and after.
    if (Gt(ax, 2)) return Pose(Lt(ay, 4) ? spr::sManJumpRoll : spr::sManJumpForward, Frame(self), armed);
    return Pose(spr::sManJump, Frame(self), armed);
}

// Braking against the motion shows the skid, by speed.
template <bool Cocked>
std::optional<Pose> Run(CInstance* self, CInstance* other, double armed) {
    const double hspd = Speed(self), ax = std::fabs(hspd);
    Pose pose{spr::sManRunCocked, Frame(self), armed};
    if (!Cocked) {
        // Both limits are exclusive: a speed of exactly 2.25 is still hunched, and exactly 0.5
        // still resting.
        pose.sprite = Gt(ax, 2.25) ? spr::sManRun : Gt(ax, 0.5) ? spr::sManRunHunched : spr::sManStandResting;
    }
    const double player = Real(self, kslVar_playerIndex);
    constexpr double kLeft = 0, kRight = 1;
    if ((Gt(hspd, 0) && checkPlayerIndexButtonDown(self, other, player, kLeft)) ||
        (Lt(hspd, 0) && checkPlayerIndexButtonDown(self, other, player, kRight))) {
        // The skid replaces the cocked sprite too. Its image runs backwards as the fencer slows:
        // with 8 images, speed 1.25 gives 1.25 / 2.5 * 8 = 4, and speed 0.625 gives 2.
        pose = Pose(spr::sManSkid, ax / 2.5 * Images(self, other, spr::sManSkid), armed);
    }
    if (!Cocked && Eq(hspd, 0)) pose = Pose(spr::sManStandResting, Frame(self), armed);
    return pose;
}

std::optional<Pose> Lunging(CInstance* self, CInstance*, double) {
    auto sprite = ByStance(self, spr::sManSwordAttackHi, spr::sManSwordAttackLo, spr::sManSwordAttackMed);
    if (!sprite) return std::nullopt;
    return Pose(*sprite, Frame(self), 0);
}

std::optional<Pose> StabbedStanding(CInstance* self, CInstance*, double) {
    auto sprite = ByStance(self, spr::sManHitHi, spr::sManHitLo, spr::sManHitMed);
    if (!sprite) return std::nullopt;
    return Pose(*sprite, Frame(self), 0);
}

// The sprite is whichever one the fencer carries in collapseAnimation, the same variable the
// standingCollapse body reads, so it must be set before the state begins.
std::optional<Pose> Collapse(CInstance* self, CInstance*, double) {
    return Pose(Real(self, kslVar_collapseAnimation), Frame(self), 0);
}

std::optional<Pose> Unarmed(CInstance* self, CInstance*, double) {
    return Pose(Moving(self) ? spr::sManNoWeaponForward : spr::sManNoWeaponStand, Frame(self), 0);
}

// A state may have a behaviour body and no row here, as 30, 31, 59 and 61 do; stateGraphic then
// leaves the pose alone.
constexpr StateTable<PoseRule> kPoses = ByState<PoseRule>({
    {1, AtFrame<spr::sManBackflip, kArmed>},
    {st::craneStance, AtFirst<spr::sManNoWeaponCraneKick, kBare>},
    {st::craneStanceKicking, AtFrame<spr::sManNoWeaponCraneKick, kBare>},
    {st::crawl, AtFrame<spr::sManCrawl, kArmed>},
    {st::crouchDropDown, AtFrame<spr::sManCrouchFall, kArmed>},
    {st::crouchJumpUp, AtFrame<spr::sManCrouchJump, kArmed>},
    {st::diveKick, AtFrame<spr::sManDiveKick, kBare>},
    {st::diveKickOver, AtFrame<spr::sManDiveKickOver, kBare>},
    {st::dropDown, AtFrame<spr::sManFall, kArmed>},
    {st::dropDownWeaponCocked, AtFirst<spr::sManThrowMidAir, kArmed>},
    {st::duckingCollapse, AtFrame<spr::sManCollapseCrawl, kBare>},
    {22, AtFrame<spr::sManEdgeJump, kArmed>},
    {st::enteringScreen, EnteringScreen},
    {st::evaporate, AtFrame<spr::sManEvaporate, kBare>},
    {st::fallingDead, AtFrame<spr::sManDeadFall, kBare>},
    {st::fallingHeadFirst, AtFrame<spr::sManFallOverForward, kBare>},
    {st::fencing, Fencing},
    {32, SwordRaised},
    {st::gettingUp, AtFrame<spr::sManGetUp, kBare>},
    {st::hangingOnEdge, AtFrame<spr::sManHangOnEdgeIdle, kArmed>},
    {st::hitInFace, AtFrame<spr::sManNoWeaponStandPunchedHi, kBare>},
    {st::hitUpwards, AtFrame<spr::sManPunchedIntoAir, kBare>},
    {st::jumpUp, Jump},
    {st::jumpUpWeaponCocked, AtFirst<spr::sManThrowMidAir, kArmed>},
    {45, AtFrame<spr::sManHiKick, kBare>},
    {st::lunging, Lunging},
    {st::punching, AtFrame<spr::sManNoWeaponAttackPunch, kBare>},
    {st::pushoff, AtFrame<spr::sManPushoff, kArmed>},
    {st::run, Run<false>},
    {st::runUpWall, AtFrame<spr::sManRunUpWall, kBare>},
    {st::runWeaponCocked, Run<true>},
    {st::secondPunching, AtFrame<spr::sManNoWeaponAttackPunchFollowup, kBare>},
    {st::slide, AtFrame<spr::sManSlide, kArmed>},
    {62, AtFrame<spr::sManSlideDownWall, kArmed>},
    {st::stabbedDucking, AtFrame<spr::sManHitCrawl, kBare>},
    {st::stabbedMidAir, AtFirst<spr::sManHitLo, kArmed>},
    {st::stabbedStanding, StabbedStanding},
    {st::standingCollapse, Collapse},
    {st::sweepKick, AtFrame<spr::sManSweepTheLeg, kBare>},
    {st::throwingWeapon, AtFrame<spr::sManThrowStanding, kBare>},
    {st::throwingWeaponMidAir, AtFrame<spr::sManThrowMidAir, kBare>},
    {st::trippingBackward, AtFrame<spr::sManTripBackwards, kBare>},
    {st::trippingForward, AtFrame<spr::sManFallOverForward, kBare>},
    {st::unarmedStance, Unarmed},
});

}  // namespace

void stateGraphic(CInstance* self, CInstance* other, double state) {
    ScriptTraceScope trace("ksl_Script_stateGraphic");
    constexpr double kFists = 1;
    const double armed = Eq(get_weapon_type(self, other), kFists) ? 0 : 1;
    // This comes before the lookup so that hasSword is also brought up to date for states without
    // a pose.
    SetEach(self, other, Real(self, kslVar_flesh), kslVar_hasSword, armed);
    PoseRule rule = InState(kPoses, state);
    if (!rule) return;
    // An empty pose, from a stance that is not high, low or middle, leaves the flesh showing what
    // it did.
    if (std::optional<Pose> pose = rule(self, other, armed)) {
        pose_flesh(self, other, pose->sprite, pose->image, Real(self, kslVar_facingXScale), pose->sword);
    }
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(stateGraphic)

// Called with fewer than two arguments it says so and changes nothing.
ScriptValue* ksl_Script_frameSpeedLoop(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                       ScriptValue** args) {
    // The check comes first because both arguments are read below. The 0 returned is the same
    // value as for an animation that has not ended.
    if (argc < 2) {
        ShowMessage(self, other, "not enough, brah!");
        return Return(result, 0);
    }
    return Return(result, frameSpeedLoop(self, other, ArgReal(argc, args, 0), True(ArgReal(argc, args, 1))) ? 1 : 0);
}
