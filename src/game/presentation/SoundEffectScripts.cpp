/*
 * Turns a request for a sound effect into a voice, and a record where the effect needs one. Both
 * overloads of playSoundAtLoopEffect and the script of that name end in PlayAt, which picks plain,
 * follow or varied by argument count and effect number. The global nextSoundVolume is a one-shot
 * shared state: a caller sets it just before playing, and PlayAt puts it back to 1. The follow and
 * varied ways take their emitter from addSpecialSound, and the skid, ring, clash and footstep
 * scripts play through the varied way.
 */
#include "presentation/SoundEffectScripts.h"

#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"

namespace ksl {

namespace {

// The plain voice's own fall-off and the priorities of the three ways.
constexpr double kPlainReference = 75, kPlainMaximum = 100, kPlainFactor = 1;
constexpr double kPlainPriority = 20, kFollowPriority = 100, kVariedPriority = 20;
constexpr double kFollow = 1, kVaried = 2;

void SetCell(CInstance* self, CInstance* other, double record, SpecialSoundColumn column, const Value& value) {
    Call(kslFunc_ds_grid_set, self, other, record, column, 0, value);
}

// The script with `n` of its six arguments given.
Value PlayAt(CInstance* self, CInstance* other, int n, double sound, double x, double y, double loop, double effect,
             double target) {
    ScriptTraceScope trace("ksl_Script_playSoundAtLoopEffect");
    // The simulation runner and the tests watch the effects asked for
    // through this note.
    StandIn_Note("playSoundAtLoopEffect", sound);
    // Loudness is distance along the listener's line of sight.
    double depth = 1000 - 1000 * GlobalReal(kslVar_nextSoundVolume);
    // Stays -1 when no voice is started: too few arguments, or an effect number that is neither
    // follow nor varied.
    Value result(-1);
    if (n < 4) {
        ShowMessage(self, other, "bad audio arguments!");
    } else if (n == 4) {
        result = Call(kslFunc_audio_play_sound_at, self, other, sound, x, y, depth, kPlainReference, kPlainMaximum,
                      kPlainFactor, loop, kPlainPriority);
    } else if (Int(effect) == kFollow) {
        // The emitter is placed before the voice starts on it. Depth here is the target's z, not
        // the one worked out from nextSoundVolume. The position is set once; the target goes into
        // the record so that it can be looked up later.
        double record = addSpecialSound(self, other);
        double emitter = SpecialSoundCell(record, kSoundEmitter);
        Call(kslFunc_audio_emitter_position, self, other, emitter, RealOf(target, kslVar_x), RealOf(target, kslVar_y),
             RealOf(target, kslVar_z));
        result = Call(kslFunc_audio_play_sound_on, self, other, emitter, sound, loop, kFollowPriority);
        SetCell(self, other, record, kSoundVoice, result);
        SetCell(self, other, record, kSoundTarget, target);
        SetCell(self, other, record, kSoundEffect, effect);
    } else if (Int(effect) == kVaried) {
        // No target is written for this effect: that cell keeps the 0 a new grid starts with, so
        // read the effect column before using the target.
        double record = addSpecialSound(self, other);
        double emitter = SpecialSoundCell(record, kSoundEmitter);
        Call(kslFunc_audio_emitter_position, self, other, emitter, x, y, depth);
        // Drawn whether or not a sound device exists: the shared generator
        // runs alike with sound and without.
        Call(kslFunc_audio_emitter_pitch, self, other, emitter, Call(kslFunc_random_range, self, other, 0.9, 1.1));
        // Position and pitch are already on the emitter, so the voice has them from its first
        // sample.
        result = Call(kslFunc_audio_play_sound_on, self, other, emitter, sound, loop, kVariedPriority);
        SetCell(self, other, record, kSoundVoice, result);
        SetCell(self, other, record, kSoundEffect, effect);
    } else {
        ShowMessage(self, other, "effect not found!");
    }
    // Reached on the failing paths too, so a volume meant for one sound never leaks into the next.
    // A caller that wants two quiet sounds must set it before each.
    SetGlobal(kslVar_nextSoundVolume, 1);
    return result;
}

// Plays one of the sounds with the varied effect at the point.
template <class... Sounds>
void PlayOneOf(CInstance* self, CInstance* other, double x, double y, Sounds... sounds) {
    // The choice and the pitch that follows both draw from the shared random generator; swapping,
    // skipping or adding a draw changes the numbers everything after it gets.
    double sound = Call(kslFunc_choose, self, other, static_cast<double>(sounds)...).Real();
    playSoundAtLoopEffect(self, other, sound, x, y, 0, kVaried);
}

}  // namespace

// Passing 4 selects the plain way, which reads neither the effect nor the target given here.
Value playSoundAtLoopEffect(CInstance* self, CInstance* other, double sound, double x, double y, double loop) {
    return PlayAt(self, other, 4, sound, x, y, loop, 0, kNoone);
}

Value playSoundAtLoopEffect(CInstance* self, CInstance* other, double sound, double x, double y, double loop,
                            double effect, double target) {
    return PlayAt(self, other, 6, sound, x, y, loop, effect, target);
}

// Without a listener nothing would ever free the record, so none is listed.
double addSpecialSound(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_addSpecialSound");
    // Four columns and one row, to match SpecialSoundColumn; a new column there needs a wider grid
    // here.
    Value record = Call(kslFunc_ds_grid_create, self, other, 4, 1);
    SetCell(self, other, record.Real(), kSoundEmitter, Call(kslFunc_audio_emitter_create, self, other));
    Value list = Of(obj::Ear, kslVar_specialSounds);
    // The list reads as undefined when there is no listener, and must not reach ds_list_add then.
    if (!list.IsUndefined()) Call(kslFunc_ds_list_add, self, other, list, record);
    return record.Real();
}

// Costs one draw from the shared generator per call, and hands back the sound's number for the
// caller to play.
double randomScream(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_randomScream");
    return Call(kslFunc_choose, self, other, snd::sfxScream1, snd::sfxScream2, snd::sfxScream3, snd::sfxScream4,
                snd::sfxScream5, snd::sfxScream6, snd::sfxScream7, snd::sfxScream8, snd::sfxScream9,
                snd::sfxScream10, snd::sfxScream11, snd::sfxScream12, snd::sfxScream13, snd::sfxScream14)
        .Real();
}

void playSkids(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_playSkids");
    double player = Real(self, kslVar_playerIndex);
    double hspd = Real(self, kslVar_hspd);
    // Button 0 counts only while hspd is above 0 and button 1 only while it is below, so a fencer
    // standing still makes no skid.
    bool skid = (checkPlayerIndexButtonPressed(self, other, player, 0) && Gt(hspd, 0)) ||
                (checkPlayerIndexButtonPressed(self, other, player, 1) && Lt(hspd, 0));
    if (!skid) return;
    // 0.7 puts the sound at depth 1000 - 700 = 300.
    SetGlobal(kslVar_nextSoundVolume, 0.7);
    playSoundAtLoopEffect(self, other, snd::sfxRunSkid1, Real(self, kslVar_x), Real(self, kslVar_y), 0, kVaried);
}

void playRandomRing(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_playRandomRing");
    // Sets no volume of its own: one that the caller put in nextSoundVolume beforehand applies to
    // the ring.
    PlayOneOf(self, other, Real(self, kslVar_x), Real(self, kslVar_y), snd::sfxSwordRing1, snd::sfxSwordRing2,
              snd::sfxSwordRing3);
}

void clashXY(CInstance* self, CInstance* other, double x, double y) {
    ScriptTraceScope trace("ksl_Script_clashXY");
    // Inside the loop self is the ClashPosition, so the sound comes from its new place. With no
    // ClashPosition in the room nothing is heard.
    for (With w(self, other, obj::ClashPosition); w.Next();) {
        Set(self, kslVar_x, x);
        Set(self, kslVar_y, y);
        // Set inside the loop because each play resets it to 1.
        SetGlobal(kslVar_nextSoundVolume, 0.85);
        PlayOneOf(self, other, Real(self, kslVar_x), Real(self, kslVar_y), snd::sfxSwordOnSword1,
                  snd::sfxSwordOnSword2, snd::sfxSwordOnSword3);
    }
}

// The run cycle's 23 frames step on 0, 5, 11 and 16.
void playFootsteps(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_playFootsteps");
    // A negative frame, as when the cycle runs backwards, is raised by 23 until it is in the
    // cycle: -7 becomes 16, a step frame.
    double f = Call(kslFunc_round, self, other, Get(self, kslVar_frame)).Real();
    while (f < 0) f += 23;
    // The frame can round to the same number for several steps running: 4.6 and then 5.2 both give
    // 5, and only the first sounds. The same frame sounds again once another step frame has come
    // between.
    if (!(Eq(f, 11) || Eq(f, 0) || Eq(f, 16) || Eq(f, 5)) || Same(Value(f), Get(self, kslVar_lastStepFrame))) return;
    Set(self, kslVar_lastStepFrame, f);
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    SetGlobal(kslVar_nextSoundVolume, 0.7);
    PlayOneOf(self, other, x, y, snd::sfxRunStep1, snd::sfxRunStep2, snd::sfxRunStep3, snd::sfxRunStep4,
              snd::sfxRunStep5, snd::sfxRunStep6, snd::sfxRunStep7);
    // The step above used up the 0.7, so the cloth plays at volume 1, depth 0.
    PlayOneOf(self, other, x, y, snd::sfxClothRun1, snd::sfxClothRun2, snd::sfxClothRun3, snd::sfxClothRun4);
}

}  // namespace ksl

using namespace ksl;

// (sound, x, y, loop [, effect [, target]]): how many are given chooses the way.
ScriptValue* ksl_Script_playSoundAtLoopEffect(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                              ScriptValue** args) {
    auto arg = [&](int i) { return ArgReal(argc, args, i); };
    // argc is passed on unchanged, so a call with three arguments gets the message instead of a
    // plain sound with a made-up loop.
    return Return(result, PlayAt(self, other, argc, arg(0), arg(1), arg(2), arg(3), argc > 4 ? arg(4) : 0,
                                 argc > 5 ? arg(5) : kNoone));
}

// playSoundAtLoopEffect is not in this list: its wrapper is written out above because the argument
// count itself matters.
KSL_SCRIPT(addSpecialSound)
KSL_SCRIPT(randomScream)
KSL_SCRIPT(playSkids)
KSL_SCRIPT(playRandomRing)
KSL_SCRIPT(clashXY)
KSL_SCRIPT(playFootsteps)
