// A hosted replay watched by a viewer in a second process of this test
// binary, on 127.0.0.1 with a port the system picks: the viewer receives
// the replay notice and the recorded states, announces its view, takes its
// viewed slot over, and the game goes on live between the two sides.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempSandbox.h"
#include "zq/core/EngineEventEntryPoints.h"
#include "zq/core/PlayerQueries.h"
#include "zq/inputs/ReplayFixtures.h"
#include "zq/inputs/ReplayTakeoverAndViewers.h"
#include "zq/inputs/Replays.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/PeerFixture.h"

namespace {

using namespace ksl;
using namespace zqreplay;
using zqtest::g_calls;
using zqtest::ScriptSwap;

constexpr const char* kPortVariable = "ZQ_REPLAY_VIEWER_PORT";
constexpr int kFrames = 400;

// The lobby's handlers, which the game would otherwise answer.
struct Quiet {
    Quiet() : calls(RECORDER("lobby")) {
        for (const CompiledNameCell* cell : Cells()) SetGlobal(*cell, calls.index);
    }
    ~Quiet() {
        for (const CompiledNameCell* cell : Cells()) SetGlobal(*cell, Value());
    }
    static std::vector<const CompiledNameCell*> Cells() {
        return {&kslVar_g_zq_lobby_on_arrival, &kslVar_g_zq_lobby_on_departure, &kslVar_g_zq_lobby_on_error,
                &kslVar_g_zq_lobby_on_message, &kslVar_g_zq_player_on_departure};
    }
    ScriptSwap calls;
};

// Both sides: one flow frame per engine step, no desync hashes. A hosted
// replay plays at 60 frames a second: uncapped, the host can play all its
// frames out before a viewer slowed by a loaded machine has seen the first
// ones, and the flow then ends without it.
void Pace(bool capped = false) {
    SetGlobal(kslVar_g_zq_frequency, 1);
    SetGlobal(kslVar_g_zq_framerate, 60);
    SetGlobal(kslVar_g_zq_framerate_cap, capped ? 1 : 0);
    SetGlobal(kslVar_g_zq_flow_detect_desyncs, 0);
}

// Runs the library's step until `done`, at most `ms`: whether it held.
template <class Done>
bool StepUntil(CInstance* self, const Done& done, int ms) {
    const int64_t end = zqtest::SteadyMs() + ms;
    while (!done()) {
        if (zqtest::SteadyMs() > end) return false;
        zq_event_update(self, self);
    }
    return true;
}

zqlink::Link* FirstLink(CInstance* self) {
    Value links = Global(kslVar_g_zq_link_list);
    if (Call(kslFunc_ds_list_size, self, self, links).Real() < 1) return nullptr;
    return zq_link_core(Call(kslFunc_ds_list_find_value, self, self, links, 0));
}

// The viewer's lines, "viewer <what> <rest>", by what.
std::vector<std::string> Lines(const std::string& out, const std::string& what) {
    std::vector<std::string> found;
    std::istringstream text(out);
    const std::string prefix = "viewer " + what + " ";
    for (std::string line; std::getline(text, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line.substr(prefix.size()));
    return found;
}

ScriptValue* ViewerFrame(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    NoteFrame(self, other, result, argc, args);
    std::printf("viewer frame %s\n", g_frames.back().c_str());
    return Return(result, 0);
}

ScriptValue* ViewerTakeover(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
    std::printf("viewer takeover %d %d %d\n", Int(GlobalReal(kslVar_g_zq_current_frame)),
                Int(zq_player_get_uid(self, self, 0)), Int(GlobalReal(kslVar_g_zq_local_uid)));
    return Return(result, 0);
}

// The viewer's side, run by the host's test in a process of its own.
TEST(ZqReplayViewers, ViewerSide) {
    const char* port = std::getenv(kPortVariable);
    if (!port) GTEST_SKIP() << "the viewer of AViewerWatchesTakesOverAndPlaysOn";
    gametest::InGame("", [&](CInstance* self) {
        Quiet quiet;
        DefineInputs(self);
        Pace();
        ScriptSwap onStart(RECORDER("start")), onFrame(ViewerFrame), onTakeover(ViewerTakeover);
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
        SetGlobal(kslVar_g_zq_replay_on_takeover, onTakeover.index);
        ASSERT_TRUE(zq_join(self, self, "127.0.0.1", std::atoi(port), ""));
        ASSERT_TRUE(StepUntil(self, [] { return IsGlobal(kslVar_g_zq_replay_is_playing); }, 20000));
        std::printf("viewer notice %d %d %d\n", Int(GlobalReal(kslVar_g_zq_replay_frames)),
                    Int(GlobalReal(kslVar_g_zq_replay_view_uid)), Int(GlobalReal(kslVar_g_zq_replay_fileDelay)));
        ASSERT_TRUE(StepUntil(self, [] { return IsGlobal(kslVar_g_zq_flow_is_active); }, 20000));
        EXPECT_TRUE(zq_replay_set_view(self, self, 0));
        std::printf("viewer view %d\n", zq_player_count_viewed(self, self) == 1 ? 1 : 0);
        ASSERT_TRUE(StepUntil(self, [] { return !IsGlobal(kslVar_g_zq_flow_is_active); }, 60000));
        std::printf("viewer end %d\n", Int(GlobalReal(kslVar_g_zq_current_frame)));
        std::fflush(stdout);
        zq_reset(self, self);
    });
}

// The host plays a recording on a port; the viewer joins, gets the notice
// and the states as recorded, views slot 0 (and this side slot 1); the
// takeover passes each slot to its viewer on the issued frame, and the two
// sides go on live until the host ends the flow. The continued recording
// counts its records.
TEST(ZqReplayViewers, AViewerWatchesTakesOverAndPlaysOn) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        Quiet quiet;
        DefineInputs(self);
        Pace();
        const Recording recorded = RecordSession(self, "game.replay", kFrames, 2, -1, {1, 2});
        const std::string bytes = TempSandbox::ReadFile(sandbox.save + "game.replay");
        Pace(true);
        ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame), onTakeover(RECORDER("takeover"));
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
        SetGlobal(kslVar_g_zq_replay_on_takeover, onTakeover.index);
        Clear();
        ASSERT_STREQ(zq_replay_play(self, self, Loaded(self, bytes), 0).Text(), "");
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_is_active)) << "the lobby waits for viewers";
        const int port = zqtest::LibraryPort(Global(kslVar_g_zq_net_server_socket));
        testsupport::ChildProcess viewer("../tests/zq_inputs_tests", {"--gtest_filter=ZqReplayViewers.ViewerSide"},
                                         sandbox.root + "/viewer.out", sandbox.root + "/viewer.err",
                                         {std::string(kPortVariable) + "=" + std::to_string(port)});
        ASSERT_TRUE(viewer.Started());
        ASSERT_TRUE(StepUntil(self, [&] { return FirstLink(self) != nullptr; }, 20000)) << viewer.Err();
        // Its welcome and the notice on their way, then the start.
        zqtest::PumpFor(self, {}, 300);
        ASSERT_TRUE(zq_start(self, self));
        ASSERT_TRUE(StepUntil(self, [] { return IsGlobal(kslVar_g_zq_flow_is_active); }, 20000)) << viewer.Out();
        ASSERT_TRUE(StepUntil(self, [&] { zqlink::Link* l = FirstLink(self); return l && l->replayView != 0; }, 20000))
            << viewer.Out();
        EXPECT_EQ(FirstLink(self)->replayView, 1) << "the viewer views slot 0";
        const double viewerUid = FirstLink(self)->uid;
        // Some of the replay watched first.
        ASSERT_TRUE(StepUntil(self, [] { return g_frames.size() >= 40; }, 20000));
        EXPECT_TRUE(zq_replay_set_view(self, self, 1));
        EXPECT_FALSE(zq_replay_record(self, self, "continued.replay"));
        ASSERT_TRUE(zq_replay_takeover(self, self));
        EXPECT_FALSE(zq_replay_takeover(self, self)) << "a second takeover";
        ASSERT_TRUE(StepUntil(self, [] { return gametest::Count(g_calls, "takeover") == 1; }, 20000));
        const int issued = int(g_frames.size()) - 1;
        EXPECT_GT(issued, 40);
        EXPECT_LT(issued, kFrames - 2) << "the replay had not ended";
        EXPECT_EQ(zq_player_get_uid(self, self, 0), viewerUid);
        EXPECT_EQ(zq_player_get_uid(self, self, 1), GlobalReal(kslVar_g_zq_local_uid));
        // Live: the viewer's slot now comes from the viewer.
        const size_t live = g_frames.size() + 30;
        ASSERT_TRUE(StepUntil(self, [&] { return g_frames.size() >= live; }, 20000));
        EXPECT_EQ(zq_player_get_uid(self, self, 0), viewerUid) << "the viewer's slot was not dropped";
        const double frames = GlobalReal(kslVar_g_zq_current_frame);
        EXPECT_TRUE(zq_flow_close(self, self));
        EXPECT_EQ(viewer.Wait(20000), 0) << viewer.Out() << viewer.Err();
        const std::string out = viewer.Out();

        const std::vector<std::string> notice = Lines(out, "notice");
        ASSERT_EQ(notice.size(), 1u) << out;
        EXPECT_EQ(notice[0], std::to_string(kFrames) + " 9 2") << "frames, view UID and delay of the replay";
        EXPECT_EQ(Lines(out, "view"), std::vector<std::string>{"1"});
        const std::vector<std::string> seen = Lines(out, "frame");
        ASSERT_GT(seen.size(), size_t(issued) + 20) << "the viewer went on live";
        ASSERT_LE(size_t(issued), recorded.frames.size());
        for (int f = 0; f < issued; ++f) EXPECT_EQ(seen[size_t(f)], recorded.frames[size_t(f)]) << f;
        const std::vector<std::string> takeover = Lines(out, "takeover");
        ASSERT_EQ(takeover.size(), 1u) << out;
        std::istringstream fields(takeover[0]);
        int frame = -1, slot0 = -1, local = -1;
        fields >> frame >> slot0 >> local;
        EXPECT_EQ(frame, issued) << "the same frame on both sides";
        EXPECT_EQ(slot0, local) << "the viewer owns its viewed slot";
        EXPECT_EQ(double(slot0), viewerUid);

        const std::string continued = TempSandbox::ReadFile(sandbox.save + "continued.replay");
        EXPECT_EQ(Header(continued).frames, frames);
        EXPECT_EQ(continued.substr(Header(continued).size, size_t(recorded.ends[size_t(issued) - 1]) - Header(bytes).size),
                  bytes.substr(Header(bytes).size, size_t(recorded.ends[size_t(issued) - 1]) - Header(bytes).size))
            << "the replayed frames up to the issued one";
        SetGlobal(kslVar_g_zq_replay_on_takeover, Value());
    });
}

