// The lobby handlers: the chat commands that carry the settings and each
// player's readiness (and what a peer may not change), the host's start
// when both are ready, the arrival's republished settings in order, the
// lobby's start, errors, and a departure that ends the match and, a step
// later, the online game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/GameRun.h"
#include "game/netplay/ChatLines.h"
#include "game/Level.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "netplay/LobbyHandlersAndChatCommands.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"

// Declared here with its raw calling convention so that RecordLine can pass a call on with the
// same arguments.
ScriptValue* ksl_Script_zq_handle_lobby_message(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                ScriptValue** args);

namespace {

using namespace gametest;
using namespace ksl;

// Two players in slots 0 (this side's, "Rook") and 1 (a peer's, "Wren").
void TwoPlayers(CInstance* self) {
    zq_player_set_count(self, self, 0);
    zq_player_set_count(self, self, 2);
    zq_wset(zqtest::Put(self, 0, zqtest::LocalUid()), kPlayerAlias, "Rook");
    // A uid one above the local one makes slot 1 somebody else's player.
    zq_wset(zqtest::Put(self, 1, zqtest::LocalUid() + 1), kPlayerAlias, "Wren");
}

// The handlers in the multiplayer menu's room with both players in.
void InLobby(const std::function<void(CInstance*)>& body) {
    InGame("rMultiMenu", [&](CInstance* self) {
        TwoPlayers(self);
        body(self);
    });
}

// The three lists run in parallel, one entry per chat line, so they are emptied together. Clearing
// only the texts would leave index 0 of the colours belonging to an older line.
void ClearChat() {
    for (const CompiledNameCell* list : {&kslVar_chatLog, &kslVar_chatTimes, &kslVar_chatColors}) Builtin("ds_list_clear", Of(obj::System, *list));
}

// Writes the array directly, past the chat command, so it logs no line and cannot start the game
// even when both slots become 1.
void SetReady(double slot0, double slot1) {
    SetOf(obj::System, kslVar_isReady, slot0, At(0));
    SetOf(obj::System, kslVar_isReady, slot1, At(1));
}
double Ready(int slot) { return Of(obj::System, kslVar_isReady, At(slot)).Real(); }

// This side stops hosting and joins: a link to its host, and not the server.
void BecomeJoiner() {
    SetGlobal(kslVar_g_zq_net_is_online, 1);
    SetGlobal(kslVar_g_zq_net_is_server, 0);
    Builtin("ds_list_add", Global(kslVar_g_zq_link_list), -7777);  // a link to no one
}
// Drops the made-up link and goes offline. g_zq_net_is_server stays 0, so callers rely on the
// offline state alone being enough to act as host.
void BecomeHostAgain() {
    Builtin("ds_list_clear", Global(kslVar_g_zq_link_list));
    SetGlobal(kslVar_g_zq_net_is_online, 0);
}

// A start shows in one of two ways: the flow is active at once, or, with g_zq_flow_sync_start set,
// only syncStartFlag is raised.
bool Started() { return IsGlobal(kslVar_g_zq_flow_is_active) || IsGlobal(kslVar_g_zq_flow_syncStartFlag); }

TEST(LobbyCommands, SettingsAppliedShownOrSwallowed) {
    // Each row sets var to before, handles text as if sent from slot, then expects after. Rows
    // that concern no setting name kslVar_level with 20 on both sides, which shows that the line
    // left it alone.
    struct Case {
        const char* text;
        double slot;
        bool someoneReady;
        const CompiledNameCell* var;
        double before, after;
        const char* shown;  // the line the chat log shows, or none
    } const cases[] = {
        {"/mode:level 21", 1, false, &kslVar_level, 20, 21, nullptr},
        {"/mode:level 23", 0, false, &kslVar_level, 20, 23, nullptr},
        // Only the stages the lobby page offers: another number is chat.
        {"/mode:level 3", 1, false, &kslVar_level, 20, 20, "/mode:level 3"},
        {"/mode:level 99", 1, false, &kslVar_level, 20, 20, "/mode:level 99"},
        {"/mode:level 21.5", 1, false, &kslVar_level, 20, 20, "/mode:level 21.5"},
        {"/mode:level nine", 1, false, &kslVar_level, 20, 20, "/mode:level nine"},
        // Nothing changes while a player is ready, and nothing shows.
        {"/mode:level 21", 1, true, &kslVar_level, 20, 20, nullptr},
        {"/mode:colors 1", 1, true, &kslVar_level, 20, 20, nullptr},
        {"/mode:trails 1", 1, true, &kslVar_trails, 0, 0, nullptr},
        // Flags are 1 or 0.
        {"/mode:trails 0.5", 1, false, &kslVar_trails, 0, 1, nullptr},
        {"/mode:trails 0", 1, false, &kslVar_trails, 1, 0, nullptr},
        {"/mode:trails -1", 1, false, &kslVar_trails, 1, 0, nullptr},
        {"/mode:noSwords 7", 0, false, &kslVar_noSwords, 0, 1, nullptr},
        {"/mode:lowGravity 1", 1, false, &kslVar_lowGravity, 0, 1, nullptr},
        {"/mode:divekicks 1", 1, false, &kslVar_divekicks, 0, 1, nullptr},
        {"/mode:boomerangSwords 1", 1, false, &kslVar_boomerangSwords, 0, 1, nullptr},
        {"/mode:throwsOnly 1", 1, false, &kslVar_throwsOnly, 0, 1, nullptr},
        {"/mode:spineSwords 1", 1, false, &kslVar_spineSwords, 0, 1, nullptr},
        {"/mode:suddenDeathOnly 1", 1, false, &kslVar_suddenDeathOnly, 0, 1, nullptr},
        // Not commands: chat.
        {"/mode:colors 1", 1, false, &kslVar_level, 20, 20, "/mode:colors 1"},
        {"/mode:trails1", 1, false, &kslVar_trails, 0, 0, "/mode:trails1"},
        {"/mode:", 1, false, &kslVar_level, 20, 20, "/mode:"},
        {"/ready", 1, false, &kslVar_level, 20, 20, "/ready"},
        {"/", 1, false, &kslVar_level, 20, 20, "/"},
        {"gg # wp", 0, false, &kslVar_level, 20, 20, "gg \\# wp"},
    };
    // All rows share one room, so each must reset the chat, the readiness and its own variable
    // before it sends its line.
    InLobby([&](CInstance* self) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            ClearChat();
            // The ready player is slot 0 while those rows send from slot 1, so another player's
            // readiness is enough to block a change.
            SetReady(c.someoneReady ? 1 : 0, 0);
            SetOf(obj::System, *c.var, c.before);
            zq_handle_lobby_message(self, self, c.text, c.slot, 0);
            EXPECT_EQ(SystemVar(*c.var), c.after);
            const std::vector<std::string> lines = ChatLines();
            if (!c.shown) {
                // The message after << is evaluated only when the check fails, which is when the
                // list has a front line to print.
                EXPECT_TRUE(lines.empty()) << lines.front();
                continue;
            }
            // Guards the indexing below. It returns from the whole lambda, so a failure here also
            // skips the remaining rows.
            ASSERT_EQ(lines.size(), 1u);
            // The text is compared as stored. "gg # wp" becomes "gg \# wp", because a bare # in
            // drawn text is a line break.
            EXPECT_EQ(lines[0], c.shown);
            // In the sender's colour.
            EXPECT_EQ(Builtin("ds_list_find_value", Of(obj::System, kslVar_chatColors), 0).Real(),
                      getPlayerColor(self, self, c.slot + 1));
        }
        // A notice of the library (a negative slot) shows in white.
        ClearChat();
        zq_handle_lobby_message(self, self, "Can't start with players not connected to each other.", -1, -2);
        EXPECT_EQ(ChatLines(), std::vector<std::string>{"Can't start with players not connected to each other."});
        EXPECT_EQ(Builtin("ds_list_find_value", Of(obj::System, kslVar_chatColors), 0).Real(), 16777215);
    });
}

