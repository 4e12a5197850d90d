// The match's speed headless: match frames per second (updateMatchFrame
// with two fencers in rPlayground) and engine steps per second of the whole
// step on the null device. The goal for the full frame, with fencers,
// brains and collisions, is 6,000 match frames per second; with a footstep
// pair and a clash sounding in every frame it stays within 100 us, as it
// does with the modes' per-frame queries asked on top, with both held
// swords placed and every attack overlap test asked, with swords loose
// and crossed, and with both fencers
// entering a new state every frame, with both players' brains ticking and
// the Match's own step and time text besides, with the arcade ladder's
// step and its opponent's difficulty besides, with a fencer bleeding and
// raising dust, and with a leader and 20 pieces of parallax scenery in the
// test family; and a screen transition adds at most 50 us of processor
// time to an engine step. The input work of an engine step stays within
// 20 us, and so does the match music's end step on the mines' seven
// layers. An engine step in a 960 x 200 stage room with the grain, the
// outlines, 76 blood drops and both particle systems takes at most 1 ms,
// and so does a whole engine step at a stage's end, with its crowd of 210,
// the awake worm hunting and composing its face and two fencers. One
// brain's tick takes at most 20 us. The challenge room's match frame with
// its brains and its controller stays within 100 us, and an engine step of
// the trophy room with 200 trophies and ten candles within 2 ms. In the
// tutorial a match frame with the computer's brain and the tutorial's own end
// step stays within 100 us. Online, writing and hashing the synchronised
// state of a frame takes at most 20 us, and the match frame with it stays
// within 100 us; the chat line's share of the zq object's tick (the line
// closed) takes at most 2 us. In the older networked mode the match frame,
// with every 30th frame's snapshot written and hashed averaged in, stays
// within 100 us.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "FirstOf.h"
#include "GameCode.h"
#include "Object/Event.h"
#include "Object/Instance_Main.h"
#include "Room/Room_Main.h"
#include "ai/BrainCore.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/AttackOverlapTests.h"
#include "match/GeneralUtilities.h"
#include "match/MatchFrame.h"
#include "modes/ArcadeLadder.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "modes/PositionAndContactQueries.h"
#include "modes/StatisticsDatabase.h"
#include "netplay/SynchronisedState.h"
#include "netplay/ZqChatLine.h"
#include "presentation/DrawingEffectScripts.h"
#include "presentation/SoundEffectScripts.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "support/BuildPaths.h"

void ksl_Object_Ear_Step_1(CInstance* self, CInstance* other);
void ksl_Object_ArcadeMode_Step_0(CInstance* self, CInstance* other);
void ksl_Object_LayeredMusic_Step_2(CInstance* self, CInstance* other);
void ksl_Object_Tutorial_Step_2(CInstance* self, CInstance* other);

namespace {

// The main thread's processor time: on a shared machine the wall clock
// measures the neighbours too.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Two fencers standing on the floor of rPlayground, with the System's
// variables given.
const char* const kTwoFencers =
    "{\"room\": \"rPlayground\", \"frames\": %d, \"system\": %s, \"instances\": ["
    "{\"object\": \"Block\", \"x\": 0, \"y\": 150, \"variables\": {\"image_xscale\": 6.25}},"
    "{\"object\": \"YellowPlayer\", \"x\": 150, \"y\": 150, \"variables\": {\"state\": 29}},"
    "{\"object\": \"OrangePlayer\", \"x\": 250, \"y\": 150, \"variables\": {\"state\": 29}}]}";

sim::Scenario TwoFencers(int frames, const char* system = "{}") {
    char text[640];
    std::snprintf(text, sizeof text, kTwoFencers, frames, system);
    return sim::Scenario_Parse("bench", text);
}

// Match frames of the two fencers of TwoFencers (or of another scenario
// with one of each): `prepare` runs once with the Match and the fencers and
// gives what runs after each frame besides.
template <class Prepare>
void TwoFencerFrames(benchmark::State& state, Prepare prepare, const sim::Scenario& scenario = TwoFencers(1)) {
    sim::SimOptions options;
    options.gameFolder = BinaryDir() + "/bin";  // a scenario's "game", such as the test game
    options.beforeFirstStep = [&] {
        CInstance* match = FirstOf(obj::Match);
        CInstance* yellow = FirstOf(obj::YellowPlayer);
        CInstance* orange = FirstOf(obj::OrangePlayer);
        ksl::Set(match, kslVar_yellowInstance, ksl::Id(yellow));
        ksl::Set(match, kslVar_orangeInstance, ksl::Id(orange));
        auto besides = prepare(match, yellow, orange);
        for (auto _ : state) {
            ksl::updateMatchFrame(match, match);
            besides();
        }
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(scenario, options, &error) != 0) state.SkipWithError(error.c_str());
}

// A player's six buttons (left, right, up, down, jump, attack) stored in
// the match's input map as the input of the coming frame, in place of the
// poll, which keeps a frame stored before it.
void StoreButtons(CInstance* match, int player, const double* buttons) {
    const double next = ksl::RealOf(obj::System, kslVar_frame) + 1;
    const double grid = ksl::Call(kslFunc_ds_grid_create, match, match, 6, 1).Real();
    for (int b = 0; b < 6; ++b) ksl::Call(kslFunc_ds_grid_set, match, match, grid, b, 0, buttons[b]);
    ksl::Call(kslFunc_ds_map_add, match, match, ksl::Of(obj::Match, kslVar_inputMap, player + 1), next, grid);
}

void BM_MatchFrame(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance*, CInstance*, CInstance*) { return [] {}; });
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

// The frame with a footstep pair and a clash through the sound scripts
// (sound off), and the listener's begin step that drops their records.
void BM_MatchFrameWithSounds(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance* match, CInstance* yellow, CInstance*) {
        CInstance* ear = FirstOf(obj::Ear);
        ksl::make(match, match, obj::ClashPosition);
        return [match, yellow, ear, stepFrame = 0.0]() mutable {
            stepFrame = stepFrame == 0 ? 5 : 0;
            ksl::Set(yellow, kslVar_frame, stepFrame);
            ksl::playFootsteps(yellow, yellow);
            ksl::clashXY(match, match, 200, 150);
            ksl_Object_Ear_Step_1(ear, ear);
        };
    });
}
BENCHMARK(BM_MatchFrameWithSounds)->Unit(benchmark::kMicrosecond);

// The frame in a run of the arcade ladder: the run's step (its play time
// and the opponent's first attack) and the brain's difficulty for the rung.
// A new run asks for its progress room, which before the first step would
// be entered at once: the request is dropped for the run's making.
void BM_MatchFrameInTheArcadeLadder(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance* match, CInstance*, CInstance*) {
        const int32_t goTo = Builtin_FindIndex("room_goto");
        const BuiltinFunction leave = BuiltinTable[goTo].function;
        Builtin_Replace("room_goto", [](ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {});
        CInstance* run = Instance_FindById(ksl::make(match, match, obj::ArcadeMode));
        Builtin_Replace("room_goto", leave);
        return [match, run] {
            ksl_Object_ArcadeMode_Step_0(run, run);
            benchmark::DoNotOptimize(ksl::getArcadeModeDifficulty(match, match));
        };
    });
}
BENCHMARK(BM_MatchFrameInTheArcadeLadder)->Unit(benchmark::kMicrosecond);

