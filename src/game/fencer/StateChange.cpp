/*
 * Turns the state requested in nextState into the fencer's current state and applies, once, what
 * entering it brings: speeds, facing, sounds, dust, a dropped weapon, a point for the opponent.
 * processNextState checks the guards, writes the state, resets the counters that belong to a
 * single state, then looks the state up in kEntryEffects and calls the function found there. That
 * function gets an Entering, which carries the fencer and the state it left, because the state
 * variable has been overwritten by then. setFleshSprite hands sprite, facing and image on to the
 * separate body instance, so an effect that changes the facing must do so before calling it.
 */
#include "fencer/StateChange.h"

#include <algorithm>
#include <cmath>

#include "ai/BrainCore.h"
#include "fencer/BodyPose.h"
#include "fencer/DroppingThrowingAndDisarming.h"
#include "fencer/Facing.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/MotionUtilities.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StateTable.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonChecks.h"
#include "match/AttackOverlapTests.h"
#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"
#include "modes/ChallengeMode.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/StatisticsDatabase.h"
#include "presentation/DrawingEffectScripts.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

// The value nextState holds while nothing is pending; processNextState returns on it at once and
// writes it back when it has taken a request.
constexpr double kNoRequest = -1;
// These states have names because code outside their table rows tests or assigns them: 68 and 5
// restrict which state may follow, and 67 can take the place of fencing.
constexpr double kStompedState = 68, kCaughtFalling = 5, kRisingStab = 67;
constexpr double kSword = 2, kFists = 1;

// The result can be kNoone, so callers compare it before reading any variable of the opponent.
double OpponentOf(CInstance* self, CInstance* other) {
    return findManByPlayerIndex(self, other, otherPlayerIndex(Get(self, kslVar_playerIndex)));
}

// The fencer entering a state, with the words its entry effects are told
// in.
struct Entering {
    CInstance* self;
    CInstance* other;
    double previous;  // the state left

    double Var(const CompiledNameCell& var) const { return Real(self, var); }
    void Put(const CompiledNameCell& var, double value) const { Set(self, var, value); }
    // The facing as a factor for speeds and offsets: a positive multiple points the way the fencer
    // faces, a negative one behind it. With f() at -1, -3 * f() is +3, a move to the right.
    // Whatever turns the fencer therefore has to run before a speed is derived from f().
    double f() const { return Var(kslVar_facingXScale); }
    void Stop() const {
        Put(kslVar_hspd, 0);
        Put(kslVar_vspd, 0);
    }

    // At the fencer on an emitter with a random pitch (effect 2).
    void Sound(double sound) const {
        playSoundAtLoopEffect(self, other, sound, Var(kslVar_x), Var(kslVar_y), 0, 2);
    }
    // At the fencer, without emitter or pitch.
    void PlainSound(double sound) const {
        playSoundAtLoopEffect(self, other, sound, Var(kslVar_x), Var(kslVar_y), 0);
    }
    // The volume travels through a global and not as an argument, so it has to be set before the
    // Sound call it is meant for.
    void Volume(double volume) const { SetGlobal(kslVar_nextSoundVolume, volume); }
    double Choose(double a, double b) const { return Call(kslFunc_choose, self, other, a, b).Real(); }

    // Each of the three puffs draws its own offset of up to 2 to either side, so they spread
    // around the fencer's x.
    void Dust() const {
        for (int i = 0; i < 3; ++i) {
            double dx = Call(kslFunc_random_range, self, other, -2, 2).Real();
            makeDustAt(self, other, Var(kslVar_x) + dx, Var(kslVar_y));
        }
    }

    // The opponent of a dying fencer scores; a fencer of no player, or a
    // match without its statistics, credits nobody.
    void KillCredited() const {
        const double scorer = findOppositeIndex(Var(kslVar_playerIndex));
        // The index selects a slot of the kills array below, so a negative one has to stop here.
        if (scorer < 0) return;
        // With moves the pointers it is given from instance to instance. It gets copies, so that
        // self and other go on naming the fencer and its caller.
        CInstance* stats = self;
        CInstance* caller = other;
        for (With w(stats, caller, obj::MatchStats); w.Next();) {
            Set(stats, kslVar_kills, Get(stats, kslVar_kills, At(scorer)).Real() + 1, At(scorer));
        }
    }