TEST(LobbyCommands, ReadyFromTheTwoSlotsOnly) {
    // Every row begins with both slots at 0. An argument of 0.5 counts as ready and -1 as not
    // ready. "/readyyes" is still taken as the command and reads as not ready, while a bare
    // "/ready" is plain chat in the test above.
    struct Case {
        const char* text;
        double slot;
        double ready0, ready1;  // after
        const char* logged;
    } const cases[] = {
        {"/ready 1", 1, 0, 1, "Wren is now ready."},
        {"/ready 0", 1, 0, 0, "Wren is now not ready."},
        {"/ready 1", 0, 1, 0, "Rook is now ready."},
        {"/ready -1", 0, 0, 0, "Rook is now not ready."},
        {"/ready 0.5", 1, 0, 1, "Wren is now ready."},
        {"/readyyes", 1, 0, 0, "Wren is now not ready."},
        // Neither a notice nor a slot past the two changes anything, and
        // neither shows.
        {"/ready 1", -1, 0, 0, nullptr},
        {"/ready 1", 5, 0, 0, nullptr},
        {"/ready 1", 2, 0, 0, nullptr},
    };
    InLobby([&](CInstance* self) {
        SetGlobal(kslVar_g_zq_flow_sync_start, 1);  // a start only raises its flag
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.slot));
            ClearChat();
            // Without this reset the first row would leave slot 1 ready, and the third row,
            // readying slot 0, would then make both ready and start the game.
            SetReady(0, 0);
            zq_handle_lobby_message(self, self, c.text, c.slot, 0);
            EXPECT_EQ(Ready(0), c.ready0);
            EXPECT_EQ(Ready(1), c.ready1);
            // Writing past the end of a script array enlarges it, so an accepted slot 5 would show
            // here as a length of 6 even though slots 0 and 1 look untouched.
            EXPECT_EQ(Builtin("array_length_1d", Of(obj::System, kslVar_isReady)).Real(), 2);
            EXPECT_EQ(ChatLines(), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
            EXPECT_FALSE(Started());
        }
    });
}