// The frame with the modes' scripts a match calls besides: both fencers'
// log areas (over a log), the punch's pull, the respawn weapon, both
// players' colours and the rainbow, and one count of the statistics.
void BM_MatchFrameWithModeQueries(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance* match, CInstance* yellow, CInstance* orange) {
        double log = ksl::make(match, match, obj::InsideLogArea);
        ksl::SetOf(log, kslVar_x, 200);
        ksl::SetOf(log, kslVar_y, 120);
        return [match, yellow, orange] {
            for (CInstance* fencer : {yellow, orange}) {
                benchmark::DoNotOptimize(ksl::playerInsideLog(fencer, fencer, ksl::Id(fencer)));
                benchmark::DoNotOptimize(ksl::playerOnTopOfLog(fencer, fencer, ksl::Id(fencer)));
            }
            ksl::tryToPunchTween(yellow, yellow);
            benchmark::DoNotOptimize(ksl::getSpawnWeapon(match, match));
            for (double colour : {1, 2, 10}) benchmark::DoNotOptimize(ksl::getPlayerColor(yellow, yellow, colour));
            ksl::database_add_event(match, match, 4);
        };
    });
}
BENCHMARK(BM_MatchFrameWithModeQueries)->Unit(benchmark::kMicrosecond);

// The frame with both fencers armed: their held swords step and are placed
// (yellow high, orange low, each tip bobbing), and one of each attack
// overlap test is asked besides.
void BM_MatchFrameWithSwordsAndOverlaps(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance* match, CInstance* yellow, CInstance* orange) {
        for (CInstance* fencer : {yellow, orange}) {
            double weapon = ksl::Real(fencer, kslVar_weapon);
            ksl::SetOf(weapon, kslVar_type, 2);
            ksl::SetOf(weapon, kslVar_visible, 1);
        }
        ksl::Set(yellow, kslVar_stance, 1);
        ksl::Set(orange, kslVar_stance, 2);
        // A thrown sword that never moves nor ends, and a sword lying on the
        // floor.
        double thrown = ksl::make(match, match, obj::FlyingWeapon);
        ksl::SetOf(thrown, kslVar_timer, 1e9);
        double container = ksl::Call(kslFunc_instance_create, match, match, 100, 149, obj::PickupContainer).Real();
        for (double sword : {thrown, container}) ksl::SetOf(sword, kslVar_sprite_index, spr::sSword);
        for (const CompiledNameCell* var : {&kslVar_bottomLineX1, &kslVar_bottomLineX2, &kslVar_bottomLineY}) {
            ksl::SetOf(thrown, *var, 0);
        }
        return [match, yellow, orange, thrown, container] {
            const double sword = ksl::Real(yellow, kslVar_weapon), flesh = ksl::Real(orange, kslVar_flesh);
            const double id = ksl::Id(yellow), mask = ksl::Real(yellow, kslVar_flesh);
            benchmark::DoNotOptimize(ksl::check_HeldWeapon_overlap(match, match, sword, flesh));
            benchmark::DoNotOptimize(ksl::check_FlyingWeapon_overlap(match, match, thrown, flesh));
            benchmark::DoNotOptimize(ksl::check_PickupContainer_overlap(match, match, container, flesh));
            benchmark::DoNotOptimize(ksl::check_punch_overlap(match, match, id, flesh));
            benchmark::DoNotOptimize(ksl::check_kick_overlap(match, match, id, flesh));
            benchmark::DoNotOptimize(ksl::check_sweep_overlap(match, match, id, flesh));
            benchmark::DoNotOptimize(ksl::check_divekick_overlap(match, match, mask, flesh));
            benchmark::DoNotOptimize(ksl::checkGroundPoundOverlap(match, match, mask, flesh));
        };
    });
}
BENCHMARK(BM_MatchFrameWithSwordsAndOverlaps)->Unit(benchmark::kMicrosecond);

// The frame with swords loose and crossed: a thrown sword in flight, one
// falling, one lying on the floor, and the two held blades crossed (so a
// clash every frame, the fencers set back in place after it).
void BM_MatchFrameWithLooseSwords(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance* match, CInstance* yellow, CInstance* orange) {
        for (CInstance* fencer : {yellow, orange}) {
            double weapon = ksl::Real(fencer, kslVar_weapon);
            ksl::SetOf(weapon, kslVar_type, 2);
            ksl::SetOf(weapon, kslVar_visible, 1);
        }
        ksl::Call(kslFunc_instance_create, match, match, 100, 149, obj::PickupContainer);
        return [match, yellow, orange] {
            ksl::Set(yellow, kslVar_x, 150);
            ksl::Set(orange, kslVar_x, 180);
            if (!FirstOf(obj::YellowFlyingWeapon)) {
                double sword = ksl::Call(kslFunc_instance_create, match, match, 40, 60, obj::YellowFlyingWeapon).Real();
                ksl::SetOf(sword, kslVar_hspd, 0.5);
            }
            CInstance* falling = FirstOf(obj::DroppedWeapon);
            if (!falling) {
                falling = Instance_FindById(
                    ksl::Call(kslFunc_instance_create, match, match, 300, 20, obj::DroppedWeapon).Int());
            }
            ksl::Set(falling, kslVar_y, 20);
            ksl::Set(falling, kslVar_vspd, 2);
        };
    });
}
BENCHMARK(BM_MatchFrameWithLooseSwords)->Unit(benchmark::kMicrosecond);

// Online every frame writes the synchronised state of the match and hashes
// it: both fencers armed, a thrown sword, a dropped sword, a pick-up and
// four doors about them. Writing and hashing it takes at most 20 us; the
// match frame with it stays within 100 us.
void SynchronisedStateScenery(CInstance* match, CInstance* yellow, CInstance* orange) {
    for (CInstance* fencer : {yellow, orange}) ksl::SetOf(ksl::Real(fencer, kslVar_weapon), kslVar_visible, 1);
    ksl::Call(kslFunc_instance_create, match, match, 40, 60, obj::YellowFlyingWeapon);
    ksl::Call(kslFunc_instance_create, match, match, 300, 149, obj::DroppedWeapon);
    ksl::Call(kslFunc_instance_create, match, match, 100, 149, obj::PickupContainer);
    for (double x : {20, 60, 340, 380}) ksl::Call(kslFunc_instance_create, match, match, x, 118, obj::Doorway);
}

double HashState(CInstance* match, double buffer) {
    ksl::Call(kslFunc_buffer_seek, match, match, buffer, 0, 0);  // from the start
    ksl::zq_handle_sync(match, match, buffer, true);
    return double(ksl::zq_crc32(match, match, buffer, 0, ksl::Call(kslFunc_buffer_tell, match, match, buffer).Real() - 4));
}

void BM_SynchronisedStateWriteAndHash(benchmark::State& state) {
    sim::SimOptions options;
    options.gameFolder = BinaryDir() + "/bin";
    options.beforeFirstStep = [&] {
        CInstance* match = FirstOf(obj::Match);
        SynchronisedStateScenery(match, FirstOf(obj::YellowPlayer), FirstOf(obj::OrangePlayer));
        const double buffer = ksl::Call(kslFunc_buffer_create, match, match, 1024, buffer_grow, 1).Real();
        for (auto _ : state) benchmark::DoNotOptimize(HashState(match, buffer));
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(TwoFencers(1), options, &error) != 0) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_SynchronisedStateWriteAndHash)->Unit(benchmark::kMicrosecond);

void BM_MatchFrameWithSynchronisedState(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance* match, CInstance* yellow, CInstance* orange) {
        SynchronisedStateScenery(match, yellow, orange);
        const double buffer = ksl::Call(kslFunc_buffer_create, match, match, 1024, buffer_grow, 1).Real();
        return [match, buffer] { benchmark::DoNotOptimize(HashState(match, buffer)); };
    });
}
BENCHMARK(BM_MatchFrameWithSynchronisedState)->Unit(benchmark::kMicrosecond);

