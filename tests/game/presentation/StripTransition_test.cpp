// The strip screen transition through the runner's core: its life over a
// room change, its sound, the 80 numbers it draws every step whether or
// not its canvas survived, the stage advance's directions, and what it
// shows in a window.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics/Graphics_Surface.h"
#include "Object/Instance_Class.h"
#include "Platform/Random.h"
#include "Sound/Audio_Internal.h"
#include "Room/Room_Main.h"
#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "match/GeneralUtilities.h"
#include "presentation/ScreenTransition.h"
#include "presentation/SoundEffectScripts.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

void ksl_Object_StripTransition_Step_0(CInstance* self, CInstance* other);

namespace {

using gametest::Builtin;
using gametest::Pixels;
using gametest::RunGame;
using namespace ksl;

// The scenario of a transition made as rPlayground starts.
std::string TransitionScenario() {
    std::ifstream in(FixturesDir() + "/sim/strip-transition.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The transition's counter after each step, -1 once none exists.
double Counter() {
    CInstance* t = gametest::First(obj::StripTransition);
    return t ? Real(t, kslVar_counter) : -1;
}

int Sounds(const std::vector<std::string>& log, double sound) {
    std::string note = "playSoundAtLoopEffect " + std::to_string(static_cast<int>(sound));
    int n = 0;
    for (const std::string& line : log) n += line == note;
    return n;
}

// Made with a room change: it lives through its 80 steps in the new room
// and is gone in its 81st; its sound starts once, following the listener.
TEST(StripTransition, CoversARoomChangeForEightySteps) {
    std::vector<double> counters;
    std::vector<bool> canvas;
    std::vector<int32_t> rooms;
    std::vector<float> ear, emitter;
    gametest::Run run = RunGame(
        "{\"frames\": 84}", {},
        [&](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            if (s.step == 1) {
                make(self, self, obj::StripTransition);
                Builtin("room_goto", rm::rPlayground);
                double record = Builtin("ds_list_find_value", RealOf(obj::Ear, kslVar_specialSounds),
                                        Builtin("ds_list_size", RealOf(obj::Ear, kslVar_specialSounds)).Real() - 1)
                                    .Real();
                EXPECT_EQ(SpecialSoundCell(record, kSoundEffect), 1);
                EXPECT_EQ(SpecialSoundCell(record, kSoundTarget), obj::Ear);
                const CAudioEmitter* e = g_AudioEmitters.GetAt(Int(SpecialSoundCell(record, kSoundEmitter)));
                emitter = {e->x, e->y};
                ear = {static_cast<float>(RealOf(obj::Ear, kslVar_x)), static_cast<float>(RealOf(obj::Ear, kslVar_y))};
            }
            counters.push_back(Counter());
            CInstance* t = gametest::First(obj::StripTransition);
            canvas.push_back(t && Builtin("surface_exists", Get(t, kslVar_canvas)).True());
            rooms.push_back(CurrentRoomIndex);
        },
        {.audio = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(counters.size(), 84u);
    EXPECT_EQ(counters[1], 0) << "made, not yet stepped";
    for (int k = 1; k <= 80; ++k) {
        EXPECT_EQ(counters[1 + k], k);
        EXPECT_TRUE(canvas[1 + k]) << k;
    }
    EXPECT_EQ(counters[82], -1) << "gone in its 81st step";
    EXPECT_EQ(rooms[2], rm::rPlayground);
    EXPECT_EQ(Sounds(run.log, snd::sfxStartMatch), 1);
    EXPECT_EQ(emitter, ear) << "the sound starts at the listener";
}

// Two screen changes within 80 steps: two covers, each with its sound,
// each ending 80 steps after it began.
TEST(StripTransition, TwoWithinEightyStepsSoundTwice) {
    std::vector<int> alive;
    gametest::Run run = RunGame("{\"frames\": 102}", {}, [&](const sim::SimStep& s) {
        CInstance* self = gametest::System();
        if (s.step == 1 || s.step == 20) make(self, self, obj::StripTransition);
        alive.push_back(static_cast<int>(Builtin("instance_number", obj::StripTransition).Real()));
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(Sounds(run.log, snd::sfxStartMatch), 2);
    EXPECT_EQ(alive[19], 1);
    EXPECT_EQ(alive[20], 2);
    EXPECT_EQ(alive[81], 2);
    EXPECT_EQ(alive[82], 1);
    EXPECT_EQ(alive[100], 1);
    EXPECT_EQ(alive[101], 0);
}

using RandomState = std::array<uint32_t, 17>;
RandomState GeneratorState() {
    RandomState s{};
    Random_GetState(s.data(), &s[16]);
    return s;
}

// Every step from 1 to 80 draws x and y for each of its 40 strips, with or
// without its canvas; step 81 draws none.
TEST(StripTransition, DrawsEightyNumbersEveryStepEvenWithoutItsCanvas) {
    gametest::InGame("", [](CInstance* self) {
        CInstance* t = Instance_FindById(Int(make(self, self, obj::StripTransition)));
        ASSERT_NE(t, nullptr);
        auto state = GeneratorState;
        auto eighty = [&] {
            Random_SetSeed(99);
            for (int i = 0; i < 40; ++i) {
                Builtin("irandom", 320);
                Builtin("irandom", 200);
            }
            return state();
        };
        auto stepState = [&] {
            Random_SetSeed(99);
            ksl_Object_StripTransition_Step_0(t, t);
            return state();
        };
        EXPECT_EQ(stepState(), eighty());
        Builtin("surface_free", Get(t, kslVar_canvas));
        EXPECT_EQ(stepState(), eighty()) << "the canvas lost";
        EXPECT_EQ(Real(t, kslVar_counter), 2);
        Set(t, kslVar_counter, 79);
        EXPECT_EQ(stepState(), eighty()) << "step 80";
        Random_SetSeed(99);
        RandomState untouched = state();
        EXPECT_EQ(stepState(), untouched) << "step 81";
        EXPECT_TRUE(t->destroyed);
    });
}

// Surfaces lost at step 30: every step draws as many numbers as if they
// were there (each step starts from one seed, so that a step's draws alone
// decide the state after it), and the cover still ends at 81.
TEST(StripTransition, LostSurfacesLeaveTheGeneratorAlike) {
    auto run = [](bool lose) {
        std::vector<RandomState> states;
        std::vector<double> counters;
        gametest::Run r = RunGame(
            TransitionScenario(),
            {},
            [&](const sim::SimStep&) {
                CInstance* t = gametest::First(obj::StripTransition);
                if (lose && t && Eq(Real(t, kslVar_counter), 30)) {
                    for (const CompiledNameCell* s : {&kslVar_canvas, &kslVar_canvasCopy}) {
                        Builtin("surface_free", Get(t, *s));
                    }
                }
                states.push_back(GeneratorState());
                counters.push_back(Counter());
                Random_SetSeed(1234);
            });
        EXPECT_EQ(r.code, 0) << r.error;
        return std::make_pair(states, counters);
    };
    auto [kept, keptCounters] = run(false);
    auto [lost, lostCounters] = run(true);
    ASSERT_EQ(kept.size(), lost.size());
    for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i], lost[i]) << "step " << i;
    EXPECT_EQ(lostCounters, keptCounters);
    EXPECT_EQ(lostCounters[79], 80);
    EXPECT_EQ(lostCounters[80], -1);
}

// The stage advance uncovers from the side the leader runs to.
TEST(RoomAdvanceTransition, DirectionFollowsTheLeader) {
    gametest::Run run = RunGame(R"({"room": "rPlayground", "frames": 1})", [] {
        CInstance* self = gametest::System();
        ASSERT_NE(gametest::First(obj::Match), nullptr);
        for (auto [leader, wipeTo] : {std::pair{1, 0}, {2, 1}, {0, 2}}) {
            SetOf(obj::Match, kslVar_leadingPlayerIndex, leader);
            size_t before = static_cast<size_t>(Builtin("instance_number", obj::StripTransition).Real());
            roomAdvanceTransition(self, self);
            EXPECT_EQ(Builtin("instance_number", obj::StripTransition).Real(), before + 1.0);
            CInstance* newest = nullptr;
            for (With w(self, self, obj::StripTransition); w.Next();) {
                if (!newest || self->id > newest->id) newest = self;
            }
            ASSERT_NE(newest, nullptr);
            EXPECT_EQ(Real(newest, kslVar_wipeTo), wipeTo) << "leader " << leader;
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// The scenario through the runner's core with sound on: its expectations
// hold, and one sfxStartMatch voice is started.
TEST(StripTransitionScenario, OneStartSoundWithSoundOn) {
    std::set<int32_t> voices;
    gametest::Run run = RunGame(
        TransitionScenario(), {},
        [&](const sim::SimStep&) {
            for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
                const CAudioVoice* v = g_AudioVoices.GetAt(i);
                if (v->active && v->soundId == snd::sfxStartMatch) voices.insert(v->voiceId);
            }
        },
        {.audio = true});
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(voices.size(), 1u);
}

// In a window: white over the view after the first step but for its
// notches at the bottom, the room's own pixels from y 100 down after the
// 40th, and the room alone after the 81st.
TEST(StripTransitionWindow, WhatThePlayerSees) {
    ChecksTheWindow();
    std::vector<Pixels> frames;
    auto capture = [&](std::vector<Pixels>* out) {
        return [out](const sim::SimStep& s) {
            if (s.step == 0 || s.step == 39 || s.step == 80) out->push_back(gametest::ReadSurface(g_ApplicationSurface));
        };
    };
    std::vector<Pixels> room;
    std::string plain = R"({"room": "rPlayground", "frames": 81})";
    // The grain follows the shared generator, which the transition draws
    // from: both runs go without it.
    auto noGrain = [] { kill(gametest::System(), gametest::System(), obj::BackgroundObject); };
    ASSERT_EQ(RunGame(TransitionScenario(), noGrain, capture(&frames), {.window = true}).code, 0);
    ASSERT_EQ(RunGame(plain, noGrain, capture(&room), {.window = true}).code, 0);
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_EQ(room.size(), 3u);
    const Pixels& first = frames[0];
    ASSERT_GT(first.width, 0) << "the application surface could not be read";
    // The view fills the surface: rows scale by the surface's height over 200.
    auto row = [&](const Pixels& p, double viewY) { return static_cast<int>(viewY * p.height / 200); };
    auto white = [](uint32_t c) { return Pixels::Rgb(c) == 0xFFFFFF; };
    // Above the first step's notches all is white, but for what the room
    // draws in front of the cover (the Match's icon at its corner).
    for (int y = 0; y < row(first, 174); ++y) {
        for (int x = 0; x < first.width; ++x) {
            if (room[0].At(x, y) != room[0].At(first.width - 1, first.height - 1)) continue;
            ASSERT_TRUE(white(first.At(x, y))) << x << "," << y;
        }
    }
    const Pixels& fortieth = frames[1];
    for (int y = row(fortieth, 100) + 1; y < fortieth.height; ++y) {
        for (int x = 0; x < fortieth.width; ++x) {
            ASSERT_EQ(fortieth.At(x, y), room[1].At(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(frames[2].p, room[2].p) << "after its 81st step the view is the room's own";
}

}  // namespace
