// FleshCollisionMask: a fencer's hit box and body image. Its sprite is the
// body of the fencer's state, and its mask what swords and blows hit; it
// draws the body in the player's colour with the sword over it.
#include "GameCode.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kMaskArcadeOpponent = 123456; // getPlayerColor's code for the ladder's opponent

// The sword drawn over each body sprite that shows one.
struct SwordOverlay {
    int32_t body, sword;
};
constexpr SwordOverlay kSwordOverlays[] = {
    {spr::sManCatchFalling, spr::sSwordCatchFalling},
    {spr::sManDiveKick, spr::sSwordDiveKick},
    {spr::sManStandBlockDive, spr::sSwordStandBlockDive},
    {spr::sManStandNStab, spr::sSwordStandNStab},
    {spr::sManSweepTheLeg, spr::sSwordSweepTheLeg},
    {spr::sManThrowMidAir, spr::sSwordThrowStanding},
    {spr::sManThrowStanding, spr::sSwordThrowStanding},
    {spr::sManSabreStandMed, spr::sSabreStandMed},
    {spr::sManSpinSword, spr::sSwordSpin},
    {spr::sManWeaponCockedForward, spr::sSwordThrowStanding},
    {spr::sManFallOverForward, spr::sSwordFallOverForward},
    {spr::sManGetUp, spr::sSwordGetUp},
    {spr::sManHitByFlying, spr::sSwordHitByFlying},
    {spr::sManMidairHitByFlying, spr::sSwordMidAirHitByFlying},
    {spr::sManStomping, spr::sSwordStomping},
    {spr::sManBackflip, spr::sSwordBackflip},
    {spr::sManCrawl, spr::sSwordCrawl},
    {spr::sManCrouchFall, spr::sSwordCrouchFall},
    {spr::sManCrouchJump, spr::sSwordCrouchJump},
    {spr::sManDiveKickSkid, spr::sSwordDivekickSkid},
    {spr::sManEdgeJump, spr::sSwordEdgeJump},
    {spr::sManFall, spr::sSwordFall},
    {spr::sManHangOnEdgeFromMisJump, spr::sSwordHangOnEdgeFromMisJump},
    {spr::sManHangOnEdgeFromRunUpWall, spr::sSwordHangOnEdgeFromRunUpWall},
    {spr::sManHangOnEdgeIdle, spr::sSwordHangOnEdgeIdle},
    {spr::sManHangOnEdgeLookUp, spr::sSwordHangOnEdgeLookUp},
    {spr::sManHangOnEdgePreBackflip, spr::sSwordHangOnEdgePreBackflip},
    {spr::sManJump, spr::sSwordJump},
    {spr::sManJumpForward, spr::sSwordJumpForward},
    {spr::sManJumpRoll, spr::sSwordJumpRoll},
    {spr::sManJumpUp, spr::sSwordJumpUp},
    {spr::sManRun, spr::sSwordRun},
    {spr::sManRunCocked, spr::sSwordRunCocked},
    {spr::sManRunHunched, spr::sSwordRunHunched},
    {spr::sManRunUpWall, spr::sSwordRunUpWall},
    {spr::sManSkid, spr::sSwordSkid},
    {spr::sManSlide, spr::sSwordRoll},
    {spr::sManSlideCancel, spr::sSwordSlideCancel},
    {spr::sManSlideDownWall, spr::sSwordSlideDownWall},
    {spr::sManSlideIntro, spr::sSwordSlideIntro},
    {spr::sManSlideJump, spr::sSwordSlideJump},
    {spr::sManStandResting, spr::sSwordStandResting},
    {spr::sManStartRunning, spr::sSwordStartRunning},
};

// -1: the body sprite shows no sword.
int32_t SwordOver(double body) {
    for (const SwordOverlay& row : kSwordOverlays) {
        if (Eq(body, row.body)) return row.sword;
    }
    return -1;
}

// A tournament's player, the arcade ladder's opponent, the challenge's
// opponent, or the player. The challenge gives its opponent a colour of its
// own (silver, then a new hue per death), which the body keeps.
double BodyColour(CInstance* self, CInstance* other) {
    double player = Int(RealOf(Real(self, kslVar_mother), kslVar_playerIndex));
    if (Exists(self, other, obj::Tournament)) {
        return getPlayerColor(self, other, Of(obj::Tournament, kslVar_currentPlayer, At(player)).Real() + 1);
    }
    if (Exists(self, other, obj::ArcadeMode) && brainExistsForPlayerIndex(self, other, player)) {
        return getPlayerColor(self, other, kMaskArcadeOpponent);
    }
    if (Exists(self, other, obj::ChallengeMode) && !Eq(player, RealOf(obj::ChallengeMode, kslVar_playerIndex))) {
        return RealOf(obj::ChallengeMode, kslVar_opponentColor);
    }
    return getPlayerColor(self, other, player);
}

} // namespace

void ksl_Object_FleshCollisionMask_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_ducking, 0);
    Set(self, kslVar_hasSword, 0);
    Set(self, kslVar_mother, kNoone);
    Set(self, kslVar_previousX, Real(self, kslVar_x));
    Set(self, kslVar_previousY, Real(self, kslVar_y));
}

void ksl_Object_FleshCollisionMask_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_blend, BodyColour(self, other));
    Call(kslFunc_draw_self, self, other);

    double body = Real(self, kslVar_sprite_index);
    bool struck = Eq(body, spr::sManHitByFlying) || Eq(body, spr::sManMidairHitByFlying);
    if (Int(Real(self, kslVar_hasSword)) < 1 && !struck) return;
    int32_t sword = SwordOver(body);
    if (sword < 0) return;
    // The sword keeps its own colours.
    Call(kslFunc_draw_sprite_ext, self, other, sword, Get(self, kslVar_image_single), Get(self, kslVar_x),
         Get(self, kslVar_y), Get(self, kslVar_image_xscale), Get(self, kslVar_image_yscale),
         Get(self, kslVar_image_angle), kWhite, Get(self, kslVar_image_alpha));
}