// The older networked mode (System.flow 790474, this side hosting): each
// frame sends its local input ahead and takes the remote player's, which
// arrives in time, and every 30th frame takes a snapshot, writes its byte
// form and keeps its SHA-1.
void BM_MatchFrameInTheLegacyNetworkedMode(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance* match, CInstance*, CInstance*) {
        static const double kIdle[6] = {};
        return [match] { StoreButtons(match, 1, kIdle); };
    }, TwoFencers(1, "{\"flow\": 790474, \"server\": 1}"));
}
BENCHMARK(BM_MatchFrameInTheLegacyNetworkedMode)->Unit(benchmark::kMicrosecond);

// The chat line's share of the zq object's tick, as it runs every step for
// a side with a player slot of its own: the chat key read through its
// input node, the line closed.
void BM_ZqChatLineClosed(benchmark::State& state) {
    sim::SimOptions options;
    options.beforeFirstStep = [&] {
        CInstance* zq = FirstOf(obj::zq);
        ksl::zq_player_set_count(zq, zq, 1);
        ksl::Value player = ksl::zq_player_create(zq, zq);
        ksl::zq_wset(player, ksl::kPlayerUid, ksl::GlobalReal(kslVar_g_zq_local_uid));
        ksl::Call(kslFunc_ds_list_set, zq, zq, ksl::Global(kslVar_g_zq_player_list), 0, player);
        for (auto _ : state) ksl::ZqChatLine(zq, zq);
        if (!ksl::IsGlobal(kslVar_g_zq_keyboard_is_enabled)) state.SkipWithError("the line opened");
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(TwoFencers(1), options, &error) != 0) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ZqChatLineClosed)->Unit(benchmark::kMicrosecond);

// The swords dropped and lying on the floor and the blood swept away, so
// that a frame's work does not grow with the run.
void SweepLoose(CInstance* match) {
    for (int32_t loose : {obj::DroppedWeapon, obj::PickupContainer, obj::o_blood}) ksl::killEvery(match, match, loose);
}

// The fight of the two fencers in rPlayground, as the frames that this file
// times can keep it: a death's end and the room change come with whole
// engine steps, which these frames do not run.
struct Fight {
    CInstance* match;
    std::array<CInstance*, 2> fencers;

    // Both stand on the floor, neither is dying and nobody holds the right
    // of way (the leader runs for the room's edge, where each frame would
    // ask afresh for the room change, with a new screen transition).
    bool GoesOn() const {
        if (ksl::Real(match, kslVar_leadingPlayerIndex) != 0) return false;
        for (CInstance* fencer : fencers) {
            const double id = ksl::Id(fencer), state = ksl::Real(fencer, kslVar_state);
            if (ksl::AlreadyStabbedOrCollapsing(match, match, id)) return false;
            for (double end : {ksl::st::evaporate, ksl::st::fallingDead, ksl::st::killWithNoCorpse}) {
                if (state == end) return false;
            }
            if (fencer->x < 24 || fencer->x > 376 || fencer->y > 150) return false;
        }
        return true;
    }

    // The swords and blood swept away and both fencers made afresh in their
    // first places, as TwoFencers makes them.
    void Restart() {
        SweepLoose(match);
        const int32_t objects[2] = {obj::YellowPlayer, obj::OrangePlayer};
        for (int i = 0; i < 2; ++i) {
            ksl::Call(kslFunc_instance_destroy, fencers[i], fencers[i]);
            const double made =
                ksl::Call(kslFunc_instance_create, match, match, 150 + 100 * i, 150, objects[i]).Real();
            fencers[i] = Instance_FindById(ksl::Int(made));
            ksl::Set(fencers[i], kslVar_state, ksl::st::fencing);
        }
        ksl::Set(match, kslVar_leadingPlayerIndex, 0);
        Room_RemoveDestroyed(RunningRoom);
    }
};

// The frame with a brain for each player ticking inside it, and the
// Match's step and its time text on the GUI surface besides (after the
// face-off, with the time limit running): the brains fight with their
// actions. A few frames run untimed first: the run's first draw of the
// time decodes its font's texture page. When a fight is over (a fencer
// dies, leaves the floor or takes the right of way) it starts again,
// untimed.
void BM_MatchFrameWithBrains(benchmark::State& state) {
    TwoFencerFrames(state, [&state](CInstance* match, CInstance* yellow, CInstance* orange) {
        for (double player : {1, 2}) ksl::createBrainForPlayer(match, match, player);
        ksl::SetOf(obj::System, kslVar_gui, ksl::surface_create_and_clear(320, 200));
        ksl::Set(match, kslVar_faceoff, 0);
        ksl::Set(match, kslVar_useCountDownTimer, 1);
        ksl::Set(match, kslVar_countDownTimer, 1e9);
        Fight fight{match, {yellow, orange}};
        auto matchStep = [match] {
            ksl_Object_Match_Step_0(match, match);
            ksl_Object_Match_Draw_0(match, match);
        };
        for (int warm = 0; warm < 10; ++warm) {
            ksl::updateMatchFrame(match, match);
            matchStep();
            if (!fight.GoesOn()) fight.Restart();
        }
        return [&state, matchStep, fight]() mutable {
            matchStep();
            if (fight.GoesOn()) return;
            state.PauseTiming();
            fight.Restart();
            state.ResumeTiming();
        };
    });
}
BENCHMARK(BM_MatchFrameWithBrains)->Unit(benchmark::kMicrosecond);

// One brain's tick (its user event 0) again and again, on the positions of
// the idle demonstration's start (tests/fixtures/sim/cvc-strategy.json) once
// the fencers stand: the view of the two fencers, the strategic step, the
// personality's check and the action machine. The goal is 20 us a tick.
void BM_BrainTick(benchmark::State& state) {
    constexpr int kStanding = 60;  // the fencers have warped in and stand
    sim::Scenario scenario = sim::Scenario_Load(FixturesDir() + "/sim/cvc-strategy.json");
    scenario.frames = kStanding + 1;
    scenario.expect.clear();
    scenario.input.clear();
    sim::SimOptions options;
    options.gameFolder = BinaryDir() + "/bin";
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != kStanding) return;
        CInstance* brain = FirstOf(obj::Brain);
        for (auto _ : state) ksl_Object_Brain_Other_10(brain, brain);
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(scenario, options, &error) != 0) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_BrainTick)->Unit(benchmark::kMicrosecond);

// The brains' ticks of the castle row, timed apart (main thread's processor
// time) by putting this in place of the game's own tick.
double g_brainSeconds = 0;
void TimedBrainTick(CInstance* self, CInstance* other) {
    const double start = ThreadSeconds();
    ksl_Object_Brain_Other_10(self, other);
    g_brainSeconds += ThreadSeconds() - start;
}