// A replay of one side's slots hosted on a port: the viewers still get
// every state, as recorded, until the host ends the flow.
TEST(ZqReplayViewers, OneSidesReplayReachesItsViewers) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        Quiet quiet;
        DefineInputs(self);
        Pace();
        const Recording recorded = RecordSession(self, "game.replay", kFrames, 2, -1, {1, 1});
        const std::string bytes = TempSandbox::ReadFile(sandbox.save + "game.replay");
        Pace(true);
        ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame);
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
        Clear();
        ASSERT_STREQ(zq_replay_play(self, self, Loaded(self, bytes), 0).Text(), "");
        const int port = zqtest::LibraryPort(Global(kslVar_g_zq_net_server_socket));
        testsupport::ChildProcess viewer("../tests/zq_inputs_tests", {"--gtest_filter=ZqReplayViewers.ViewerSide"},
                                         sandbox.root + "/viewer.out", sandbox.root + "/viewer.err",
                                         {std::string(kPortVariable) + "=" + std::to_string(port)});
        ASSERT_TRUE(StepUntil(self, [&] { return FirstLink(self) != nullptr; }, 20000)) << viewer.Err();
        zqtest::PumpFor(self, {}, 300);
        ASSERT_TRUE(zq_start(self, self));
        // No slot waits for the viewer: the host runs on until it has seen 50 frames.
        ASSERT_TRUE(StepUntil(self, [&] { return Lines(viewer.Out(), "frame").size() >= 50; }, 20000)) << viewer.Out();
        EXPECT_TRUE(zq_flow_close(self, self));
        EXPECT_EQ(viewer.Wait(20000), 0) << viewer.Out() << viewer.Err();
        const std::vector<std::string> seen = Lines(viewer.Out(), "frame");
        ASSERT_GE(seen.size(), 50u) << viewer.Out();
        ASSERT_LE(seen.size(), recorded.frames.size()) << viewer.Out();
        for (size_t f = 0; f < seen.size(); ++f) EXPECT_EQ(seen[f], recorded.frames[f]) << f;
    });
}

}  // namespace
