/*
 * Checks how a game starts: the initialisation steps, loading and preparing the game data, the
 * splash, and the message and exit code when a game is refused. Most tests write a small game into
 * a sandbox folder and run it through RunMain. The function in Handler() is called with the number
 * of the creation code being run; there a test looks at the live state and sets PendingRoomCode to
 * decide how the game goes on. The step observer, the captured console and the list of shown
 * dialogs tell what happened on the way. The splash tests at the end call the splash functions
 * directly.
 */
#include "Runner/Runner_Startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Code/BuiltinTable.h"
#include "Code/BytecodeServices.h"
#include "Code/ErrorReport.h"
#include "Code/ProgressConsole.h"
#include "Code/VM_Debugger.h"
#include "Core/ErrorSink.h"
#include "Core/ShellServices.h"
#include "Core/ProfileSections.h"
#include "Debug/Debug_Services.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics_API/Graphics_Display.h"
#include "Object/Instance_Services.h"
#include "Object/Skeleton_Kit.h"
#include "Platform/MemoryServices.h"
#include "Platform/Random.h"
#include "Room/Room_Class.h"
#include "Run/Run_Main.h"
#include "Runner/Banner.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Services.h"
#include "Support/Async_Request.h"
#include "Support/CsvLoad.h"
#include "Variable/BuiltinVar_Global.h"
#include "Variable/BuiltinVar_Instance.h"
#include "engine/Runner/RunnerTestGame.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;
    return steps;
}
// The text is copied into a std::string, so the list does not depend on how long the caller's name
// stays valid.
void RecordStep(const char* name) { Steps().push_back(name); }

// `codes` gives the rooms of the game by their creation codes: {0} is a game with one room, {0, 1}
// one with two, and {} one with no room at all. The path is returned so that it can go straight
// into the RunMain arguments.
std::string WriteGame(const std::string& path, const std::vector<int>& codes, uint32_t packages = 0) {
    const std::vector<uint8_t> bytes = BuildGame(codes, HeaderFields{}, {}, packages);
    TempSandbox::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// Every text of `expected` appears in `text`, in that order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& part : expected) {
        // Each search starts behind the previous match, so a text that occurs too early does not
        // count and two equal parts need two occurrences. Other output between the parts is
        // allowed.
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: \"" << part << "\" in:\n" << text;
        at = found + part.size();
    }
}

// The usual ending for a test game: the first creation code that runs asks for the end, so RunMain
// returns without anyone closing the game.
void EndGameAtOnce(int) { PendingRoomCode = ROOM_CODE_END_GAME; }

// Gives each test a fresh run state, a sandbox folder and a captured progress console. The step
// list is static and outlives the fixture, so SetUp empties it. A test that needs another ending
// replaces Handler() in its own body, after SetUp has run.
class StartupTest : public ::testing::Test {
protected:
    RunnerTestState state;
    TempSandbox box;
    CaptureConsole console;

    void SetUp() override {
        Runner_SetProgressConsole(&console);
        Steps().clear();
        Handler() = EndGameAtOnce;
    }
};

TEST_F(StartupTest, ProgressTextsOfAPassComeInTheirFixedOrder) {
    const std::string game = WriteGame(box.program + "game.kdat", {0});
    ASSERT_EQ(RunMain({"-game", game}), 0);

    // The banner opens the pass and names this engine only.
    const std::string banner = std::string("\n***************************************\n*     Kestrune Runner v") +
                               Runner_Version() + "    *\n***************************************\t \n";
    // rfind with position 0 can match at the very start alone, so this is a prefix test: no output
    // may come before the banner.
    ASSERT_EQ(console.text.rfind(banner, 0), 0u) << console.text;
    EXPECT_EQ(console.text.find("Vexo Games"), std::string::npos);

    ExpectInOrder(console.text,
                  {"Get Resolution\n", "HighScore..", "Game..", "Math..", "Graphic..", "Action..", "File..",
                   "Resource..", "Interaction..", "3D..", "Particle..", "Misc..", "DS..", "Sound..", "Physics..",
                   "Gamepad..", "Buffers..", "Networking..", "Shaders..", "Vexo..", "Fini\n", "Create Window\n",
                   "Init Graphics\n", "GR_D3D_Init()\n", "Background_InitTextures()\n", "Sprite_InitTextures()\n",
                   "Font_InitTextures()\n", "IO Init\n", "Process Messages\n", "Splash!\n", "Start Frame\n",
                   "Part Create Textures\n", "Debug Init Remote Interface\n", "VM Init\n", "Create Score Form\n",
                   "Create Load Form\n", "Create Error Form\n", "Do The Work\n", "LoadGameData()\n",
                   "PrepareGame()\n", "Extension_Prepare() \n", "Code_Constant_Prepare() \n", "Script_Prepare() \n",
                   "TimeLine_Prepare() \n", "Object_Prepare() \n", "Room_Prepare() \n", "Sound_Prepare() \n",
                   "InitGraphics() \n", "Finished PrepareGame() \n", "Run_Start\n"});
}