// The second ready starts the game on the host; a joined peer only logs it.
TEST(LobbyCommands, TheHostStartsWhenBothAreReady) {
    InLobby([&](CInstance* self) {
        SetGlobal(kslVar_g_zq_flow_sync_start, 1);
        // The joiner's half comes first because nothing here lowers the start flag again: after
        // the host's start, Started would stay true and this check could not tell the two apart.
        BecomeJoiner();
        SetReady(1, 0);
        zq_handle_lobby_message(self, self, "/ready 1", 1, 0);
        EXPECT_EQ(Ready(1), 1);
        EXPECT_EQ(ChatLines().front(), "Wren is now ready.");
        EXPECT_FALSE(Started());

        BecomeHostAgain();
        // The joiner's half left slot 1 ready, so it is set back to 0 to make the later "/ready 1"
        // the change that completes the pair.
        SetReady(1, 0);
        zq_handle_lobby_message(self, self, "/ready 0", 1, 0);
        EXPECT_FALSE(Started()) << "one ready player starts nothing";
        zq_handle_lobby_message(self, self, "/ready 1", 1, 0);
        EXPECT_TRUE(Started());
    });
}

// The lines this side sends (each reaches its own lobby handler too).
std::vector<std::string>* g_lines = nullptr;
// Takes the place of the script's own entry, so its signature must match exactly. It notes the
// text and then passes the call on, which keeps the real handling, including the effect on this
// side's settings. With g_lines null it only forwards.
ScriptValue* RecordLine(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    if (g_lines) g_lines->push_back(Value(Arg(argc, args, 0)).Text());
    return ksl_Script_zq_handle_lobby_message(self, other, result, argc, args);
}

// Runs the body in the multiplayer menu's room with both players in, each
// lobby line recorded.
void RecordingLines(std::vector<std::string>* lines, const std::function<void(CInstance*)>& body) {
    sim::SimOptions options;
    options.gameFolder = BinaryDir() + "/bin";
    // The replacement is found by the entry's name and stored as a plain function pointer, so the
    // cast hides any mismatch in RecordLine's parameters from the compiler.
    options.replace = {{"ksl_Script_zq_handle_lobby_message", reinterpret_cast<void (*)()>(&RecordLine)}};
    // The body runs before the first step, with the system instance as self, so the lines recorded
    // are those its own calls cause.
    options.beforeFirstStep = [&] {
        TwoPlayers(System());
        g_lines = lines;
        body(System());
        // Cleared before the single frame runs, so lines sent by the game's own step are not added
        // to the expected ones.
        g_lines = nullptr;
    };
    std::vector<std::string> log;
    // The global points at a local vector, so it must be set back to null before this function
    // returns.
    g_StandInLog = &log;
    std::string error;
    EXPECT_EQ(sim::Sim_Run(sim::Scenario_Parse("scenario", "{\"frames\": 1, \"room\": \"rMultiMenu\"}"), options, &error), 0) << error;
    g_StandInLog = nullptr;
}