// The castle row of the computer players (tests/fixtures/sim/cvc-castle.json)
// whole on the null device, as whole engine steps: the time of a step, the
// brains' share of it ("brains", a fraction) and, per action, the share of
// brain ticks that ended with it as the brain's action ("ac..."), so that
// actions the stage never gives a chance show up as 0.
void BM_CastleRow(benchmark::State& state) {
    const sim::Scenario row = sim::Scenario_Load(FixturesDir() + "/sim/cvc-castle.json");
    std::map<double, double> ticks;  // brain ticks by the action they ended with
    double steps = 0, brainTicks = 0, seconds = 0, brainSeconds = 0;
    for (auto _ : state) {
        double first = 0;
        g_brainSeconds = 0;
        sim::SimOptions options;
        options.hash = false;
        options.replace = {{"ksl_Object_Brain_Other_10", reinterpret_cast<void (*)()>(&TimedBrainTick)}};
        options.afterStep = [&](const sim::SimStep& s) {
            if (s.step == 0) {
                first = ThreadSeconds();
                g_brainSeconds = 0;
                return;
            }
            for (CInstance* i = RunningRoom->instances.head; i; i = i->next) {
                if (i->object_index != obj::Brain) continue;
                ++ticks[ksl::Real(i, kslVar_action)];
                ++brainTicks;
            }
        };
        std::string error;
        if (sim::Sim_Run(row, options, &error) != 0) state.SkipWithError(error.c_str());
        const double spent = ThreadSeconds() - first;
        state.SetIterationTime(spent);
        seconds += spent;
        brainSeconds += g_brainSeconds;
        steps += row.frames - 1;
    }
    state.counters["brains"] = seconds > 0 ? brainSeconds / seconds : 0;
    state.counters["us/step"] = steps > 0 ? seconds / steps * 1e6 : 0;
    // Every action by its name, as the brains' debug display shows it (the
    // nameless action 3 by its number); ticks without an action as "none".
    std::vector<double> actions = {ksl::ai::acNone, ksl::ai::acJumpBackToSafety};
    for (double action = ksl::ai::acApproachEdge; action <= ksl::ai::acWaitUntilOnGround; ++action) actions.push_back(action);
    for (double action : actions) {
        const char* name = ksl::aiActionName(action);
        const std::string counter = action == ksl::ai::acNone ? "none" : name ? name : "ac" + std::to_string(int(action));
        state.counters[counter] = brainTicks > 0 ? ticks[action] / brainTicks : 0;
    }
}
BENCHMARK(BM_CastleRow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The frame in the test family's centre with yellow leading: the right of
// way holds both fencers, the camera follows their midpoint, and 20 pieces
// of parallax scenery move with the view. The fencers step 16 pixels back
// and forth each frame, so the view moves 8 and the scenery with it.
void BM_MatchFrameWithTheRightOfWay(benchmark::State& state) {
    std::string level =
        "{\"game\": \"gorvath-test.kdat\", \"room\": \"rTestCenter\", \"frames\": 1, \"instances\": ["
        "{\"object\": \"Match\", \"variables\": {\"leadingPlayerIndex\": 1}},"
        "{\"object\": \"YellowPlayer\", \"x\": 900, \"y\": 168, \"variables\": {\"state\": 29}},"
        "{\"object\": \"OrangePlayer\", \"x\": 1000, \"y\": 168, \"variables\": {\"state\": 29}}";
    for (int i = 0; i < 20; ++i) {
        level += ",{\"object\": \"ParallaxObject\", \"x\": " + std::to_string(700 + 30 * i) +
                 ", \"y\": 60, \"variables\": {\"depth\": " + std::to_string(-200 + 20 * i) + "}}";
    }
    level += "]}";
    TwoFencerFrames(
        state,
        [](CInstance*, CInstance* yellow, CInstance* orange) {
            return [=, shift = 16.0]() mutable {
                for (CInstance* fencer : {yellow, orange}) ksl::Add(fencer, kslVar_x, shift);
                shift = -shift;
            };
        },
        sim::Scenario_Parse("bench", level));
}
BENCHMARK(BM_MatchFrameWithTheRightOfWay)->Unit(benchmark::kMicrosecond);

// One call of each of the modes' scripts that run every match frame, with
// no frame around it; each stays under 1 us.
void BM_ModeScript(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    sim::SimOptions options;
    options.beforeFirstStep = [&] {
        CInstance* match = FirstOf(obj::Match);
        CInstance* yellow = FirstOf(obj::YellowPlayer);
        for (auto _ : state) {
            switch (which) {
            case 0: benchmark::DoNotOptimize(ksl::getPlayerColor(yellow, yellow, 1)); break;
            case 1: benchmark::DoNotOptimize(ksl::getPlayerColor(yellow, yellow, 2)); break;
            case 2: benchmark::DoNotOptimize(ksl::getPlayerColor(yellow, yellow, 10)); break;
            case 3: ksl::database_add_event(match, match, 4); break;
            case 4: benchmark::DoNotOptimize(ksl::playerInsideLog(yellow, yellow, ksl::Id(yellow))); break;
            case 5: ksl::tryToPunchTween(yellow, yellow); break;
            default: benchmark::DoNotOptimize(ksl::getSpawnWeapon(match, match)); break;
            }
        }
    };
    std::string error;
    if (sim::Sim_Run(TwoFencers(1), options, &error) != 0) state.SkipWithError(error.c_str());
}
// 0 and 1 the players' colours, 2 the rainbow, 3 a count of the statistics,
// 4 a log query, 5 the punch's pull, 6 the respawn weapon.
BENCHMARK(BM_ModeScript)->ArgName("script")->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The same frame with the two fencers on a level (the blocks of
// playground-bodies.json: a floor, a slope, platforms, a moving platform
// and a conveyor), their physics step run by their own step: yellow runs
// right over the floor, the slope and the platforms with right held, and
// orange falls onto the moving platform and rides it. Both are put back
// (untimed) before they leave: yellow to the floor's start once past the
// conveyor, orange to the top every 120 frames; every timed frame has both.
void BM_MatchFrameOnALevel(benchmark::State& state) {
    sim::Scenario level = sim::Scenario_Load(FixturesDir() + "/sim/playground-bodies.json");
    level.frames = 1;
    level.expect.clear();
    for (sim::SimInstance& instance : level.instances) {
        const bool yellow = instance.object == "YellowPlayer";
        if (!yellow && instance.object != "OrangePlayer") continue;
        instance.x = yellow ? 20 : 230;
        instance.y = yellow ? 184 : 20;
        instance.variables.clear();
    }
    TwoFencerFrames(
        state,
        [&state](CInstance* match, CInstance* yellow, CInstance* orange) {
            static const double kRight[6] = {0, 1, 0, 0, 0, 0}, kNone[6] = {};
            return [&state, match, yellow, orange, frame = 0]() mutable {
                if (!FirstOf(obj::YellowPlayer) || !FirstOf(obj::OrangePlayer)) {
                    state.SkipWithError("a fencer left the level");
                    return;
                }
                const bool yellowPast = ksl::Real(yellow, kslVar_x) > 290, orangeBack = ++frame % 120 == 0;
                if (yellowPast || orangeBack) {
                    state.PauseTiming();
                    CInstance* fencer = yellowPast ? yellow : orange;
                    for (const CompiledNameCell* var : {&kslVar_hspd, &kslVar_vspd}) ksl::Set(fencer, *var, 0);
                    ksl::Set(fencer, kslVar_x, yellowPast ? 20 : 230);
                    ksl::Set(fencer, kslVar_y, yellowPast ? 184 : 20);
                    state.ResumeTiming();
                }
                StoreButtons(match, 0, kRight);
                StoreButtons(match, 1, kNone);
            };
        },
        level);
}
BENCHMARK(BM_MatchFrameOnALevel)->Unit(benchmark::kMicrosecond);

// The frame in the stage room with the most blocks (the second castle's
// rampart, 17 blocks and its slopes), the fencers on its high walk.
void BM_MatchFrameInTheBusiestStageRoom(benchmark::State& state) {
    TwoFencerFrames(
        state, [](CInstance*, CInstance*, CInstance*) { return [] {}; },
        sim::Scenario_Parse("bench",
                            "{\"room\": \"rCaslteBRightA\", \"frames\": 1, \"instances\": [{\"object\": \"Match\"},"
                            "{\"object\": \"YellowPlayer\", \"x\": 900, \"y\": 112, \"variables\": {\"state\": 29}},"
                            "{\"object\": \"OrangePlayer\", \"x\": 1000, \"y\": 112, \"variables\": {\"state\": 29}}]}"));
}
BENCHMARK(BM_MatchFrameInTheBusiestStageRoom)->Unit(benchmark::kMicrosecond);

// The match music's end step on the mines, seven layers, in the centre
// room beside the two fencers (sound off). Goal: 20 us.
void BM_LayeredMusicStep(benchmark::State& state) {
    sim::SimOptions options;
    options.beforeFirstStep = [&] {
        ksl::SetGlobal(kslVar_roomCode, 1);
        CInstance* system = FirstOf(obj::System);
        CInstance* music = Instance_FindById(ksl::Int(ksl::make(system, system, obj::LayeredMusic)));
        for (auto _ : state) ksl_Object_LayeredMusic_Step_2(music, music);
        state.SetItemsProcessed(state.iterations());
        const ksl::Value layers = ksl::Get(music, kslVar_layers);
        state.counters["layers"] = ksl::Call(kslFunc_ds_list_size, music, music, layers).Real();
    };
    std::string error;
    if (sim::Sim_Run(TwoFencers(1, "{\"flow\": 4, \"level\": 21}"), options, &error) != 0) {
        state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_LayeredMusicStep)->Unit(benchmark::kMicrosecond);

// The two fencers' own steps at work: yellow runs along a floor, orange
// falls beside its end. Each is put back before it leaves: yellow to the
// floor's start, orange to the top, so the frame stays the same.
void BM_MatchFrameWalkingAndFalling(benchmark::State& state) {
    const char* const level =
        "{\"room\": \"rPlayground\", \"frames\": 1, \"instances\": ["
        "{\"object\": \"Block\", \"x\": 0, \"y\": 150, \"variables\": {\"image_xscale\": 4}},"
        "{\"object\": \"YellowPlayer\", \"x\": 50, \"y\": 150, \"variables\": {\"state\": 52, \"hspd\": 2}},"
        "{\"object\": \"OrangePlayer\", \"x\": 320, \"y\": 20, \"variables\": {\"state\": 27}}]}";
    TwoFencerFrames(
        state,
        [](CInstance*, CInstance* yellow, CInstance* orange) {
            return [=] {
                if (ksl::Real(yellow, kslVar_x) > 200) {
                    ksl::Set(yellow, kslVar_x, 50);
                    ksl::Set(yellow, kslVar_hspd, 2);
                }
                if (ksl::Real(orange, kslVar_y) > 180) {
                    ksl::Set(orange, kslVar_y, 20);
                    ksl::Set(orange, kslVar_vspd, 0);
                }
            };
        },
        sim::Scenario_Parse("bench", level));
}
BENCHMARK(BM_MatchFrameWalkingAndFalling)->Unit(benchmark::kMicrosecond);

// The frame with both fencers armed and requesting a new state every
// frame, every value from 0 to 95 in turn, so that every entry effect and
// every friction recipe runs (a ledge and the match statistics in the
// room). Goal: at most 100 us per match frame. Once a round of values the
// fencers are put back on the floor and their dropped swords, the swords
// lying on the floor and the blood are swept away, untimed, so that the
// frame's work does not grow with the run.
void BM_MatchFrameEveryState(benchmark::State& state) {
    TwoFencerFrames(state, [&state](CInstance* match, CInstance* yellow, CInstance* orange) {
        ksl::make(match, match, obj::MatchStats);
        double ledge = ksl::make(match, match, obj::Ledge);
        ksl::SetOf(ledge, kslVar_x, 200);
        ksl::SetOf(ledge, kslVar_y, 100);
        return [&state, match, fencers = std::array{yellow, orange}, value = 0]() mutable {
            constexpr int kValues = 96;
            value = (value + 1) % kValues;
            if (value == 0) {
                state.PauseTiming();
                SweepLoose(match);
                for (int i = 0; i < 2; ++i) {
                    for (const CompiledNameCell* var : {&kslVar_hspd, &kslVar_vspd}) ksl::Set(fencers[i], *var, 0);
                    ksl::Set(fencers[i], kslVar_x, 150 + 100 * i);
                    ksl::Set(fencers[i], kslVar_y, 150);
                }
                state.ResumeTiming();
            }
            for (CInstance* fencer : fencers) {
                ksl::Set(fencer, kslVar_nextState, value);
                ksl::SetOf(ksl::Real(fencer, kslVar_weapon), kslVar_type, 2);
            }
        };
    });
}
BENCHMARK(BM_MatchFrameEveryState)->Unit(benchmark::kMicrosecond);

// The input work of an engine step: both players' managers poll keyboard
// and pad (their begin step), then the netplay library's update reads every
// button of both players through its input handler.
void BM_InputStep(benchmark::State& state) {
    sim::SimOptions options;
    options.beforeFirstStep = [&] {
        CInstance* managers[] = {FirstOf(obj::InputForPlayer1), FirstOf(obj::InputForPlayer2)};
        CInstance* zq = FirstOf(obj::zq);
        for (auto _ : state) {
            for (CInstance* m : managers) ksl_Object_InputManager_Step_1(m, m);
            ksl::zq_input_update(zq, zq);
        }
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(TwoFencers(1), options, &error) != 0) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_InputStep)->Unit(benchmark::kMicrosecond);

// The frame with yellow bleeding three drops (while fewer than 76 fly) and
// raising dust at both feet, as a hit fencer does.
void BM_MatchFrameWithBleedingAndDust(benchmark::State& state) {
    TwoFencerFrames(state, [](CInstance*, CInstance* yellow, CInstance*) {
        return [yellow] {
            for (int i = 0; i < 3; ++i) ksl::bleed_at_pos_color(yellow, yellow, 150, 118, 255);
            ksl::makeDustAt(yellow, yellow, 146, 150);
            ksl::makeDustAt(yellow, yellow, 154, 150);
        };
    });
}
BENCHMARK(BM_MatchFrameWithBleedingAndDust)->Unit(benchmark::kMicrosecond);

// The duel of tests/fixtures/sim/fencers-duel.json, frame by frame: each
// frame's buttons of both players stored in the match's input map before
// it runs (in place of the poll, which keeps stored frames), so both
// fencers stand, step, run, jump, dive-kick, skid, crawl and crouch-jump
// through the scenario's steps; then both are put back where the duel
// starts (untimed) and it plays again. Goal: at most 100 us per match frame.
void BM_MatchFrameDuel(benchmark::State& state) {
    sim::Scenario duel = sim::Scenario_Load(FixturesDir() + "/sim/fencers-duel.json");
    const int steps = duel.frames;
    std::vector<sim::SimInput> input = duel.input;
    duel.frames = 1;
    duel.expect.clear();
    TwoFencerFrames(
        state,
        [&state, steps, input](CInstance* match, CInstance* yellow, CInstance* orange) {
            return [&state, steps, input, match, fencers = std::array{yellow, orange},
                    start = std::array{ksl::Real(yellow, kslVar_x), ksl::Real(orange, kslVar_x)}, step = 0,
                    entry = size_t{0}]() mutable {
                if (++step == steps) {
                    state.PauseTiming();
                    step = 0;
                    entry = 0;
                    for (int i = 0; i < 2; ++i) {
                        for (const CompiledNameCell* var : {&kslVar_hspd, &kslVar_vspd}) ksl::Set(fencers[i], *var, 0);
                        ksl::Set(fencers[i], kslVar_x, start[i]);
                        ksl::Set(fencers[i], kslVar_y, 150);
                        ksl::Set(fencers[i], kslVar_stance, 3);
                        ksl::Set(fencers[i], kslVar_nextState, 29);
                    }
                    state.ResumeTiming();
                }
                // Buttons given at step s are the input of the frame of step s + 1.
                while (entry + 1 < input.size() && input[entry + 1].step < step) ++entry;
                const bool given = !input.empty() && input[entry].step < step;
                static const double kNone[6] = {};
                for (int player = 0; player < 2; ++player) {
                    StoreButtons(match, player, given ? input[entry].buttons[player] : kNone);
                }
            };
        },
        duel);
}
BENCHMARK(BM_MatchFrameDuel)->Unit(benchmark::kMicrosecond);

// One fencer wedged in the splits between two walls 30 apart with jump
// held, the other sliding along the floor with down and forward held; the
// slider is put back at its start (untimed) once the slide turns into a
// crawl or reaches the room's far side. Goal: at most 100 us per match
// frame.
void BM_MatchFrameSplitsAndSlide(benchmark::State& state) {
    const char* const level =
        "{\"room\": \"rPlayground\", \"frames\": 1, \"instances\": ["
        "{\"object\": \"Block\", \"x\": 0, \"y\": 150, \"variables\": {\"image_xscale\": 6.25}},"
        "{\"object\": \"Block\", \"x\": 0, \"y\": 40, \"variables\": {\"image_xscale\": 0.546875, \"image_yscale\": 1.25}},"
        "{\"object\": \"Block\", \"x\": 65, \"y\": 40, \"variables\": {\"image_xscale\": 0.546875, \"image_yscale\": 1.25}},"
        "{\"object\": \"YellowPlayer\", \"x\": 50, \"y\": 100, \"variables\": {\"state\": 90}},"
        "{\"object\": \"OrangePlayer\", \"x\": 150, \"y\": 150, \"variables\": {\"state\": 58, \"hspd\": 3}}]}";
    TwoFencerFrames(
        state,
        [&state](CInstance* match, CInstance*, CInstance* orange) {
            static const double kJump[6] = {0, 0, 0, 0, 1, 0}, kRightAndDown[6] = {0, 1, 0, 1, 0, 0};
            return [&state, match, orange] {
                if (ksl::Real(orange, kslVar_state) != 58 || ksl::Real(orange, kslVar_x) > 350) {
                    state.PauseTiming();
                    ksl::Set(orange, kslVar_x, 150);
                    ksl::Set(orange, kslVar_hspd, 3);
                    ksl::Set(orange, kslVar_state, 58);
                    ksl::Set(orange, kslVar_nextState, -1);
                    state.ResumeTiming();
                }
                StoreButtons(match, 0, kJump);
                StoreButtons(match, 1, kRightAndDown);
            };
        },
        sim::Scenario_Parse("bench", level));
}
BENCHMARK(BM_MatchFrameSplitsAndSlide)->Unit(benchmark::kMicrosecond);

// Whole engine steps: the System's frame driver, the match frame, the other
// events and the drawing on the null device, timed (main thread's processor
// time) from the first step to the last; with the argument 1, a screen
// transition is alive in every step (a new one as each ends); with 2, both
// players have brains, which tick in every match frame.
void BM_EngineStep(benchmark::State& state) {
    constexpr int kSteps = 3000;
    const bool transition = state.range(0) == 1;
    const bool brains = state.range(0) == 2;
    for (auto _ : state) {
        double first = 0, last = 0;
        sim::SimOptions options;
        options.hash = false;
        options.beforeFirstStep = [&] {
            CInstance* system = FirstOf(obj::System);
            if (brains) {
                for (double player : {1, 2}) ksl::createBrainForPlayer(system, system, player);
            }
        };
        options.afterStep = [&](const sim::SimStep& s) {
            if (s.step == 0) first = ThreadSeconds();
            if (s.step == kSteps - 1) last = ThreadSeconds();
            if (transition && !FirstOf(obj::StripTransition)) {
                CInstance* system = FirstOf(obj::System);
                ksl::make(system, system, obj::StripTransition);
            }
        };
        std::string error;
        if (sim::Sim_Run(TwoFencers(kSteps), options, &error) != 0) state.SkipWithError(error.c_str());
        state.SetIterationTime(last - first);
    }
    state.SetItemsProcessed(state.iterations() * (kSteps - 1));
}
BENCHMARK(BM_EngineStep)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Times whole engine steps of a stage scenario after its first, as
// BM_EngineStep does; `each` runs after every step.
template <class Each>
void TimeStageSteps(benchmark::State& state, const char* stage, int steps, Each each) {
    char text[1024];
    std::snprintf(text, sizeof text, stage, steps);
    const sim::Scenario scenario = sim::Scenario_Parse("bench", text);
    for (auto _ : state) {
        double first = 0, last = 0;
        sim::SimOptions options;
        options.hash = false;
        options.afterStep = [&](const sim::SimStep& s) {
            if (s.step == 0) first = ThreadSeconds();
            if (s.step == steps - 1) last = ThreadSeconds();
            each();
        };
        std::string error;
        if (sim::Sim_Run(scenario, options, &error) != 0) state.SkipWithError(error.c_str());
        state.SetIterationTime(last - first);
    }
    state.SetItemsProcessed(state.iterations() * (steps - 1));
}

// Whole engine steps in rCastleLeftB (960 x 200) with two fencers, the
// grain and the outlines, 76 blood drops falling through a blood surface
// (topped up after every step) and a flame and a dust grain made every
// step, on the null device; timed as BM_EngineStep.
void BM_EngineStepWithEffects(benchmark::State& state) {
    constexpr int kSteps = 1000;
    const char* const stage =
        "{\"room\": \"rCastleLeftB\", \"frames\": %d, \"instances\": ["
        "{\"object\": \"Match\", \"x\": 0, \"y\": 0},"
        "{\"object\": \"Block\", \"x\": 0, \"y\": 150, \"variables\": {\"image_xscale\": 15}},"
        "{\"object\": \"BloodSurface\", \"x\": 0, \"y\": 140, \"variables\": {\"image_xscale\": 30}},"
        "{\"object\": \"YellowPlayer\", \"x\": 420, \"y\": 150, \"variables\": {\"state\": 29}},"
        "{\"object\": \"OrangePlayer\", \"x\": 520, \"y\": 150, \"variables\": {\"state\": 29}}]}";
    double drops = 0;
    TimeStageSteps(state, stage, kSteps, [&] {
        CInstance* system = FirstOf(obj::System);
        for (int x = 330; ksl::bleed_at_pos_color(system, system, x, 60, 255) >= 0; x += 4) {
        }
        drops += ksl::Call(kslFunc_instance_number, system, system, obj::o_blood).Real();
        ksl::flameAt(system, system, 480, 80);
        ksl::makeDustAt(system, system, 480, 150);
    });
    state.counters["drops"] = drops / (kSteps * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineStepWithEffects)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The frame in the castle's great hall (rCastleCenter, its six swinging
// doors stepped by the match frame), each fencer on a raised end beside a
// door it holds open. Goal: at most 100 us per match frame.
void BM_MatchFrameInTheCastleHall(benchmark::State& state) {
    TwoFencerFrames(
        state, [](CInstance*, CInstance*, CInstance*) { return [] {}; },
        sim::Scenario_Parse("bench",
                            "{\"room\": \"rCastleCenter\", \"frames\": 1, \"instances\": [{\"object\": \"Match\"},"
                            "{\"object\": \"YellowPlayer\", \"x\": 222, \"y\": 128, \"variables\": {\"state\": 29}},"
                            "{\"object\": \"OrangePlayer\", \"x\": 1698, \"y\": 128, \"variables\": {\"state\": 29}}]}"));
}
BENCHMARK(BM_MatchFrameInTheCastleHall)->Unit(benchmark::kMicrosecond);

// The match frame in the challenge room as the mode runs it (flow
// 656686433): player 1 against the computer, whose brains tick inside the
// frame, then the ChallengeMode's own step; from step 60, when both
// fencers stand. Goal: at most 100 us per match frame.
void BM_MatchFrameInTheChallengeRoom(benchmark::State& state) {
    constexpr int kStanding = 60;
    const sim::Scenario scenario = sim::Scenario_Parse(
        "bench", "{\"room\": \"rChallengeMode\", \"frames\": " + std::to_string(kStanding + 1) +
                     ", \"system\": {\"flow\": 656686433}}");
    sim::SimOptions options;
    options.hash = false;
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != kStanding) return;
        CInstance* match = FirstOf(obj::Match);
        CInstance* challenge = FirstOf(obj::ChallengeMode);
        for (auto _ : state) {
            ksl::updateMatchFrame(match, match);
            Event_Perform(challenge, challenge, EVENT_STEP, 0);
        }
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(scenario, options, &error) != 0) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_MatchFrameInTheChallengeRoom)->Unit(benchmark::kMicrosecond);

// Whole engine steps in the trophy room with its 200 trophies and ten
// candles (made over the room at its start, as ten clicks would), timed
// as BM_EngineStep over the 300 steps after the last trophy has dropped,
// while the pile settles. Goal: at most 2 ms per step.
void BM_EngineStepInTheTrophyRoom(benchmark::State& state) {
    constexpr int kCandles = 10, kLastDrop = 1000, kSteps = 300;
    const sim::Scenario scenario = sim::Scenario_Parse(
        "bench", "{\"room\": \"rTrophyRoom\", \"frames\": " + std::to_string(kLastDrop + kSteps) + "}");
    double bodies = 0;
    for (auto _ : state) {
        double first = 0, last = 0;
        sim::SimOptions options;
        options.hash = false;
        options.afterStep = [&](const sim::SimStep& s) {
            if (s.step < kCandles) {
                CInstance* system = FirstOf(obj::System);
                ksl::Call(kslFunc_instance_create, system, system, 40 + 26 * s.step, 40, obj::Trophy_Torch);
            }
            if (s.step == kLastDrop) first = ThreadSeconds();
            if (s.step == kLastDrop + kSteps - 1) {
                last = ThreadSeconds();
                CInstance* system = FirstOf(obj::System);
                bodies = ksl::Call(kslFunc_instance_number, system, system, obj::TrophyParent).Real();
            }
        };
        std::string error;
        if (sim::Sim_Run(scenario, options, &error) != 0) state.SkipWithError(error.c_str());
        state.SetIterationTime(last - first);
    }
    state.SetItemsProcessed(state.iterations() * (kSteps - 1));
    state.counters["bodies"] = bodies;
}
BENCHMARK(BM_EngineStepInTheTrophyRoom)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Whole engine steps in rCastleLeftB as the room is: its burning sky (two
// 600 x 400 surfaces copied every step), its 21 loose rocks falling at
// their moments, its ambience and two fencers; timed as BM_EngineStep.
// Goal: at most 1 ms per step.
void BM_EngineStepUnderTheBurningSky(benchmark::State& state) {
    const char* const stage =
        "{\"room\": \"rCastleLeftB\", \"frames\": %d, \"instances\": [{\"object\": \"Match\"},"
        "{\"object\": \"YellowPlayer\", \"x\": 420, \"y\": 150, \"variables\": {\"state\": 29}},"
        "{\"object\": \"OrangePlayer\", \"x\": 520, \"y\": 150, \"variables\": {\"state\": 29}}]}";
    TimeStageSteps(state, stage, 1000, [] {});
}
BENCHMARK(BM_EngineStepUnderTheBurningSky)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A stab in progress, frame after frame: yellow in the middle of its lunge
// with orange stabbed standing 18 pixels ahead, in its twelfth frame or
// later, so every frame pushes orange along the blade and lets blood fly;
// both are put back after each frame (untimed) so the stab never ends.
// Goal: at most 100 us per match frame.
void BM_MatchFrameStabInProgress(benchmark::State& state) {
    TwoFencerFrames(state, [&state](CInstance*, CInstance* yellow, CInstance* orange) {
        auto hold = [yellow, orange] {
            ksl::Set(yellow, kslVar_x, 150);
            ksl::Set(yellow, kslVar_state, 48);
            ksl::Set(yellow, kslVar_frame, 5);
            ksl::Set(orange, kslVar_x, 168);
            ksl::Set(orange, kslVar_state, 65);
            ksl::Set(orange, kslVar_stateCounter, 20);
            ksl::Set(orange, kslVar_stabCounter, 0);
            for (CInstance* fencer : {yellow, orange}) {
                ksl::Set(fencer, kslVar_nextState, -1);
                ksl::Set(fencer, kslVar_hspd, 0);
            }
        };
        hold();
        return [&state, hold] {
            state.PauseTiming();
            hold();
            state.ResumeTiming();
        };
    });
}
BENCHMARK(BM_MatchFrameStabInProgress)->Unit(benchmark::kMicrosecond);

// Whole engine steps in the castle's left end (210 crowd members, the
// worm, the room's scenery) with a match and two fencers, the worm awake
// from the start. A fencer the head comes near is put back on the floor at
// the room's far side (x 60 or 800: right of 832 the floor rises to the
// entrance), so that the worm hunts and composes its face to the end.
void BM_EngineStepAtTheWorm(benchmark::State& state) {
    constexpr int kSteps = 1500;
    constexpr double kFloor = 352, kNear = 120, kLeftSide = 60, kRightSide = 800;
    const std::string text = "{\"room\": \"rCastleLeftEnd\", \"frames\": " + std::to_string(kSteps) +
                             ", \"instances\": [{\"object\": \"Match\"},"
                             " {\"object\": \"YellowPlayer\", \"x\": 640, \"y\": 352},"
                             " {\"object\": \"OrangePlayer\", \"x\": 760, \"y\": 352}]}";
    const sim::Scenario scenario = sim::Scenario_Parse("bench", text);
    for (auto _ : state) {
        double first = 0, last = 0;
        bool bothLeft = false;
        sim::SimOptions options;
        options.hash = false;
        options.beforeFirstStep = [] { ksl::SetOf(obj::GorvathZone, kslVar_active, 1); };
        options.afterStep = [&](const sim::SimStep& s) {
            if (s.step == 0) first = ThreadSeconds();
            if (s.step == kSteps - 1) {
                last = ThreadSeconds();
                bothLeft = FirstOf(obj::YellowPlayer) && FirstOf(obj::OrangePlayer);
            }
            const double headX = ksl::RealOf(obj::GorvathHead, kslVar_x), headY = ksl::RealOf(obj::GorvathHead, kslVar_y);
            for (int32_t fencer : {obj::YellowPlayer, obj::OrangePlayer}) {
                CInstance* man = FirstOf(fencer);
                if (!man || std::hypot(man->x - headX, man->y - headY) > kNear) continue;
                ksl::Set(man, kslVar_x, headX < 480 ? kRightSide : kLeftSide);
                ksl::Set(man, kslVar_y, kFloor);
                // Standing on the floor, not in it: the point above the
                // feet is free and the one below them solid.
                auto solid = [man](double y) {
                    return ksl::Call(kslFunc_collision_point, man, man, man->x, y, obj::Block, 0, 1).Real() !=
                           ksl::kNoone;
                };
                if (solid(kFloor - 1) || !solid(kFloor + 1)) state.SkipWithError("a fencer was put back inside the ground");
            }
        };
        std::string error;
        if (sim::Sim_Run(scenario, options, &error) != 0) state.SkipWithError(error.c_str());
        if (!bothLeft) state.SkipWithError("a fencer was eaten");
        state.SetIterationTime(last - first);
    }
    state.SetItemsProcessed(state.iterations() * (kSteps - 1));
}
BENCHMARK(BM_EngineStepAtTheWorm)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// An unarmed blow resolving, frame after frame: yellow without a sword in
// its punch, one image before the fist strikes, orange without a sword
// standing 14 pixels ahead, so every frame's punch lands in the face; both
// are put back after each frame (untimed). Goal: at most 100 us per match
// frame.
void BM_MatchFrameUnarmedBlow(benchmark::State& state) {
    TwoFencerFrames(state, [&state](CInstance*, CInstance* yellow, CInstance* orange) {
        for (CInstance* fencer : {yellow, orange}) ksl::SetOf(ksl::Real(fencer, kslVar_weapon), kslVar_type, 1);
        auto hold = [yellow, orange] {
            ksl::Set(yellow, kslVar_x, 150);
            ksl::Set(yellow, kslVar_state, 49);
            ksl::Set(yellow, kslVar_frame, 2);  // its step takes it to 3
            ksl::Set(orange, kslVar_x, 164);
            ksl::Set(orange, kslVar_state, 78);
            ksl::Set(orange, kslVar_frame, 0);  // upright: mid-bob the fist passes over the head
            for (CInstance* fencer : {yellow, orange}) {
                ksl::Set(fencer, kslVar_nextState, -1);
                ksl::Set(fencer, kslVar_hspd, 0);
                // The body stays where its fencer's step left it.
                ksl::SetOf(ksl::Real(fencer, kslVar_flesh), kslVar_x, ksl::Real(fencer, kslVar_x));
            }
        };
        hold();
        return [&state, hold, orange] {
            state.PauseTiming();
            if (ksl::Real(orange, kslVar_nextState) != 38) {
                state.SkipWithError("the punch did not land");
                return;
            }
            hold();
            state.ResumeTiming();
        };
    });
}
BENCHMARK(BM_MatchFrameUnarmedBlow)->Unit(benchmark::kMicrosecond);

// A family's centre room as the match plays it: a Match (with `match`, the
// Match's variables as JSON members) and the two fencers standing (state
// 29) on the floor at y, for `frames` steps ("%d" for TimeStageSteps).
// Whole steps give the Match `stepMatch`.
struct CentreRoom {
    const char* room;
    int level;
    double yellowX, orangeX, y;
    const char* stepMatch = "";

    std::string Text(const char* frames, const char* match) const {
        char text[768];
        std::snprintf(text, sizeof text,
                      "{\"room\": \"%s\", \"frames\": %s, \"system\": {\"level\": %d}, \"instances\": ["
                      "{\"object\": \"Match\", \"variables\": {%s}},"
                      "{\"object\": \"YellowPlayer\", \"x\": %g, \"y\": %g, \"variables\": {\"state\": 29}},"
                      "{\"object\": \"OrangePlayer\", \"x\": %g, \"y\": %g, \"variables\": {\"state\": 29}}]}",
                      room, frames, level, match, yellowX, y, orangeX, y);
        return text;
    }
};

// Goal: at most 100 us per match frame.
void MatchFramesIn(benchmark::State& state, const CentreRoom& room) {
    TwoFencerFrames(
        state, [](CInstance*, CInstance*, CInstance*) { return [] {}; },
        sim::Scenario_Parse("bench", room.Text("1", "")));
}

// Goal: at most 1 ms per whole engine step, on the null device.
void EngineStepsIn(benchmark::State& state, const CentreRoom& room) {
    TimeStageSteps(state, room.Text("%d", room.stepMatch).c_str(), 1000, [] {});
}

const CentreRoom kSky{"rSkyCenter", 22, 860, 1060, 128, "\"pCameraCenterX\": 960"};
const CentreRoom kWilds{"rWildsCenter", 23, 864, 1056, 160, "\"pCameraCenterX\": 960"};
const CentreRoom kMines{"rMinesCenter", 21, 200, 280, 560};

// The sky's centre room with its cloud row and its puffs (the room's 49
// and the 24 of its two defensive blocks, on at the start), the two
// fencers on the cloud bank either side of the cloud bridge, the clouds
// level set so that their feet test the clouds; in whole steps also the
// wind band's patches, the sun, the tint and the pulsing background.
void BM_MatchFrameInTheSkyCentre(benchmark::State& state) { MatchFramesIn(state, kSky); }
BENCHMARK(BM_MatchFrameInTheSkyCentre)->Unit(benchmark::kMicrosecond);
void BM_EngineStepInTheSky(benchmark::State& state) { EngineStepsIn(state, kSky); }
BENCHMARK(BM_EngineStepInTheSky)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The wilds' centre room: the two fencers on the river bank among the
// blades of its two grass areas (those near the view's centre step in the
// frame); in whole steps also the river's tiles, three waterfalls and
// their sounds, 45 leaf bunches, 17 mistletoe and the squirrel.
void BM_MatchFrameInTheWildsCentre(benchmark::State& state) { MatchFramesIn(state, kWilds); }
BENCHMARK(BM_MatchFrameInTheWildsCentre)->Unit(benchmark::kMicrosecond);
void BM_EngineStepInTheWilds(benchmark::State& state) { EngineStepsIn(state, kWilds); }
BENCHMARK(BM_EngineStepInTheWilds)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The mines' centre room with both crushers falling and resting on their
// belts, the two fencers on the floor; in whole steps also 13 mini worms
// and their tunnels, 5 smokers, the screws, the pump and the camera's
// glide.
void BM_MatchFrameInTheMinesCentre(benchmark::State& state) { MatchFramesIn(state, kMines); }
BENCHMARK(BM_MatchFrameInTheMinesCentre)->Unit(benchmark::kMicrosecond);
void BM_EngineStepInTheMines(benchmark::State& state) { EngineStepsIn(state, kMines); }
BENCHMARK(BM_EngineStepInTheMines)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The tutorial's room once its fencers stand on the first screen (60
// steps in): a match frame, where the orange fencer's brain thinks, and the
// Tutorial's end step, which runs the lesson's test, holds the camera and
// the fencers on the screen and keeps the clocks from running out.
// Goal: at most 100 us.
void BM_MatchFrameInTheTutorial(benchmark::State& state) {
    constexpr int kSettle = 60;
    sim::SimOptions options;
    options.gameFolder = BinaryDir() + "/bin";
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != kSettle) return;
        CInstance* match = FirstOf(obj::Match);
        CInstance* tutorial = FirstOf(obj::Tutorial);
        for (auto _ : state) {
            ksl::updateMatchFrame(match, match);
            ksl_Object_Tutorial_Step_2(tutorial, tutorial);
        }
        state.SetItemsProcessed(state.iterations());
    };
    const sim::Scenario scenario = sim::Scenario_Parse(
        "bench", "{\"room\": \"rTutorial\", \"frames\": " + std::to_string(kSettle + 2) +
                     ", \"system\": {\"flow\": 9836834}}");
    std::string error;
    if (sim::Sim_Run(scenario, options, &error) != 0) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_MatchFrameInTheTutorial)->Unit(benchmark::kMicrosecond);

}  // namespace