TEST_F(StartupTest, InitialisationRunsItsStepsInOrderAndResetsTheRunState) {
    g_RunnerStepObserver = RecordStep;
    // Each value differs from the one expected after the initialisation, so the checks below show
    // that Startup_Init really writes it. Lives, for example, goes from 3 to -1 and not to 0.
    Score = 77;
    Lives = 3;
    GameRunning = true;
    DrawEventsEnabled = false;
    ASSERT_TRUE(Startup_Init());
    const std::vector<std::string> expected = {
        "BuiltinImages_SetTable", "Timing_Init", "Crc32_InitTable", "Win32_InitCommonControls", "TempDirectory",
        "Draw_Init", "Constant_InitBuiltins", "Window_ResetViewMappings", "Particle_ResetTables", "RunState_Reset",
        "ApplicationSurface_Reset", "BuiltinVar_Init", "Path_ResetList", "Highscore_Clear", "Step_ClearPendingLists",
        "Camera_RegisterBuiltins", "Win32_ProcessMessages"};
    EXPECT_EQ(Steps(), expected);

    EXPECT_FALSE(GameRunning);
    EXPECT_TRUE(DrawEventsEnabled);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lives, -1);
    EXPECT_EQ(Health, 100.0);
    EXPECT_EQ(CursorSprite, -1);
    // Startup_Init was called without RunMain, so no shutdown follows it and the test has to
    // release the run state itself.
    RunState_Free();
    Builtin_FreeTable();  // what the steps registered, as a pass's shutdown would
}

