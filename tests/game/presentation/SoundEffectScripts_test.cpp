// The sound-effect scripts: the voices and records of the three ways read
// back from the audio engine (OpenAL Soft's null back end), bad calls, the
// listener's care of the records, and the scripts that choose the sounds.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>
#include <vector>

#include "Function/Function_Data_Structures.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Main.h"
#include "game/GameRun.h"
#include "presentation/SoundEffectScripts.h"
#include "support/DialogCapture.h"

namespace {

using gametest::Builtin;
using gametest::RunGame;
using namespace ksl;

// Scans the engine's voice table and gives nullptr when no entry carries the id, so a voice that
// did not start shows up as a null result. The pointer leads into the engine's own data and is not
// ours to free.
CAudioVoice* Voice(double id) {
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        if (g_AudioVoices.GetAt(i)->voiceId == Int(id)) return g_AudioVoices.GetAt(i);
    }
    return nullptr;
}

// Asks OpenAL for the values the source really holds, not for the engine's own copy. The buffer
// has three floats even for n = 1, as alGetSourcefv writes three for a position. A failed query
// leaves the -1 fill in place, which can't be mistaken for a depth of 0.
std::vector<float> SourceFloats(const CAudioVoice* voice, ALenum what, int n) {
    std::vector<float> out(3, -1.0f);
    if (n == 1) alGetSourcef(Audio_VoiceSource(voice), what, out.data());
    else alGetSourcefv(Audio_VoiceSource(voice), what, out.data());
    out.resize(n);
    return out;
}

// The id of the ds_list of records. It is read anew on each use, so the helpers below keep no
// state of their own between tests.
double SpecialSounds() { return RealOf(obj::Ear, kslVar_specialSounds); }
double RecordCount() { return Builtin("ds_list_size", SpecialSounds()).Real(); }
// The n-th newest record (0: the newest).
double Record(int fromNewest = 0) {
    // New records are expected at the end of the list: with five records Record() reads index 4
    // and Record(1) index 3. Take it right after the call under test, before a step can remove
    // entries.
    return Builtin("ds_list_find_value", SpecialSounds(), RecordCount() - 1 - fromNewest).Real();
}
// A record is a ds_grid id, and its kSoundEmitter cell holds an index into g_AudioEmitters, hence
// the two lookups.
CAudioEmitter* EmitterOf(double record) { return g_AudioEmitters.GetAt(Int(SpecialSoundCell(record, kSoundEmitter))); }

// Counts the slots that still hold a grid. Compared before and after a call it shows a grid left
// behind even when no list refers to it.
int LiveGrids() {
    int n = 0;
    for (int32_t id = 0; id < g_DsGrids.count; ++id) n += g_DsGrids.Get(id) != nullptr;
    return n;
}

// The script as other scripts call it, with any number of arguments.
double PlayScript(CInstance* self, std::vector<double> args) {
    // All values must be in place before the first pointer is taken: the pointers lead to the
    // vector's elements, and a later push_back could move them.
    std::vector<Value> values(args.begin(), args.end());
    std::vector<ScriptValue*> pointers;
    for (Value& v : values) pointers.push_back(v.Raw());
    Value result;
    // The entry point gets the real argument count, down to zero, so the script's own count check
    // is reached.
    ksl_Script_playSoundAtLoopEffect(self, self, result.Raw(), static_cast<int>(pointers.size()), pointers.data());
    return result.Real();
}

// Sound has to be asked for through the audio option. An empty step callback is the default for
// tests that do all their work in start.
gametest::Run RunWithSound(const std::string& scenario, std::function<void()> start,
                           std::function<void(const sim::SimStep&)> step = {}) {
    return RunGame(scenario, std::move(start), std::move(step), {.audio = true});
}

// Runs the body with sound on, before the first step.
void WithSound(const std::function<void(CInstance* self)>& body) {
    // The body runs as the start callback with the system instance as self. A failed ASSERT in it
    // leaves just the body; the run still finishes and its exit code is checked too.
    gametest::Run run = RunWithSound("{\"frames\": 1}", [&] { body(gametest::System()); });
    EXPECT_EQ(run.code, 0) << run.error;
}