    void Event(double k) const { database_add_event(self, other, k); }
    // Returns the dropped weapon, which CaughtFalling needs to move it; the other effects ignore
    // the result.
    double Drop() const { return drop_weapon(self, other, Id(self)); }
    void Ring() const {
        if (Eq(RealOf(Var(kslVar_weapon), kslVar_type), kSword)) playRandomRing(self, other);
    }
    void FaceOpponent() const { faceOpponent(self, other); }
    // At zero speed neither test holds and the facing stays as it was.
    void FaceTravel() const {
        if (Gt(Var(kslVar_hspd), 0)) face_right(self, other);
        if (Lt(Var(kslVar_hspd), 0)) face_left(self, other);
    }
    // processNextState hides the weapon on every real change of state, so a state that shows it
    // has to call this with true in its own effects.
    void ShowSword(bool shown) const { SetEach(self, other, Var(kslVar_weapon), kslVar_visible, shown ? 1 : 0); }

    // The take-off of a jump: faster runs jump higher.
    void TakeOff(double vspd) const {
        // Upward speed is negative, so subtracting 0.54 strengthens the jump: at hspd 2.5 or -2.5
        // a take-off of -5.4 becomes -5.94, while at exactly 2.3 it stays -5.4. This reads hspd,
        // so an effect that changes hspd first would change the height too.
        Put(kslVar_vspd, Gt(std::fabs(Var(kslVar_hspd)), 2.3) ? vspd - 0.54 : vspd);
    }
    // Decides whether a lunge gets its thrust sound and a standing stab its scream; in any other
    // stance these are left out.
    bool StanceIsOneOfThree() const {
        const double stance = Var(kslVar_stance);
        return Eq(stance, st::hiStance) || Eq(stance, st::loStance) || Eq(stance, st::medStance);
    }
    void StabSound() const {
        Volume(0.9);
        Sound(Choose(snd::sfxStab1, snd::sfxStab2));
    }
    void Blow() const {
        Sound(snd::sndPunchImpact);
        Sound(snd::sndFleshyImpact);
    }
    void CleanMatch(const CompiledNameCell& flag) const {
        // Only the fencer with player index 1 clears the flag; when another fencer enters the
        // state, it stays untouched.
        if (Eq(Var(kslVar_playerIndex), 1)) SetEach(self, other, obj::Match, flag, 0);
    }
};

// Caught on the opponent's sword: the dropped sword falls lower, the body
// hangs at the blade's end.
void CaughtFalling(const Entering& e) {
    e.Stop();
    // The point is given on entry. State 5 can be left only for fallingDead, whose effects credit
    // nothing, so this death is counted once.
    e.KillCredited();
    e.FaceOpponent();
    const double dropped = e.Drop();
    if (Exists(e.self, e.other, dropped)) {
        // y grows downward, so adding 20 lowers the sword.
        SetOf(dropped, kslVar_y, RealOf(dropped, kslVar_y) + 20);
    }
    const double opponent = OpponentOf(e.self, e.other);
    // Without an opponent there is no blade to hang from; the fencer stays where it is, already
    // stopped, scored and disarmed.
    if (Eq(opponent, kNoone)) return;
    // Relies on the turn made above: with the opponent at x 200 and f() at 1 the body is put at
    // 180, on the near side and facing the blade.
    e.Put(kslVar_x, RealOf(opponent, kslVar_x) - 20 * e.f());
    e.Put(kslVar_y, RealOf(opponent, kslVar_y) - 11);
}