TEST_F(StartupTest, BuiltInsAreRegisteredOncePerPassIntoAnEmptyTable) {
    // A game that asks for itself again: three passes (the game, the same
    // game as a child, the exit game), each registering one built-in.
    static std::vector<int> counts;
    static std::vector<bool> alreadyThere;
    counts.clear();
    alreadyThere.clear();
    g_RunnerHooks.mathRegister = [] {
        // The lookup has to come before the registration, otherwise it would find the entry of the
        // current pass and could not tell whether an earlier pass had left one behind.
        alreadyThere.push_back(Builtin_FindIndex("test_builtin") >= 0);
        Builtin_Register("test_builtin", nullptr, 0, 0);
        counts.push_back(BuiltinCount);
    };
    const std::string game = WriteGame(box.program + "self.kdat", {0});
    Handler() = [](int) {
        // The request is made in the first run alone. If the child made it too, it would start
        // another child and the chain would not end after three passes.
        if (Runner_IsFirstRun()) Runner_RequestGameChange("self.kdat", nullptr);
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ASSERT_EQ(RunMain({"-game", game}), 0);
    EXPECT_EQ(alreadyThere, (std::vector<bool>{false, false, false}));
    ASSERT_EQ(counts.size(), 3u);
    // Equal counts show that the table does not grow from pass to pass, which a list of
    // registrations kept across a shutdown would cause.
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_EQ(counts[2], counts[0]);
    EXPECT_EQ(BuiltinCount, 0);  // freed by the last shutdown
}

// The instance, motion and misc families reach the running game's table.
TEST_F(StartupTest, TheGameAndMiscFamiliesAreRegistered) {
    static std::vector<std::string> missing;
    missing.clear();
    Handler() = [](int) {
        // The names are looked up while the game runs, because the shutdown empties the table
        // before RunMain returns. Missing names are collected so that the game still ends
        // normally.
        for (const char* name : {"instance_create", "place_meeting", "mp_grid_path", "game_save", "event_perform",
                                 "variable_global_get", "date_current_datetime", "window_handle", "game_set_speed"})
            if (Builtin_FindIndex(name) < 0) missing.push_back(name);
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    const std::string game = WriteGame(box.program + "game.kdat", {0});
    ASSERT_EQ(RunMain({"-game", game}), 0);
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.front();
}

// Lower areas reach up through service tables that the areas above fill as
// the program starts; an entry still unset when the first room runs would
// quietly answer "nothing there" (no mask, nothing drawn).
TEST_F(StartupTest, TheServiceTablesAreFilledBeforeTheFirstRoomStarts) {
    static std::vector<std::string> unset;
    unset.clear();
    Handler() = [](int) {
// Pairs the written name of an entry with whether it is set: (g_RoomPhysics, create) becomes
// "g_RoomPhysics.create" and the result of comparing that pointer with null.
#define KESTRUNE_ENTRY(table, entry) {#table "." #entry, table.entry != nullptr}
        // The array is built inside the handler, so it holds the state of the tables at the moment
        // the first room's creation code runs. An entry added to a service table is covered once
        // it is also listed here.
        const std::pair<const char*, bool> entries[] = {
            KESTRUNE_ENTRY(g_DisplayServices, textureRegisterChunkReaders),
            KESTRUNE_ENTRY(g_DisplayServices, texturesClear),
            KESTRUNE_ENTRY(g_DisplayServices, surfacesForgetTargets),
            KESTRUNE_ENTRY(g_DisplayServices, surfacesFreeAll),
            KESTRUNE_ENTRY(g_DisplayServices, modelsReleaseBuffers),
            KESTRUNE_ENTRY(g_DisplayServices, vertexBuffersReleaseNative),
            KESTRUNE_ENTRY(g_DisplayServices, textureFromPixels),
            KESTRUNE_ENTRY(g_DisplayServices, textureDevice),
            KESTRUNE_ENTRY(g_DisplayServices, textureFree),
            KESTRUNE_ENTRY(g_DisplayServices, drawOverlay),
            KESTRUNE_ENTRY(g_InstanceServices, spriteMask),
            KESTRUNE_ENTRY(g_InstanceServices, maskCollidePoint),
            KESTRUNE_ENTRY(g_InstanceServices, maskCollideRect),
            KESTRUNE_ENTRY(g_InstanceServices, maskCollideEllipse),
            KESTRUNE_ENTRY(g_InstanceServices, maskCollideLine),
            KESTRUNE_ENTRY(g_InstanceServices, maskCollideMask),
            KESTRUNE_ENTRY(g_InstanceServices, roomInstances),
            KESTRUNE_ENTRY(g_InstanceServices, roomPersistent),
            KESTRUNE_ENTRY(g_InstanceServices, layerResortInstance),
            KESTRUNE_ENTRY(g_InstanceServices, treeUpdate),
            KESTRUNE_ENTRY(g_InstanceServices, treeRemove),
            KESTRUNE_ENTRY(g_InstanceServices, treeSetDirty),
            KESTRUNE_ENTRY(g_InstanceServices, pathLength),
            KESTRUNE_ENTRY(g_InstanceServices, pathPosition),
            KESTRUNE_ENTRY(g_InstanceServices, skeletonBox),
            KESTRUNE_ENTRY(g_InstanceServices, skeletonCollideSprite),
            KESTRUNE_ENTRY(g_InstanceServices, physicsWorld),
            KESTRUNE_ENTRY(g_InstanceServices, physicsCreateBody),
            KESTRUNE_ENTRY(g_InstanceServices, physicsDestroyBody),
            KESTRUNE_ENTRY(g_RoomPhysics, create),
            KESTRUNE_ENTRY(g_RoomPhysics, copy),
            KESTRUNE_ENTRY(g_RoomPhysics, destroy),
            KESTRUNE_ENTRY(g_RoomAssets, spriteFrames),
            KESTRUNE_ENTRY(g_RoomAssets, backgroundSize),
            KESTRUNE_ENTRY(g_RoomAssets, tilesetTiming),
            KESTRUNE_ENTRY(g_PhysicsVariables, get),
            KESTRUNE_ENTRY(g_PhysicsVariables, set),
            KESTRUNE_ENTRY(g_PhysicsVariables, roomHasWorld),
            KESTRUNE_ENTRY(g_SkeletonKit, stateOf),
            KESTRUNE_ENTRY(g_SkeletonKit, animationOf),
            KESTRUNE_ENTRY(g_DrawServices, particlesMaxDepth),
            KESTRUNE_ENTRY(g_DrawServices, particlesDrawAtDepth),
            KESTRUNE_ENTRY(g_DrawServices, particleSystemDraw),
            KESTRUNE_ENTRY(g_BufferVertexServices, get),
            KESTRUNE_ENTRY(g_CsvGridServices, create),
            KESTRUNE_ENTRY(g_CsvGridServices, setString),
            KESTRUNE_ENTRY(g_CsvGridServices, destroy),
            KESTRUNE_ENTRY(g_ErrorServices, describeRunningCode),
            KESTRUNE_ENTRY(g_ErrorServices, clearInput),
            KESTRUNE_ENTRY(g_ErrorServices, postQuit),
            KESTRUNE_ENTRY(g_ErrorSinkServices, applyPendingDisplayReset),
            KESTRUNE_ENTRY(g_ErrorSinkServices, windowCaption),
            KESTRUNE_ENTRY(g_ShellServices, processMessages),
            KESTRUNE_ENTRY(g_MemoryServices, consoleOutput),
            {"g_AsyncEventRaiser", g_AsyncEventRaiser != nullptr},
            KESTRUNE_ENTRY(g_DebuggerServices, updateFrame),
            KESTRUNE_ENTRY(g_DebuggerServices, waitWhilePaused),
            KESTRUNE_ENTRY(g_DebuggerServices, runExpression),
            KESTRUNE_ENTRY(g_DebuggerServices, watchString),
            KESTRUNE_ENTRY(g_DebugOverlayServices, drawAudioSources),
            KESTRUNE_ENTRY(g_DebugOverlayServices, drawSyncGroups),
            KESTRUNE_ENTRY(g_DebugOverlayServices, tap),
            KESTRUNE_ENTRY(g_ProfilerServices, begin),
            KESTRUNE_ENTRY(g_ProfilerServices, beginFrame),
            KESTRUNE_ENTRY(g_DebugServices, osType),
            KESTRUNE_ENTRY(g_BytecodeServices, bind),
            KESTRUNE_ENTRY(g_BytecodeServices, variableCounts),
        };
#undef KESTRUNE_ENTRY
        // The unset names are gathered instead of checked one by one, so a single run names all
        // the gaps.
        for (const auto& [name, set] : entries)
            if (!set) unset.push_back(name);
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    const std::string game = WriteGame(box.program + "game.kdat", {0});
    ASSERT_EQ(RunMain({"-game", game}), 0);
    EXPECT_EQ(unset, std::vector<std::string>{});
}

TEST_F(StartupTest, AFailingPreparationStepShowsItsTextAndTheGameDoesNotStart) {
    g_RunnerStepObserver = RecordStep;
    // The time lines are prepared after the scripts and before the objects, so a failure here has
    // steps on both sides of it.
    g_RunnerHooks.timeLinePrepare = [] { return false; };
    bool started = false;
    // Creation code runs when a room starts, so the flag stays false as long as the game was
    // refused before its first room.
    Handler() = [&started](int) { started = true; };
    const std::string game = WriteGame(box.program + "game.kdat", {0});
    EXPECT_EQ(RunMain({"-game", game}), 1);
    EXPECT_FALSE(started);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0], "Failed to compile the actions in the time lines.");
    // Nothing after the failing step ran.
    for (const char* later : {"Object_Prepare", "Room_Prepare", "Sound_Prepare"}) {
        EXPECT_EQ(std::count(Steps().begin(), Steps().end(), later), 0) << later;
    }
}

TEST_F(StartupTest, GameDataThatDoesNotLoadEndsThePassWithExitCodeOneAndAReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::vector<uint8_t> good = BuildGame({0});
    std::string wrongSize(good.begin(), good.end());
    // Bytes 4 to 7 hold the size that follows "FORM". Flipping one bit always gives a different
    // number, whatever the size of the built game is.
    wrongSize[4] ^= 0x01;
    std::string unknownChunk(good.begin(), good.end());
    // The name of the first chunk follows at byte 8. The new name is also four letters long, so
    // the sizes still agree and the name is the one thing that is wrong.
    unknownChunk.replace(8, 4, "ZZZZ");
    const Case cases[] = {
        {"not a container", "hello, world", "does not start with \"FORM\""},
        {"cut short", std::string(good.begin(), good.begin() + good.size() / 2), "FORM:"},
        {"wrong outer size", wrongSize, "FORM:"},
        {"unknown chunk", unknownChunk, "unknown chunk"},
    };
    for (const Case& c : cases) {
        // The dialogs add up over the cases, and the check for exactly one message needs an empty
        // list each time.
        ShownDialogs().clear();
        bool started = false;
        Handler() = [&started](int) { started = true; };
        TempSandbox::WriteFile(box.program + "bad.kdat", c.bytes);
        EXPECT_EQ(RunMain({"-game", box.program + "bad.kdat"}), 1) << c.what;
        EXPECT_FALSE(started) << c.what;
        ASSERT_EQ(MessageBoxes().size(), 1u) << c.what;
        EXPECT_NE(MessageBoxes()[0].find("Failed to load the game: "), std::string::npos) << c.what;
        EXPECT_NE(MessageBoxes()[0].find(c.reason), std::string::npos) << c.what << ": " << MessageBoxes()[0];
    }
}

TEST_F(StartupTest, AWindowSizeNoDisplayOffersIsRefused) {
    struct Size {
        uint32_t width, height;
    };
    // Each size pairs one bad value with a usable one: zero width, zero height, too high, too
    // wide. Width and height are therefore each shown to be checked on their own.
    for (const Size size : {Size{0, 600}, Size{960, 0}, Size{960, 262744}, Size{100000, 600}}) {
        ShownDialogs().clear();
        HeaderFields header;
        header.width = size.width;
        header.height = size.height;
        const std::vector<uint8_t> bytes = BuildGame({0}, header);
        TempSandbox::WriteFile(box.program + "big.kdat", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(RunMain({"-game", box.program + "big.kdat"}), 1);
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_NE(MessageBoxes()[0].find("window size"), std::string::npos) << MessageBoxes()[0];
    }
}

TEST_F(StartupTest, AGameWithoutARoomToStartInIsRefused) {
    const std::string game = WriteGame(box.program + "empty.kdat", {});
    EXPECT_EQ(RunMain({"-game", game}), 1);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0], "The game has no room to start in.");
}