TEST(PlaySoundAtLoopEffect, PlainVoiceTakesItsDepthFromTheNextSoundVolume) {
    WithSound([](CInstance* self) {
        // Without sources no voice could start, and the checks below would fail for a reason that
        // has nothing to do with the script.
        ASSERT_GT(g_AudioSourceCount, 0) << "no sound device started";
        double records = RecordCount();
        // Volume becomes distance from the listener: depth = (1 - volume) * 1000, so 0.7 gives
        // 300. The later tests use the same rule: 0.85 gives 150 and 0.6 gives 400.
        SetGlobal(kslVar_nextSoundVolume, 0.7);
        double id = playSoundAtLoopEffect(self, self, snd::sndSnap, 40, 50, 0).Real();
        // The volume holds for one sound: the call puts it back to 1, which the second call below
        // relies on.
        EXPECT_EQ(GlobalReal(kslVar_nextSoundVolume), 1);
        const CAudioVoice* voice = Voice(id);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->soundId, snd::sndSnap);
        EXPECT_EQ(voice->priority, 20);
        EXPECT_EQ(voice->emitter, nullptr);
        std::vector<float> position = SourceFloats(voice, AL_POSITION, 3);
        EXPECT_EQ(position[0], 40);
        EXPECT_EQ(position[1], 50);
        // A tolerance is needed because 1 - 0.7 is not exact in binary and the source stores
        // floats.
        EXPECT_NEAR(position[2], 300, 1e-3);
        EXPECT_EQ(SourceFloats(voice, AL_REFERENCE_DISTANCE, 1)[0], 75);
        EXPECT_EQ(SourceFloats(voice, AL_MAX_DISTANCE, 1)[0], 100);
        EXPECT_EQ(SourceFloats(voice, AL_ROLLOFF_FACTOR, 1)[0], 1);
        EXPECT_EQ(RecordCount(), records) << "a plain voice keeps no record";

        playSoundAtLoopEffect(self, self, snd::sndSnap, 40, 50, 0);
        // Counts on voice ids being handed out one after the other. A sound started between the
        // two calls would break the id + 1 lookup.
        EXPECT_EQ(SourceFloats(Voice(id + 1), AL_POSITION, 3)[2], 0) << "volume 1 stands at the listener";
    });
}

// Effect 1.9 is effect 1: an emitter at the target, a record naming it.
TEST(PlaySoundAtLoopEffect, FollowPutsAnEmitterOnTheTarget) {
    WithSound([](CInstance* self) {
        double target = Builtin("instance_create", 100, 60, obj::PhysicsObject).Real();
        // The depth is set apart from what the volume would give: 0.2 would put the emitter at
        // 800, so 250 can come from the target alone.
        SetOf(target, kslVar_z, 250);
        SetGlobal(kslVar_nextSoundVolume, 0.2);
        // The point 1, 2 differs from the target's 100, 60, so an emitter placed at the passed
        // point would fail the checks below.
        double id = playSoundAtLoopEffect(self, self, snd::sfxSwordCockRing, 1, 2, 1, 1.9, target).Real();
        EXPECT_EQ(GlobalReal(kslVar_nextSoundVolume), 1);
        const CAudioVoice* voice = Voice(id);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->priority, 100);
        EXPECT_EQ(voice->loop, 1);
        double record = Record();
        EXPECT_EQ(voice->emitter, EmitterOf(record));
        EXPECT_EQ(EmitterOf(record)->x, 100);
        EXPECT_EQ(EmitterOf(record)->y, 60);
        EXPECT_EQ(EmitterOf(record)->z, 250) << "the target's own depth, not the next sound volume";
        // The effect is cut to a whole number for choosing the way to play, but the record keeps
        // the value as passed.
        EXPECT_EQ(SpecialSoundCell(record, kSoundEffect), 1.9);
        EXPECT_EQ(SpecialSoundCell(record, kSoundVoice), id);
        EXPECT_EQ(SpecialSoundCell(record, kSoundTarget), target);
    });
}