// Hangs from the nearest ledge, facing it; a ledge straight above keeps
// the facing (the rule would scale the body to nothing).
void HangingOnEdge(const Entering& e) {
    e.Stop();
    const double x = e.Var(kslVar_x);
    const double ledge = Call(kslFunc_instance_nearest, e.self, e.other, x, e.Var(kslVar_y), obj::Ledge).Real();
    // With no ledge in the room, position, facing and sprite all stay as they were; only the
    // speeds have been cleared.
    if (Eq(ledge, kNoone)) return;
    const double ledgeX = RealOf(ledge, kslVar_x);
    // The factor 1000 turns nearly every distance into a full -1 or 1: a ledge 3 to the left gives
    // -3000, clamped to -1. Only gaps below 0.001 would leave a fraction.
    if (!Eq(ledgeX, x)) e.Put(kslVar_facingXScale, std::clamp((ledgeX - x) * 1000, -1.0, 1.0));
    // Uses the facing just set, so the body ends 2 short of the ledge on the side it came from.
    e.Put(kslVar_x, ledgeX - 2 * e.f());
    e.Put(kslVar_y, RealOf(ledge, kslVar_y) + 20);
    // Comes last because setFleshSprite copies the facing to the body. The state left picks the
    // sprite: crouchDropDown gives the wall-run version, all others the missed jump.
    setFleshSprite(e.self, e.other,
                   Eq(e.previous, st::crouchDropDown) ? spr::sManHangOnEdgeFromRunUpWall : spr::sManHangOnEdgeFromMisJump);
}

void HitInFace(const Entering& e) {
    e.Drop();
    e.Blow();
    e.FaceOpponent();
    // After the turn to the opponent, a negative multiple of f() drives the fencer away from the
    // blow.
    e.Put(kslVar_hspd, -0.8 * e.f());
    // The blood takes the colour the body is drawn in, and starts 32 above the fencer's y.
    const double blood = RealOf(e.Var(kslVar_flesh), kslVar_image_blend);
    for (int i = 0; i < 3; ++i) bleed_at_pos_color(e.self, e.other, e.Var(kslVar_x), e.Var(kslVar_y) - 32, blood);
}

void Lunging(const Entering& e) {
    e.Put(kslVar_vspd, 0);
    e.ShowSword(true);
    e.FaceOpponent();
    e.Event(3);
    // Friction works on the speed brought along, before the push is added, so the push of 1 itself
    // is not weakened.
    applyHorizontalFriction(e.self, e.other, 1);
    e.Put(kslVar_hspd, e.Var(kslVar_hspd) + e.f());
    e.Sound(snd::sfxWhooshSwordThrust);
    // Drawn before the stance is tested, so a random choice is used up whether or not the sound
    // plays.
    const double thrust = e.Choose(snd::sfxThrust1, snd::sfxThrust2);
    if (e.StanceIsOneOfThree()) e.Sound(thrust);
}

// The collapse sprite by player and frame, so that the two fencers of one
// frame fall differently.
void StandingCollapse(const Entering& e) {
    // This is the frame count of the System object. The fencer's own frame has just been reset to
    // 0 by processNextState and would give the same sprite each time.
    const double k = cycle(Call(kslFunc_round, e.self, e.other,
                                e.Var(kslVar_playerIndex) + RealOf(obj::System, kslVar_frame)).Real(),
                           0, 3);
    // options holds raw pointers into this array, so the values need names and must live until
    // select has returned.
    Value collapses[] = {spr::sManCollapse, spr::sManCollapse2, spr::sManCollapse3};
    ScriptValue* options[] = {collapses[0].Raw(), collapses[1].Raw(), collapses[2].Raw()};
    e.Put(kslVar_collapseAnimation, select(k, 3, options).Real());
    e.Stop();
}

// The unarmed blows: turn to the opponent, count the move, step in.
void Blowing(const Entering& e, double event, double step) {
    e.FaceOpponent();
    e.Event(event);
    // The step adds to the speed already there: a fencer running right at 1.5 and facing right
    // punches at 2.5. The turn comes first because the step follows the facing.
    e.Put(kslVar_hspd, e.Var(kslVar_hspd) + step * e.f());
    e.Sound(snd::sndLevel);
}

using EntryEffects = void (*)(const Entering& e);