TEST_F(StartupTest, AMissingGameIsReportedAndEndsWithExitCodeOne) {
    EXPECT_EQ(RunMain({"-game", box.program + "absent.kdat"}), 1);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0], "Unable to find game!!: " + box.program + "absent.kdat");
}

TEST_F(StartupTest, ARelativeGamePathBecomesAbsoluteBeforeLoading) {
    WriteGame(box.program + "sub/rel.kdat", {0});
    static std::string seen;
    seen.clear();
    g_RunnerStepObserver = [](const char* step) {
        // Timing_Init belongs to the initialisation, which comes before the game data is loaded,
        // so the path seen here is the one the loader will get. The null check is needed because a
        // std::string must not be built from a null pointer.
        if (std::strcmp(step, "Timing_Init") == 0) seen = Runner_GetGameFilePath() ? Runner_GetGameFilePath() : "";
    };
    ASSERT_EQ(RunMain({"-game", "sub/rel.kdat"}), 0);  // the sandbox is the current directory
    EXPECT_EQ(seen, box.program + "sub/rel.kdat");
}

TEST_F(StartupTest, DebugModeTurnsFailedPhysicsAssertionsIntoErrors) {
    const std::string game = WriteGame(box.program + "game.kdat", {0});
    // The plain run goes first and leaves the hook empty, so the hook found after the second run
    // can be put down to "-debug".
    ASSERT_EQ(RunMain({"-game", game}), 0);
    EXPECT_EQ(g_PhysicsAssertionHook, nullptr);
    // "-debug" counts only before a game file is known.
    ASSERT_EQ(RunMain({"-debug", "-game", game}), 0);
    EXPECT_EQ(g_PhysicsAssertionHook, Error_DebugCallback);
}