TEST(PlaySoundAtLoopEffect, VariedPlaysAtThePointWithARandomPitch) {
    WithSound([](CInstance* self) {
        // The pitch is random, so one call proves little; twenty give a value outside the range a
        // fair chance to show.
        for (int i = 0; i < 20; ++i) {
            // Must be set in each round, since the call before left it at 1 and the depth would
            // then be 0 instead of 150.
            SetGlobal(kslVar_nextSoundVolume, 0.85);
            double id = playSoundAtLoopEffect(self, self, snd::sfxStab1, 7, 8, 0, 2).Real();
            const CAudioVoice* voice = Voice(id);
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(voice->priority, 20);
            const CAudioEmitter* emitter = EmitterOf(Record());
            EXPECT_EQ(voice->emitter, emitter);
            EXPECT_EQ(emitter->x, 7);
            EXPECT_EQ(emitter->y, 8);
            EXPECT_NEAR(emitter->z, 150, 1e-3);
            EXPECT_GE(emitter->pitch, 0.9f);
            EXPECT_LE(emitter->pitch, 1.1f);
            EXPECT_EQ(SpecialSoundCell(Record(), kSoundEffect), 2);
            EXPECT_EQ(SpecialSoundCell(Record(), kSoundVoice), id);
        }
    });
}

// Fewer than four arguments, or an effect other than 1 and 2: the message,
// -1, no record, and the volume back at 1.
TEST(PlaySoundAtLoopEffect, BadCallsShowTheirMessageAndPlayNothing) {
    // The arguments run sound, x, y, loop, effect, target. Leaving the effect out gives a plain
    // voice, but passing 0 for it is an error, so the third row fails although it has enough
    // arguments.
    struct Case {
        std::vector<double> args;
        const char* message;
    } cases[] = {
        {{snd::sndSnap, 1, 2}, "bad audio arguments!"},
        {{}, "bad audio arguments!"},
        {{snd::sndSnap, 1, 2, 0, 0}, "effect not found!"},
        {{snd::sndSnap, 1, 2, 0, 3, kNoone}, "effect not found!"},
        {{snd::sndSnap, 1, 2, 0, -1}, "effect not found!"},
    };
    WithSound([&](CInstance* self) {
        for (const Case& c : cases) {
            // Emptied for each case, so that the size check below counts this call's message and
            // no earlier one.
            ShownDialogs().clear();
            // Grids are counted besides the records: a grid made before the effect was rejected
            // would not be in the list but would still be alive.
            double records = RecordCount(), grids = LiveGrids();
            // Any value other than 1 would do; it makes the reset visible on the failing paths.
            SetGlobal(kslVar_nextSoundVolume, 0.5);
            EXPECT_EQ(PlayScript(self, c.args), -1) << c.args.size();
            ASSERT_EQ(ShownDialogs().size(), 1u) << c.args.size();
            EXPECT_EQ(ShownDialogs()[0].text, c.message);
            EXPECT_EQ(RecordCount(), records);
            EXPECT_EQ(LiveGrids(), grids);
            EXPECT_EQ(GlobalReal(kslVar_nextSoundVolume), 1);
        }
        ShownDialogs().clear();
    });
}