// In the order they run; a state without a row has none.
constexpr StateTable<EntryEffects> kEntryEffects = ByState<EntryEffects>({
    {1, [](const Entering& e) {
         // A leap backward: the facing stays as it is and the speed is set against it.
         e.Sound(snd::sndJump);
         e.Ring();
         e.Put(kslVar_stance, st::medStance);
         e.Put(kslVar_vspd, -3);
         e.Put(kslVar_hspd, -3 * e.f());
     }},
    {3, [](const Entering& e) {
         // Keeps 70 percent of the run, so 2 becomes 1.4, and replaces the vertical speed with a
         // small lift.
         e.Put(kslVar_hspd, e.Var(kslVar_hspd) * 0.7);
         e.Put(kslVar_vspd, -1.5);
     }},
    {4, [](const Entering& e) {
         e.Stop();
         e.FaceOpponent();
         e.Sound(snd::sfxStab1);
         e.CleanMatch(kslVar_cleanSword);
     }},
    {kCaughtFalling, CaughtFalling},
    {st::craneStanceKicking, [](const Entering& e) {
         e.Put(kslVar_hspd, 2 * e.f());
         e.Put(kslVar_vspd, -0.75);
         e.Sound(snd::sfxDiveKickBreath);
     }},
    {st::crouchJumpUp, [](const Entering& e) {
         e.Sound(snd::sndJump);
         e.Put(kslVar_stance, st::medStance);
         // The same take-off rule as jumpUp from a lower base: -3.4, or -3.94 at a fast run.
         e.TakeOff(-3.4);
         e.Dust();
     }},
    {st::disarmed, [](const Entering& e) {
         e.Event(12);
         e.Stop();
     }},
    {st::diveKick, [](const Entering& e) {
         e.Event(15);
         const double player = e.Var(kslVar_playerIndex);
         // A held button picks the direction of the kick. Button 0 wins if both are down, and with
         // neither the facing stays. This has to be settled before the speed is computed from f().
         if (checkPlayerIndexButtonDown(e.self, e.other, player, 0)) {
             face_left(e.self, e.other);
         } else if (checkPlayerIndexButtonDown(e.self, e.other, player, 1)) {
             face_right(e.self, e.other);
         }
         e.Put(kslVar_hspd, 3.96 * e.f());
         // Positive, so the kick heads downward from its first frame.
         e.Put(kslVar_vspd, 0.75);
         e.Volume(0.8);
         e.Sound(snd::sfxDiveKickBreath);
         e.Sound(snd::sfxClothDivekick1);
     }},
    {st::diveKickOver, [](const Entering& e) {
         e.Put(kslVar_vspd, -2.3);
         // A quarter of the kick's speed carries on forward, so 3.96 becomes 0.99, while the line
         // above bounces the fencer upward.
         e.Put(kslVar_hspd, e.Var(kslVar_hspd) * 0.25);
     }},
    {st::DiveKickSkid, [](const Entering& e) { e.Dust(); }},
    {st::dizzy, [](const Entering& e) {
         e.Drop();
         e.Put(kslVar_recoveryTimer, 10);
     }},
    {st::dropDown, [](const Entering& e) { e.Put(kslVar_stance, st::medStance); }},
    {st::dropDownWeaponCocked, [](const Entering& e) { e.Put(kslVar_stance, st::medStance); }},
    {22, [](const Entering& e) {
         e.Sound(snd::sndJump);
         e.Put(kslVar_stance, st::medStance);
         e.Put(kslVar_vspd, -3.8);
         e.Put(kslVar_hspd, e.f());
     }},
    {st::evaporate, [](const Entering& e) {
         e.Put(kslVar_hspd, 0);
         e.Sound(snd::sfxSlurp);
         e.Sound(snd::sfxBloodHiss);
     }},
    {25, [](const Entering& e) { e.Put(kslVar_stance, st::medStance); }},
    {st::fallingDead, [](const Entering& e) {
         e.Put(kslVar_hspd, 0);
         // Cuts off a rise but keeps a fall: -3 becomes 0, while 2 stays 2.
         e.Put(kslVar_vspd, std::max(e.Var(kslVar_vspd), 0.0));
     }},
    {st::fallingHeadFirst, [](const Entering& e) { e.FaceTravel(); }},
    {28, [](const Entering& e) { e.FaceTravel(); }},
    {st::fencing, [](const Entering& e) {
         // Called directly and not through Ring, so it sounds whatever type of weapon is held.
         playRandomRing(e.self, e.other);
         e.Put(kslVar_vspd, 0);
         e.ShowSword(true);
         // The state left decides the stance: out of a run with the weapon cocked the guard is
         // high, out of a crawl or slide it is low, and from anywhere else the old stance is kept.
         if (Eq(e.previous, st::runWeaponCocked)) e.Put(kslVar_stance, st::hiStance);
         if (Eq(e.previous, st::crawl) || Eq(e.previous, st::slide)) e.Put(kslVar_stance, st::loStance);
         e.Put(kslVar_turnAroundTimer, 0);
         e.Put(kslVar_turnAroundFlag, 1);
         e.FaceOpponent();
     }},
    {30, [](const Entering& e) { e.ShowSword(true); }},
    {31, [](const Entering& e) { e.ShowSword(true); }},
    {32, [](const Entering& e) {
         e.ShowSword(false);
         e.FaceOpponent();
     }},
    {st::gettingUp, [](const Entering& e) {
         // Called directly because Choose takes only two options.
         e.Sound(Call(kslFunc_choose, e.self, e.other, snd::sndHit1, snd::sndHit2, snd::sndHit3).Real());
         e.Put(kslVar_recoveryTimer, 10);
     }},
    {35, [](const Entering& e) {
         // Slowed first and limited afterwards: 3 becomes 2.1 and then 2, while 1 becomes 0.7.
         e.Put(kslVar_hspd, std::clamp(e.Var(kslVar_hspd) * 0.7, -2.0, 2.0));
         e.Put(kslVar_vspd, 2);
     }},
    {st::hangingOnEdge, HangingOnEdge},
    {37, [](const Entering& e) {
         e.FaceOpponent();
         e.Stop();
         e.KillCredited();
     }},
    {st::hitInFace, HitInFace},
    {39, [](const Entering& e) {
         e.FaceOpponent();
         e.Stop();
         e.KillCredited();
     }},
    {40, [](const Entering& e) {
         e.Put(kslVar_vspd, -2.5);
         // There is no turn to the opponent here, so the fencer is thrown backward from whichever
         // way it happens to face.
         e.Put(kslVar_hspd, -1.75 * e.f());
         e.Drop();
     }},
    {st::hitUpwards, [](const Entering& e) {
         e.Drop();
         e.Blow();
         // The turn makes the throw below lead away from the opponent, at 3 back and 4 up.
         e.FaceOpponent();
         e.Put(kslVar_vspd, -4);
         e.Put(kslVar_hspd, -3 * e.f());
     }},
    {st::jumpUp, [](const Entering& e) {
         e.Volume(0.75);
         e.Sound(snd::sfxJump1);
         e.Ring();
         e.Put(kslVar_stance, st::medStance);
         // hspd is left alone up to here, so TakeOff judges the speed of the run the jump came
         // from.
         e.TakeOff(-5.4);
         e.Dust();
     }},
    {st::jumpUpWeaponCocked, [](const Entering& e) {
         e.Sound(snd::sndJump);
         e.Put(kslVar_stance, st::medStance);
         e.TakeOff(-5.4);
         e.Dust();
     }},
    {45, [](const Entering& e) {
         e.FaceOpponent();
         e.Put(kslVar_hspd, e.Var(kslVar_hspd) + e.f());
         e.Sound(snd::sndLevel);
         e.Dust();
     }},
    {47, [](const Entering& e) {
         // Flipped before setFleshSprite, which copies the facing to the body; the other way round
         // the body would show the old side.
         e.Put(kslVar_facingXScale, -e.f());
         e.Stop();
         setFleshSprite(e.self, e.other, spr::sManLieOnBack);
     }},
    {st::lunging, Lunging},
    {st::punching, [](const Entering& e) { Blowing(e, 6, 1); }},
    {st::pushoff, [](const Entering& e) {
         e.Sound(snd::sndJump);
         e.Ring();
         e.Put(kslVar_stance, st::medStance);
         e.Put(kslVar_vspd, -1.25);
         e.Put(kslVar_hspd, -1.75 * e.f());
     }},
    {st::run, [](const Entering& e) { e.Put(kslVar_vspd, 0); }},
    {st::runUpWall, [](const Entering& e) {
         e.PlainSound(snd::sndSlide);
         e.Put(kslVar_stance, st::loStance);
         e.Put(kslVar_hspd, 0);
     }},
    {st::secondPunching, [](const Entering& e) { Blowing(e, 6, 1); }},
    {st::slide, [](const Entering& e) {
         e.PlainSound(snd::sndSlide);
         // Brings nearly any movement to full sliding speed: 0.5 becomes 50 and is cut to 2.75,
         // and -0.5 becomes -2.75. A fencer standing still has 0 and stays in place.
         e.Put(kslVar_hspd, std::clamp(e.Var(kslVar_hspd) * 100, -2.75, 2.75));
     }},
    {59, [](const Entering& e) {
         e.Put(kslVar_hspd, 2 * e.f());
         e.Volume(1);
         e.Sound(snd::sfxHandGround);
         e.Dust();
     }},
    {61, [](const Entering& e) { e.PlainSound(snd::sndSlide); }},
    {62, [](const Entering& e) {
         e.Sound(snd::sndSlide);
         e.Stop();
     }},
    {st::stabbedDucking, [](const Entering& e) {
         // The speed is not touched, so a fencer stabbed while sliding slides on until friction
         // stops it.
         e.Drop();
         e.StabSound();
         e.Sound(randomScream(e.self, e.other));
         e.Put(kslVar_stabCounter, 0);
         e.KillCredited();
     }},
    {st::stabbedMidAir, [](const Entering& e) {
         e.StabSound();
         e.Sound(randomScream(e.self, e.other));
         // Ends both speeds at the stab; the fall that follows starts from rest. Unlike the two
         // stabs on the ground, this entry does not call Drop.
         e.Stop();
         e.KillCredited();
     }},
    {st::stabbedStanding, [](const Entering& e) {
         e.Put(kslVar_hspd, std::clamp(e.Var(kslVar_hspd), -2.0, 2.0));
         e.Drop();
         e.StabSound();
         if (e.StanceIsOneOfThree()) e.Sound(randomScream(e.self, e.other));
         e.Put(kslVar_stabCounter, 0);
         // The stab itself scores. standingCollapse, fallingDead and evaporate give no point on
         // entry, so passing on to them does not count the death again.
         e.KillCredited();
     }},
    {st::standingCollapse, StandingCollapse},
    {kRisingStab, [](const Entering& e) {
         // When a fencing request is turned into this state, these effects run in place of those
         // of fencing: the stance is not changed, and the sword hidden by processNextState is not
         // shown again here.
         e.Stop();
         e.Event(4);
         e.FaceOpponent();
         e.Sound(snd::sfxStab1);
     }},
    {kStompedState, [](const Entering& e) {
         e.Stop();
         e.KillCredited();
     }},
    {69, [](const Entering& e) {
         e.Stop();
         e.CleanMatch(kslVar_cleanHands);
         e.Event(10);
         e.Sound(snd::sfxTearOutHeart);
         challengeMode_move_completed(e.self, e.other, e.Var(kslVar_playerIndex), 1, e.Var(kslVar_x),
                                      e.Var(kslVar_y) - 32);
     }},
    {st::sweepKick, [](const Entering& e) {
         // Shares the punch's turn and sound but steps in by only a quarter as much.
         Blowing(e, 8, 0.25);
         e.Dust();
     }},
    {st::throwingWeapon, [](const Entering& e) {
         e.FaceOpponent();
         e.Event(1);
     }},
    {st::throwingWeaponMidAir, [](const Entering& e) {
         e.FaceOpponent();
         e.Event(1);
         e.Sound(snd::sfxThrowSword);
     }},
    {st::trippingBackward, [](const Entering& e) {
         e.Drop();
         e.Blow();
         // Speeds the fencer up by a quarter, so 2 becomes 2.5, and keeps its facing;
         // trippingForward also turns it the way it moves.
         e.Put(kslVar_hspd, e.Var(kslVar_hspd) * 1.25);
     }},
    {st::trippingForward, [](const Entering& e) {
         e.Drop();
         e.Blow();
         e.FaceTravel();
         e.Put(kslVar_hspd, e.Var(kslVar_hspd) * 1.25);
     }},
    {79, [](const Entering& e) {
         e.Put(kslVar_vspd, -3);
         e.Put(kslVar_hspd, 2 * e.f());
     }},
});