TEST_F(StartupTest, AGameStartedHeadlessEndsWithExitCodeZeroAtItsFirstRoom) {
    const std::string game = WriteGame(box.program + "game.kdat", {0, 1});
    // Room 0's creation code runs, then the process ends before room 1.
    Handler() = [](int code) {
        std::fprintf(stderr, "creation code %d\n", code);
        PendingRoomCode = 1;
    };
    // The statement runs in a child process, so its exit does not end the test program. The
    // pattern ends with "\n$", so nothing may follow the line of room 0; a line "creation code 1"
    // would fail the test.
    EXPECT_EXIT(RunMain({"-headless", "-game", game}), ::testing::ExitedWithCode(0), "creation code 0\n$");
}

// Reading extension packages draws their temporary folder names from the
// generator; the game's numbers are the same with or without them.
TEST_F(StartupTest, EveryPassStartsTheGeneratorFromTheSameSeed) {
    Random_SetSeed(2101988);
    // The first number after this seed is the reference for both passes of both games, the one
    // without packages and the one with two.
    const uint32_t expected = Random_NextUInt32();
    for (uint32_t packages : {0u, 2u}) {
        SCOPED_TRACE(packages);
        const std::string game = WriteGame(box.program + "game.kdat", {0}, packages);
        // The array keeps its numbers from one round of the loop to the next. The check that
        // `pass` reached 2 shows that both were written again in this round.
        static uint32_t first[2];
        static int pass;
        pass = 0;
        Handler() = [](int) {
            // Creation code is the first place where a game can draw a number, so this is the
            // first one it would see.
            first[pass++] = Random_NextUInt32();
            PendingRoomCode = ROOM_CODE_END_GAME;
        };
        Random_SetSeed(77);  // whatever an earlier run left
        ASSERT_EQ(RunMain({"-game", game}), 0);
        // Moves the generator on by one more number, so the second run also starts from a state
        // other than the reference.
        Random_NextUInt32();
        ASSERT_EQ(RunMain({"-game", game}), 0);
        ASSERT_EQ(pass, 2);
        EXPECT_EQ(first[0], expected);
        EXPECT_EQ(first[1], expected);
    }
}