TEST(LobbyHandlers, AnArrivalRepublishesReadinessAndEverySetting) {
    // ready is slot 0's state, this side's own. When it is 0 no "/ready 0" is sent: the list
    // simply begins with the level.
    struct Case {
        double ready;
        std::vector<std::string> sent;
    } const cases[] = {
        {1, {"/ready 1", "/mode:level 21", "/mode:trails 1", "/mode:boomerangSwords 0", "/mode:throwsOnly 1",
             "/mode:spineSwords 0", "/mode:suddenDeathOnly 1", "/mode:lowGravity 0", "/mode:divekicks 1", "/mode:noSwords 0"}},
        {0, {"/mode:level 21", "/mode:trails 1", "/mode:boomerangSwords 0", "/mode:throwsOnly 1", "/mode:spineSwords 0",
             "/mode:suddenDeathOnly 1", "/mode:lowGravity 0", "/mode:divekicks 1", "/mode:noSwords 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ready);
        std::vector<std::string> lines;
        RecordingLines(&lines, [&](CInstance* self) {
            SetOf(obj::System, kslVar_level, 21);
            // Listed in the order in which the lines are expected, so that the values below
            // alternate along that list.
            const CompiledNameCell* flags[] = {&kslVar_trails, &kslVar_boomerangSwords, &kslVar_throwsOnly, &kslVar_spineSwords,
                                               &kslVar_suddenDeathOnly, &kslVar_lowGravity, &kslVar_divekicks, &kslVar_noSwords};
            // Even positions get 1 and odd ones 0: trails 1, boomerangSwords 0, throwsOnly 1 and
            // so on to noSwords 0. A value taken from a neighbouring flag would therefore show.
            for (int i = 0; i < 8; ++i) SetOf(obj::System, *flags[i], i % 2 == 0 ? 1 : 0);
            // Slot 1 starts ready so that its reset by the arrival can be seen.
            SetReady(c.ready, 1);
            const Value menu = Builtin("instance_create", 0, 0, obj::MultiMenu);
            SetOf(menu.Real(), kslVar_mtmk_active, 1);
            zq_handle_lobby_arrival(self, self, 7);
            EXPECT_EQ(Ready(1), 0) << "the newcomer starts not ready";
            EXPECT_EQ(Ready(0), c.ready);
            // The arrival also ends matchmaking, which was switched on by hand above.
            EXPECT_EQ(RealOf(menu.Real(), kslVar_mtmk_active), 0);
            // The republished lines pass through this side's handler as well, and must leave its
            // own level as it was.
            EXPECT_EQ(SystemVar(kslVar_level), 21);
        });
        // Comparing whole vectors checks the order and the count too, so a setting sent twice
        // fails.
        EXPECT_EQ(lines, c.sent);
    }
}

TEST(LobbyHandlers, TheLobbysStartEmptiesTheLogAndUnreadiesBoth) {
    // Only the matchmaking flag depends on the role: the host keeps it at 1 and the joiner drops
    // to 0. The emptied lists, the readiness and the alarm are the same for both.
    struct Case {
        bool joiner;
        double matchmakingAfter;
    } const cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joiner);
        InLobby([&](CInstance* self) {
            const Value menu = Builtin("instance_create", 0, 0, obj::MultiMenu);
            SetOf(menu.Real(), kslVar_mtmk_active, 1);
            // Puts lines into the chat first, so that the emptied lists below prove something.
            for (int i = 0; i < 3; ++i) zq_handle_lobby_message(self, self, "hello", 1, 0);
            SetReady(1, 1);
            if (c.joiner) BecomeJoiner();
            zq_handle_lobby_start(self, self);
            for (const CompiledNameCell* list : {&kslVar_chatLog, &kslVar_chatTimes, &kslVar_chatColors})
                EXPECT_EQ(Builtin("ds_list_size", Of(obj::System, *list)).Real(), 0);
            EXPECT_EQ(Ready(0), 0);
            EXPECT_EQ(Ready(1), 0);
            // The start arms alarm 0 of the zq object with two steps, whichever role this side
            // has.
            EXPECT_EQ(Of(obj::zq, kslVar_alarm, At(0)).Real(), 2);
            // A joiner that was matchmaking stops.
            EXPECT_EQ(RealOf(menu.Real(), kslVar_mtmk_active), c.matchmakingAfter);
            // Takes the made-up link out before the body returns, so that nothing running
            // afterwards finds it in the list.
            if (c.joiner) BecomeHostAgain();
        });
    }
}