// A looping sound that follows an instance keeps up with it; at the first
// begin step after the instance is gone it is stopped and its record, grid
// and emitter are released in the same pass.
TEST(Ear, AFollowedInstancesEndStopsItsSound) {
    // Shared by the two callbacks through capture by reference: start fills them in, step reads
    // them.
    double target = -1, id = -1, record = -1;
    int emitter = -1;
    auto start = [&] {
        CInstance* self = gametest::System();
        target = Builtin("instance_create", 30, 40, obj::PhysicsObject).Real();
        // The sound loops, so it can't run out by itself; if it has stopped by step 2, the end of
        // its instance stopped it.
        id = playSoundAtLoopEffect(self, self, snd::sfxSwordCockRing, 0, 0, 1, 1, target).Real();
        record = Record();
        emitter = Int(SpecialSoundCell(record, kSoundEmitter));
    };
    auto step = [&](const sim::SimStep& s) {
        CInstance* self = gametest::System();
        // The search is for the id as a number, so it stays valid after the grid itself has been
        // freed.
        bool listed = Builtin("ds_list_find_index", SpecialSounds(), record).Real() >= 0;
        bool playing = Audio_IsPlaying(Int(id));
        if (s.step == 0) {
            EXPECT_TRUE(listed && playing);
            // The move is made here and checked one step later, which leaves the listener a pass
            // to carry the emitter along.
            SetOf(target, kslVar_x, 90);
        } else if (s.step == 1) {
            EXPECT_TRUE(listed && playing);
            EXPECT_EQ(g_AudioEmitters.GetAt(emitter)->x, 90) << "moved with its instance";
            // The destroy runs as the target through With; called directly it would act on the
            // system instance.
            for (With w(self, self, target); w.Next();) Call(kslFunc_instance_destroy, self, self);
        } else if (s.step == 2) {
            // One step after the destroy all four must be gone together: voice, list entry, grid
            // and emitter.
            EXPECT_FALSE(playing);
            EXPECT_FALSE(listed);
            EXPECT_EQ(g_DsGrids.Get(Int(record)), nullptr);
            EXPECT_FALSE(Audio_EmitterExists(emitter));
        }
    };
    gametest::Run run = RunWithSound("{\"frames\": 3}", start, step);
    EXPECT_EQ(run.code, 0) << run.error;
}

// The listener frees each record's grid with it: after 10,000 varied
// sounds have ended as many grids live as before.
TEST(Ear, EndedSoundsLeaveNoGridsBehind) {
    int before = -1;
    gametest::Run run = RunGame(
        "{\"frames\": 3}",
        [&] {
            CInstance* self = gametest::System();
            before = LiveGrids();
            // Effect 2 keeps a record for each call, unlike a plain voice, so every round adds a
            // grid that has to be freed later.
            for (int i = 0; i < 10000; ++i) playSoundAtLoopEffect(self, self, snd::sfxStab1, i % 320, 100, 0, 2);
            // An exact count also shows that the list was empty at the start.
            EXPECT_EQ(RecordCount(), 10000);
            // Ends all the voices at once, so the listener finds 10,000 finished records to clear
            // instead of waiting for the sounds to play out.
            Audio_StopAll(true);
        },
        [&](const sim::SimStep& s) {
            // The first two steps give the listener time to clear the list; step 2 is the last of
            // the three frames.
            if (s.step < 2) return;
            EXPECT_EQ(RecordCount(), 0);
            EXPECT_EQ(LiveGrids(), before);
        },
        {.audio = true});
    EXPECT_EQ(run.code, 0) << run.error;
}

// ---- The pickers: what they ask for shows in the records ---------------------------

// The Match's room start makes the ClashPosition.
const std::string kFencerRoom =
    R"({"room": "rPlayground", "frames": 1, "instances": [{"object": "YellowPlayer", "x": 100, "y": 150}]})";

// What one call asked for: the sounds played and each record's depth.
struct Played {
    // Sounds come from the call log and depths from the records. A plain voice adds to sounds
    // alone, so equal indexes match just when each call kept a record.
    std::vector<double> sounds;
    std::vector<double> depths;
};

// Takes the log size and record count noted before the call and reads what was added since. No
// step may run in between: a removed record would shift the list and make recordsBefore point at
// the wrong entry.
Played Calls(const std::vector<std::string>& log, size_t from, double recordsBefore) {
    Played p;
    for (size_t i = from; i < log.size(); ++i) {
        // The name and its space are 22 characters long, so substr(22) starts at the first
        // argument, the sound. stod stops after that number and ignores the rest of the line.
        if (log[i].rfind("playSoundAtLoopEffect ", 0) == 0) p.sounds.push_back(std::stod(log[i].substr(22)));
    }
    for (double r = recordsBefore; r < RecordCount(); ++r) {
        double record = Builtin("ds_list_find_value", SpecialSounds(), r).Real();
        p.depths.push_back(EmitterOf(record)->z);
    }
    return p;
}