// Headless, nobody answers a dialog: each answers Cancel or No at once,
// with its text on the standard error stream, and the game goes on.
TEST_F(StartupTest, AHeadlessGameAskingQuestionsGoesOnWithoutAnswers) {
    const std::string game = WriteGame(box.program + "game.kdat", {0, 1});
    Handler() = [](int) {
        // The question comes back as 0 and the text as an empty string. The suggested "Bob" is not
        // returned, because the dialog counts as cancelled and not as confirmed unchanged.
        const Val yes = Call("show_question", {Val("Sure?")});
        const Val name = Call("get_string", {Val("Name?"), Val("Bob")});
        std::fprintf(stderr, "answers %g '%s'\n", yes.Real(), name.Text().c_str());
        PendingRoomCode = 1;
    };
    // The text before each colon is left open. The order is fixed, though: both questions are
    // written before the line with the answers, and that line is the last output.
    EXPECT_EXIT(RunMain({"-headless", "-game", game}), ::testing::ExitedWithCode(0),
                ": Sure\\?\n.*: Name\\?\nanswers 0 ''\n$");
}

TEST(Splash, AnImageIsFittedIntoTheWindowWithBars) {
    struct Case {
        int W, H, w, h;
        float x0, y0, x1, y1;  // in window pixels
    };
    // The image is scaled by the smaller of the two ratios and centred. For 800x600 in a 600x960
    // window that is min(0.75, 1.6) = 0.75, which gives 600x450 and bars of (960 - 450) / 2 = 255,
    // so the image spans 255 to 705.
    const Case cases[] = {
        {960, 600, 800, 600, 80, 0, 880, 600},   // side bars
        {600, 960, 800, 600, 0, 255, 600, 705},  // top and bottom bars
        {800, 600, 400, 300, 0, 0, 800, 600},    // same aspect: the whole window
    };
    for (const Case& c : cases) {
        const SplashRect r = Splash_Fit(c.W, c.H, c.w, c.h);
        // Splash_Fit answers in fractions of the window, so each edge is multiplied back into
        // pixels. The tolerance is for float rounding: 80 / 960, for example, has no exact float
        // value.
        EXPECT_NEAR(r.x0 * c.W, c.x0, 0.01);
        EXPECT_NEAR(r.y0 * c.H, c.y0, 0.01);
        EXPECT_NEAR(r.x1 * c.W, c.x1, 0.01);
        EXPECT_NEAR(r.y1 * c.H, c.y1, 0.01);
    }
}