TEST(LobbyHandlers, ErrorsShowUnlessMatchmaking) {
    InLobby([](CInstance* self) {
        const Value idle = Builtin("instance_create", 0, 0, obj::MultiMenu);
        // Two menus exist side by side, so a single error call shows both outcomes: the idle one
        // takes the text and the matchmaking one stays as it was.
        const Value seeking = Builtin("instance_create", 0, 0, obj::MultiMenu);
        SetOf(seeking.Real(), kslVar_mtmk_active, 1);
        zq_handle_lobby_error(self, self, "server_full", "127.0.0.1", 5394);
        EXPECT_STREQ(Of(idle.Real(), kslVar_menu_error).Text(), "server_full");
        EXPECT_STREQ(Of(seeking.Real(), kslVar_menu_error).Text(), "");
    });
}

// A peer leaves a running flow: the match ends at once; a step later the
// host closes the flow and the lobby, a joiner resets the library, and
// both are in the multiplayer menu.
TEST(LobbyHandlers, ADepartureEndsTheMatchThenTheOnlineGame) {
    for (bool joiner : {false, true}) {
        SCOPED_TRACE(joiner);
        bool left = false;
        gametest::Run run = RunGame(
            "{\"startMatch\": true, \"frames\": 124, \"system\": {\"flow\": 4, \"level\": 20, \"time_limit\": 0}}", {},
            [&](const sim::SimStep& s) {
                CInstance* self = System();
                // The scenario starts a match at the outset, so by step 120 there is one for the
                // departure to end.
                if (s.step == 120) {
                    TwoPlayers(self);
                    // Replaces the uid TwoPlayers gave slot 1, so both slots hold this side's uid
                    // when the flow starts. It has to follow TwoPlayers, which would overwrite it.
                    zq_wset(zq_player_slot(1), kPlayerUid, zqtest::LocalUid());
                    // Set by hand, as no lobby was opened here; step 122 then checks that it was
                    // closed.
                    SetGlobal(kslVar_g_zq_lobby_isActive, 1);
                    zq_flow_start(self, self);
                    // A failure returns from this callback only and the run goes on, but left
                    // stays false and the last check fails as well.
                    ASSERT_TRUE(IsGlobal(kslVar_g_zq_flow_is_active));
                    SetGlobal(kslVar_players, 8);  // what a tournament is made with
                    Create(obj::Tournament, 0, 0);
                    // The role changes only after the flow has started, so both rounds begin the
                    // flow in the same way and differ just in how the departure is handled.
                    if (joiner) BecomeJoiner();
                    zq_handle_player_departure(self, self, 1);
                    EXPECT_EQ(ChatLines().front(), "Wren has left the game.");
                    // The scenario set flow to 4, so 1 shows that the departure itself changed it,
                    // within the same call.
                    EXPECT_EQ(SystemVar(kslVar_flow), 1);
                    EXPECT_EQ(InstanceCount(obj::Match), 0);
                    EXPECT_EQ(InstanceCount(obj::Tournament), 0);
                    // An alarm of 1 goes off on the next step, so the online game is not closed
                    // inside the handler but by what that alarm runs.
                    EXPECT_EQ(Of(obj::zq, kslVar_alarm, At(1)).Real(), 1);
                    left = true;
                }
                // Two steps on, the alarm has gone off and the room change it leads to has taken
                // effect.
                if (s.step == 122) {
                    EXPECT_STREQ(Builtin("room_get_name", Get(self, kslVar_room)).Text(), "rMultiMenu");
                    EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_is_active));
                    EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_isActive));
                    if (joiner) BecomeHostAgain();
                }
            });
        EXPECT_EQ(run.code, 0) << run.error;
        // Shows that step 120 was reached and ran to its end. A run that stopped earlier with code
        // 0 would otherwise pass without checking anything.
        EXPECT_TRUE(left);
    }
}

}  // namespace