// Rising out of a duck with the blade already in a standing opponent's
// body is a stab.
bool RisingStab(CInstance* self, CInstance* other) {
    // lastCrouched is not among the counters processNextState resets, so it still tells here of
    // the duck before this change.
    if (Int(Real(self, kslVar_lastCrouched)) <= 0) return false;
    const double opponent = OpponentOf(self, other);
    if (Eq(opponent, kNoone)) return false;
    // An opponent already stabbed, collapsing or on the ground cannot be stabbed again. State 68
    // is tested separately because none of the three predicates includes it.
    if (AlreadyStabbedOrCollapsing(self, other, opponent) || isKnockedDown(self, other, opponent) ||
        Eq(RealOf(opponent, kslVar_state), kStompedState)) {
        return false;
    }
    return check_HeldWeapon_overlap(self, other, Real(self, kslVar_weapon), RealOf(opponent, kslVar_flesh));
}

}  // namespace

// The order carries the rules: guards before any write, so that a refused request stays whole; the
// request cleared before the effects; and the counters reset before the effects read them.
void processNextState(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_processNextState");
    const Value next = Get(self, kslVar_nextState);
    const double request = next.Real(), previous = Real(self, kslVar_state);
    if (Eq(request, kNoRequest)) return;
    // Held back: the request stays pending.
    if (Eq(previous, kStompedState) && !Eq(request, st::evaporate)) return;
    // A request held back is not erased. It is tried again at each call until the state changes or
    // another request overwrites it.
    if (Eq(previous, kCaughtFalling) && !Eq(request, st::fallingDead)) return;
    if (Eq(previous, st::enteringScreen) && Eq(request, st::fallingHeadFirst)) return;

    Set(self, kslVar_state, next);
    // Cleared before the effects run, so a request made during them would survive until the next
    // call.
    Set(self, kslVar_nextState, kNoRequest);
    // Asking for the current state again must not restart it: counters, weapon and hitFlag stay as
    // they are and no effects run.
    if (Eq(request, previous)) return;

    // Clearing the flag together with the count makes one hit count as one knockdown, at the first
    // real change of state after it.
    if (Is(self, kslVar_hitFlag)) {
        Set(self, kslVar_hitFlag, 0);
        Add(self, kslVar_knockDowns, 1);
    }
    for (const CompiledNameCell* var : {&kslVar_frame, &kslVar_buttonHeldCounter, &kslVar_stateCounter}) {
        Set(self, *var, 0);
    }
    const Entering entering{self, other, previous};
    entering.ShowSword(false);
    // The state is rewritten before the lookup below reads it back, so the effects of 67 run and
    // those of fencing do not.
    if (Eq(request, st::fencing) && RisingStab(self, other)) Set(self, kslVar_state, kRisingStab);
    // A state without a row yields a null pointer, and entering it does no more than the steps
    // above.
    if (EntryEffects effects = InState(kEntryEffects, Real(self, kslVar_state))) effects(entering);
}

void setFleshSprite(CInstance* self, CInstance* other, double sprite) {
    ScriptTraceScope trace("ksl_Script_setFleshSprite");
    // Only type 1 counts as unarmed; every other type sets hasSword, not just the sword.
    const double armed = Eq(get_weapon_type(self, other), kFists) ? 0 : 1;
    const double facing = Real(self, kslVar_facingXScale);
    // These values belong to the fencer and are read before the loop, in which flesh points to the
    // body.
    const double image = Call(kslFunc_round, self, other, Real(self, kslVar_frame)).Real();
    CInstance* flesh = self;
    for (With w(flesh, other, Real(self, kslVar_flesh)); w.Next();) {
        Set(flesh, kslVar_sprite_index, sprite);
        Set(flesh, kslVar_image_xscale, facing);
        // Has to follow the new sprite_index, because image_number is the number of images in the
        // sprite currently set.
        Set(flesh, kslVar_image_single, BodyImage(image, Real(flesh, kslVar_image_number)));
        Set(flesh, kslVar_hasSword, armed);
    }
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(processNextState)
KSL_SCRIPT(setFleshSprite)