// Both ends count. The check relies on the sound ids of one family being consecutive.
bool Within(double sound, double first, double last) { return sound >= first && sound <= last; }

// Frames 0, 5, 11 and 16 of the 23-frame run cycle step (rounded halves to
// even, negatives wrapped): a step at 0.7 and cloth at 1; the same frame
// again is silent until another step frame came between.
TEST(Pickers, FootstepsSoundOnTheStepFrames) {
    // How the odd frames come out: 0.5 rounds to 0 and sounds, 11.5 rounds to 12 and is silent,
    // -12 wraps to -12 + 23 = 11 and sounds. 23 is silent, so it is not folded back to 0.
    struct Case {
        double frame;
        bool fresh;  // lastStepFrame cleared first
        int sounds;
    } cases[] = {
        {11, true, 2},  {0, true, 2},     {16, true, 2}, {5, true, 2},  {0.5, true, 2}, {-12, true, 2},
        {23, true, 0},  {11.5, true, 0},  {24, true, 0}, {4.4, true, 0},
        {11, true, 2},  {11, false, 0},   {16, false, 2}, {11, false, 2},
    };
    gametest::Run run = RunWithSound(kFencerRoom, [&] {
        CInstance* fencer = gametest::First(obj::YellowPlayer);
        ASSERT_NE(fencer, nullptr);
        for (const Case& c : cases) {
            // Clearing makes a row independent of the one before. The last three rows skip it on
            // purpose and go on from the frame their predecessor left, so the order of the rows
            // matters.
            if (c.fresh) Set(fencer, kslVar_lastStepFrame, -1);
            Set(fencer, kslVar_frame, c.frame);
            size_t logged = g_StandInLog->size();
            double records = RecordCount();
            playFootsteps(fencer, fencer);
            Played p = Calls(*g_StandInLog, logged, records);
            // Stops here on a wrong count, because the checks below index into the vectors.
            ASSERT_EQ(p.sounds.size(), static_cast<size_t>(c.sounds)) << c.frame;
            if (c.sounds == 0) continue;

            EXPECT_TRUE(Within(p.sounds[0], snd::sfxRunStep1, snd::sfxRunStep7)) << c.frame;
            EXPECT_TRUE(Within(p.sounds[1], snd::sfxClothRun1, snd::sfxClothRun2)) << c.frame;
            EXPECT_NEAR(p.depths[0], 300, 1e-3);
            EXPECT_EQ(p.depths[1], 0);
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// The skid sounds when the pressed direction is against the run: left
// pressed on frame 10, right on frame 20.
TEST(Pickers, SkidsOnlyAgainstTheRun) {
    // hspd is positive to the right. On frame 10 left is held, so 2 skids and -2 does not; on
    // frame 20 it is the other way round. Frame 15 has no direction held and stays silent at any
    // speed tried, as does standing still.
    struct Case {
        double frame, hspd;
        int sounds;
    } cases[] = {{10, 0, 0}, {10, 2, 1}, {10, -2, 0}, {20, 0, 0}, {20, -2, 1}, {20, 2, 0}, {15, 2, 0}};
    // Left is held from step 8 and let go at 12, right from 18 to 22, so frames 10 and 20 lie well
    // inside the presses and frame 15 between them.
    std::string scenario = R"({"room": "rPlayground", "frames": 22,
        "instances": [{"object": "YellowPlayer", "x": 100, "y": 150}],
        "input": [{"step": 8, "player1": [1, 0, 0, 0, 0, 0]}, {"step": 12},
                  {"step": 18, "player1": [0, 1, 0, 0, 0, 0]}, {"step": 22}]})";
    // Counts the rows really tried. A frame that never came up would otherwise pass unnoticed, as
    // its rows are skipped.
    int checked = 0;
    gametest::Run run = RunWithSound(scenario, {}, [&](const sim::SimStep& s) {
        CInstance* fencer = gametest::First(obj::YellowPlayer);
        ASSERT_NE(fencer, nullptr);
        for (const Case& c : cases) {
            if (c.frame != s.frame) continue;
            double keep = Real(fencer, kslVar_hspd);
            Set(fencer, kslVar_hspd, c.hspd);
            size_t logged = g_StandInLog->size();
            double records = RecordCount();
            playSkids(fencer, fencer);
            // Put back before the ASSERT, which may leave the callback, so the fencer's own run
            // goes on undisturbed.
            Set(fencer, kslVar_hspd, keep);
            Played p = Calls(*g_StandInLog, logged, records);
            ASSERT_EQ(p.sounds.size(), static_cast<size_t>(c.sounds)) << c.frame << " " << c.hspd;
            if (c.sounds) {
                EXPECT_EQ(p.sounds[0], snd::sfxRunSkid1);
                EXPECT_NEAR(p.depths[0], 300, 1e-3);
            }
            ++checked;
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(checked, 7);
}

TEST(Pickers, ClashRingAndScream) {
    gametest::Run run = RunWithSound(kFencerRoom, [&] {
        CInstance* self = gametest::System();
        size_t logged = g_StandInLog->size();
        double records = RecordCount();
        clashXY(self, self, 50, 60);
        clashXY(self, self, 70, 80);
        // Both clashes move the same instance, so the second position replaces the first.
        EXPECT_EQ(RealOf(obj::ClashPosition, kslVar_x), 70) << "left at the last clash";
        EXPECT_EQ(RealOf(obj::ClashPosition, kslVar_y), 80);
        Played clashes = Calls(*g_StandInLog, logged, records);
        ASSERT_EQ(clashes.sounds.size(), 2u);
        for (double sound : clashes.sounds) EXPECT_TRUE(Within(sound, snd::sfxSwordOnSword1, snd::sfxSwordOnSword3));
        // 150 is a volume of 0.85.
        for (double depth : clashes.depths) EXPECT_NEAR(depth, 150, 1e-3);
        EXPECT_EQ(EmitterOf(Record())->x, 70);

        // The ring plays at the instance at the volume its caller set.
        CInstance* clash = gametest::First(obj::ClashPosition);
        // Both marks are taken again, or the two clashes would be counted with the ring.
        logged = g_StandInLog->size();
        records = RecordCount();
        SetGlobal(kslVar_nextSoundVolume, 0.6);
        playRandomRing(clash, clash);
        Played ring = Calls(*g_StandInLog, logged, records);
        ASSERT_EQ(ring.sounds.size(), 1u);
        EXPECT_TRUE(Within(ring.sounds[0], snd::sfxSwordRing1, snd::sfxSwordRing3));
        EXPECT_NEAR(ring.depths[0], 400, 1e-3);
        // The ring gets its place from the instance passed as self, which the second clash left at
        // x 70.
        EXPECT_EQ(EmitterOf(Record())->x, 70);

        // A scream is chosen, not played.
        logged = g_StandInLog->size();
        // Repeated because the choice is random: 200 draws test both ends of the range.
        for (int i = 0; i < 200; ++i) {
            EXPECT_TRUE(Within(randomScream(self, self), snd::sfxScream1, snd::sfxScream14));
        }
        EXPECT_EQ(g_StandInLog->size(), logged);
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// Without a ClashPosition nothing moves and nothing sounds.
TEST(Pickers, ClashWithoutItsPositionIsSilent) {
    gametest::InGame("", [](CInstance* self) {
        // Makes sure of the precondition; with a ClashPosition in the room the silence below would
        // mean nothing.
        ASSERT_EQ(gametest::First(obj::ClashPosition), nullptr);
        size_t logged = g_StandInLog->size();
        clashXY(self, self, 50, 60);
        EXPECT_EQ(g_StandInLog->size(), logged);
    });
}

}  // namespace