TEST(Splash, TheImageSizeComesFromThePngHeaderOnly) {
    // The smallest input that holds the size: 8 signature bytes, the chunk length 13, "IHDR", then
    // width and height with the high byte first. 0x0320 is 800 and 0x0258 is 600.
    const uint8_t png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                             0,    0,   3,   0x20, 0,   0,    2,    0x58};
    int w = 0, h = 0;
    ASSERT_TRUE(Splash_ImageSize(png, sizeof png, &w, &h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Twenty bytes end right after the width, so the height cannot be read and the call has to
    // refuse.
    EXPECT_FALSE(Splash_ImageSize(png, 20, &w, &h));
    uint8_t notPng[24];
    std::memcpy(notPng, png, 24);
    // The length stays at 24, so the refusal can come from the changed signature alone.
    notPng[1] = 'Q';
    EXPECT_FALSE(Splash_ImageSize(notPng, 24, &w, &h));
}

TEST(Splash, FiveFramesAreDrawnWithLinearFilteringThatIsPutBackAfterwards) {
    RunnerTestState state;
    TempSandbox box;
    const uint8_t png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                             0,    0,   3,   0x20, 0,   0,    2,    0x58};
    // The header is enough here: the size is read from it, and drawSplash is replaced below, so
    // the missing picture data is not decoded.
    TempSandbox::WriteFile(box.program + "splash.png", std::string(png, png + 24));
    static std::vector<std::string> calls;
    calls.clear();
    // Reports that filtering was off before the splash. That is why the last expected entry is
    // "point": the old setting is put back.
    g_RunnerHooks.textureGetInterpolation = [] { return false; };
    g_RunnerHooks.textureSetInterpolation = [](bool on) { calls.push_back(on ? "linear" : "point"); };
    g_RunnerHooks.drawClear = [](uint32_t colour) { calls.push_back(colour == 0xFF000000u ? "black" : "?"); };
    g_RunnerHooks.windowGetSize = [](int* w, int* h) {
        *w = 960;
        *h = 600;
        return true;
    };
    // This hook gets window pixels, not the fractions of Splash_Fit. An 800x600 image in the
    // 960x600 window keeps its size and starts at (960 - 800) / 2 = 80.
    g_RunnerHooks.drawSplash = [](const uint8_t*, int, float x0, float y0, float x1, float y1) {
        auto near = [](float a, float b) { return a > b - 0.01f && a < b + 0.01f; };
        calls.push_back(near(x0, 80) && near(y0, 0) && near(x1, 880) && near(y1, 600) ? "image" : "misplaced");
    };

    // The headless call goes first and must record nothing, so the second call starts with an
    // empty list without clearing it.
    g_HeadlessMode = true;
    Startup_ShowSplash();
    EXPECT_TRUE(calls.empty()) << "no splash in headless mode";

    g_HeadlessMode = false;
    Startup_ShowSplash();
    std::vector<std::string> expected = {"linear"};
    // Each frame is cleared to black before the image is drawn, which is what colours the bars.
    // With the two filter changes around the five frames, that makes 1 + 5 * 2 + 1 = 12 entries.
    for (int i = 0; i < 5; ++i) {
        expected.push_back("black");
        expected.push_back("image");
    }
    expected.push_back("point");
    EXPECT_EQ(calls, expected);
}

}  // namespace
