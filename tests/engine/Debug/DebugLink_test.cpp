// The remote debugger link over 127.0.0.1: a kdat-built bytecode game run
// by the runner on the null device with "-debugger 0" (a port the system
// picks), and a test client on a thread of its own. Every wait is bounded:
// the game ends when the client is done or after 20 seconds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "Code/DebugHandles.h"
#include "Code/VMBreakpoint.h"
#include "Support/DS_Registry.h"
#include "Code/VM_Debugger.h"
#include "Debug/DebugLink.h"
#include "Base/FileSystem.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Core/RunFlags.h"
#include "Debug/DebugWrite.h"
#include "Debug/Profiler.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Networking/vxServer.h"
#include "Networking/vxSocket.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "engine/Runner/RunnerTestGame.h"
#include "kdat/Kdat.h"
#include "support/BytecodeGame.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/DebugClient.h"
#include "support/TempSandbox.h"

using namespace runnertest;
using namespace std::chrono_literals;

namespace {

// Two instances whose step event calls chain_a(20), which calls chain_b
// with twice its argument; chain_b shows "chain <n>".
// `headerExtra`: more header fields, each led by a comma.
std::string BuildLinkedGame(const TempSandbox& sandbox, const std::string& headerExtra = "") {
    BytecodeAssembler as;
    as.variables = {{"argument0", 1}, {"twice", 100001}};
    as.callables = {{"show_debug_message", 0}, {"chain_a", 0}, {"chain_b", 0}};
    return BuildKdatChainGame(sandbox, {"Linked", R"(, "debuggerOff": false)" + headerExtra, false,
                                        R"([{"event": "Step", "number": 0}])",
                                        KdatChainEntries(as, kChainShowsItsArgument), "linked.kdat"});
}

std::atomic<bool> s_done{false};
std::atomic<bool> s_started{false};
std::chrono::steady_clock::time_point s_deadline;
std::function<void()> s_client;
// Runs on the main thread at every frame's wait, before the client starts.
std::function<void()> s_frame;
std::thread s_thread;

class DebugLinkTest : public ::testing::Test {
protected:
    void SetUp() override { game = BuildLinkedGame(sandbox); }
    void TearDown() override {
        if (s_thread.joinable()) s_thread.join();
        s_frame = nullptr;
        Debug_StopServer();
    }

    // Runs the game with the link on; `client` runs on its own thread once
    // the server listens, and the game ends when it returns.
    void Run(std::function<void()> client, std::vector<std::string> args = {"-debugger", "0"}) {
        RunnerTestState state;
        s_done = false;
        s_started = false;
        s_deadline = std::chrono::steady_clock::now() + 20s;
        s_client = std::move(client);
        g_FrameHooks.wait = [](int64_t) {
            std::this_thread::sleep_for(1ms);
            if (s_frame) s_frame();
            if (!s_started && Debug_ServerPort() != 0) {
                s_started = true;
                s_thread = std::thread([] {
                    s_client();
                    s_done = true;
                });
            }
            // Without a server (no option) there is no client to wait for.
            if (!s_started || s_done || std::chrono::steady_clock::now() > s_deadline) GameRunning = false;
        };
        std::vector<std::string> all = {"-game", game};
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_EQ(RunMain(all), 0);
        if (s_thread.joinable()) s_thread.join();
        // With the option the client must have had its turn.
        if (!args.empty()) EXPECT_TRUE(s_started.load());
    }

    static uint32_t Token() {
        std::ifstream in(Debug_TokenPath());
        uint32_t token = 0;
        in >> token;
        return token;
    }

    static bool LoggedIn(DebugClient& client) { return client.Connect(Debug_ServerPort()) && client.Login(Token()); }

    // A read's reply after the request; the reply's header checked.
    static std::vector<uint8_t> Read(DebugClient& client, uint32_t command, const DebugPayload& payload = {}) {
        std::vector<uint8_t> reply;
        EXPECT_TRUE(client.Request(command, payload.bytes));
        EXPECT_TRUE(client.Reply(&reply)) << command;
        if (reply.size() >= 12) {
            uint32_t size, id;
            std::memcpy(&size, reply.data() + 4, 4);
            std::memcpy(&id, reply.data() + 8, 4);
            EXPECT_EQ(size, reply.size());
            EXPECT_EQ(id, command);
        }
        return reply;
    }

    TempSandbox sandbox;
    std::string game;
};

// A client's login block with this token, sent after the greeting.
bool SendLogin(DebugClient& client, uint32_t token) {
    std::vector<uint8_t> greeting;
    const uint32_t block[4] = {0x4B534C31u, 0x6E69676Cu, 16, token};
    return client.ReadExactly(18, &greeting) && client.SendBytes(block, sizeof block);
}

// The farewell, once the server says it; false when it does not in time.
bool Farewell(DebugClient& client, int timeoutMs) {
    std::vector<uint8_t> bye;
    return client.ReadExactly(6, &bye, timeoutMs) && std::string(bye.begin(), bye.end()) == "KS:BYE";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The token file is the user's alone; the right token logs in. A wrong one
// is told so only after a second, on its own connection: every other
// connection's login is read meanwhile, and a good one logs in at once.
TEST_F(DebugLinkTest, TheTokenDecidesTheLogin) {
    Run([] {
        struct stat st {};
        EXPECT_EQ(stat(Debug_TokenPath(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        DebugClient wrong, again;
        ASSERT_TRUE(wrong.Connect(Debug_ServerPort()));
        ASSERT_TRUE(SendLogin(wrong, Token() + 1));
        const auto wrongSent = std::chrono::steady_clock::now();
        ASSERT_TRUE(again.Connect(Debug_ServerPort()));
        ASSERT_TRUE(SendLogin(again, Token() + 2));
        const auto againSent = std::chrono::steady_clock::now();
        DebugClient right;
        EXPECT_TRUE(LoggedIn(right));
        EXPECT_LT(SecondsSince(wrongSent), 0.8);
        for (int i = 0; i < 500 && !Debug_IsConnected(); ++i) std::this_thread::sleep_for(2ms);
        EXPECT_TRUE(Debug_IsConnected());
        // Both wrong logins were read, each told after its own second.
        EXPECT_TRUE(Farewell(wrong, 3000));
        EXPECT_GE(SecondsSince(wrongSent), 0.9);
        EXPECT_TRUE(Farewell(again, 3000));
        EXPECT_GE(SecondsSince(againSent), 0.9);
    });
}

// Connections that send nothing cannot hold the link: the real debugger
// logs in while they wait, however many there are, and each is closed 5
// seconds after it came.
TEST_F(DebugLinkTest, SilentConnectionsCannotHoldTheLink) {
    Run([] {
        std::vector<std::unique_ptr<DebugClient>> silent;
        const auto first = std::chrono::steady_clock::now();
        for (int i = 0; i < 12; ++i) {
            silent.push_back(std::make_unique<DebugClient>());
            ASSERT_TRUE(silent.back()->Connect(Debug_ServerPort()));
        }
        std::this_thread::sleep_for(500ms);
        DebugClient right;
        EXPECT_TRUE(LoggedIn(right));
        EXPECT_LT(SecondsSince(first), 4.0);
        // The newest of them was still waiting; it is told at its fifth second.
        std::vector<uint8_t> greeting;
        ASSERT_TRUE(silent.back()->ReadExactly(18, &greeting));
        EXPECT_TRUE(Farewell(*silent.back(), 8000));
        EXPECT_GE(SecondsSince(first), 4.9);
        EXPECT_LT(SecondsSince(first), 8.0);
        // The debugger is still served.
        EXPECT_TRUE(Debug_IsConnected());
        Read(right, 19, DebugPayload().S32(0));
    });
}

// On a first run the save area does not exist yet: the token file makes it.
TEST_F(DebugLinkTest, AFirstRunMakesTheSaveAreaForTheToken) {
    File_RemoveDirectoryTree(sandbox.save);
    Run([] {
        DebugClient right;
        EXPECT_TRUE(LoggedIn(right));
    });
    EXPECT_EQ(std::string(Debug_TokenPath()), sandbox.save + "debugger.token");
}

// Without the option nothing listens; with it the server is bound to
// 127.0.0.1.
TEST_F(DebugLinkTest, OnlyWithTheOptionAndOnlyOnLoopback) {
    Run([] {}, {});
    EXPECT_FALSE(s_started);
    EXPECT_EQ(Debug_ServerPort(), 0);
    Run([] {
        const vxServer* server = Debug_Server();
        ASSERT_NE(server, nullptr);
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ASSERT_EQ(getsockname(server->listening->descriptor, reinterpret_cast<sockaddr*>(&a), &n), 0);
        EXPECT_EQ(ntohl(a.sin_addr.s_addr), uint32_t(INADDR_LOOPBACK));
    });
}

// The 16-byte pause gets no reply and holds the steps while frames go on;
// resume lets them run again. The status reply carries the console output
// and the pause flag.
TEST_F(DebugLinkTest, PauseResumeAndStatus) {
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        ASSERT_TRUE(c.Request(3));
        EXPECT_FALSE(c.Readable(300));
        const int32_t held = StepCounter;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(StepCounter, held);
        std::vector<uint8_t> status = Read(c, 1, DebugPayload().U32(77).S32(0));
        DebugReader r(status);
        EXPECT_EQ(r.U32(), 1u);   // paused
        EXPECT_EQ(r.U32(), 77u);  // echoed
        r.S32();                  // average frame rate
        r.U32();                  // memory
        EXPECT_EQ(r.U64(), 0u);
        EXPECT_NE(r.Text().find("chain 40\n"), std::string::npos);
        EXPECT_EQ(r.S32(), 0);  // no profile
        EXPECT_TRUE(r.ok);
        ASSERT_TRUE(c.Request(4));
        for (int i = 0; i < 1000 && StepCounter == held; ++i) std::this_thread::sleep_for(2ms);
        EXPECT_GT(StepCounter, held);
    });
}

// Command 5 and ids outside the table are named on the console and get no
// reply; read 19 with count 0 replies with just the count.
TEST_F(DebugLinkTest, UnknownCommandsAndEmptyMultiRead) {
    ConsoleCapture console;
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        ASSERT_TRUE(c.Request(5));
        ASSERT_TRUE(c.Request(99));
        EXPECT_FALSE(c.Readable(300));
        std::vector<uint8_t> reply = Read(c, 19, DebugPayload().S32(0));
        EXPECT_EQ(reply.size(), 16u);
    });
    EXPECT_TRUE(console.Contains("ProcessDebugPacket called with unknown command 5\n"));
    EXPECT_TRUE(console.Contains("ProcessDebugPacket called with unknown command 99\n"));
}

// Instances by id (a missing one reported as not found) and buffers by
// block (past the end: the last block; a missing one 0xFFFFFFFF).
TEST_F(DebugLinkTest, ReadsOfInstancesAndBuffers) {
    static int32_t buffer = -1;
    static std::atomic<int32_t> first{-1};
    s_frame = [] {
        if (buffer < 0) buffer = Buffer_Create(2500, buffer_fixed, 1);
        if (first < 0 && RunningRoom && RunningRoom->instances.head) first = RunningRoom->instances.head->id;
    };
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        ASSERT_TRUE(c.Request(3));  // hold the game while reading
        ASSERT_GE(first.load(), 0);
        std::vector<uint8_t> reply = Read(c, 7, DebugPayload().U32(2).S32(first).S32(5));
        DebugReader r(reply);
        EXPECT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.U32(), uint32_t(first.load()));
        EXPECT_EQ(r.U32(), 1u);
        // The second id's entry is at the end: {5, 0}.
        ASSERT_GE(reply.size(), 8u);
        uint32_t tail[2];
        std::memcpy(tail, reply.data() + reply.size() - 8, 8);
        EXPECT_EQ(tail[0], 5u);
        EXPECT_EQ(tail[1], 0u);

        const struct {
            uint32_t block, offset, length;
        } cases[] = {{0, 0, 1024}, {2, 2048, 452}, {9, 2048, 452}};
        for (const auto& k : cases) {
            std::vector<uint8_t> b = Read(c, 16, DebugPayload().S32(1).S32(buffer).U32(k.block));
            DebugReader br(b);
            EXPECT_EQ(br.U32(), 1u);
            EXPECT_EQ(br.U32(), uint32_t(buffer));
            EXPECT_EQ(br.U32(), 2500u);  // size
            br.U32();                    // type
            br.U32();                    // alignment
            br.U32();                    // position
            EXPECT_EQ(br.U32(), k.offset) << k.block;
            EXPECT_EQ(br.U32(), k.length) << k.block;
            EXPECT_EQ(b.size(), br.at + k.length);
        }
        std::vector<uint8_t> none = Read(c, 16, DebugPayload().S32(1).S32(999).U32(0));
        DebugReader nr(none);
        nr.U32();
        nr.U32();
        EXPECT_EQ(nr.U32(), 0xFFFFFFFFu);
        ASSERT_TRUE(c.Request(4));
    }, {"-debugger", "0"});
    (void)buffer;
}

// Arrays by handle and first row: a negative first row sends all rows up
// to 10 and none past it; otherwise rows from the first, at most 10. A
// grid element set by the debugger, out of range or missing refused.
TEST_F(DebugLinkTest, ReadsOfArraysAndDataStructures) {
    static ScriptValue arrays[3];
    static std::atomic<uint64_t> handles[3];
    static std::atomic<int32_t> grid{-1};
    s_frame = [] {
        if (grid >= 0) return;
        const int32_t rows[3] = {10, 11, 12};
        for (int a = 0; a < 3; ++a) {
            ScriptValue_InitUndefined(&arrays[a]);
            for (int32_t r = 0; r < rows[a]; ++r)
                ScriptValue_InitReal(ScriptValue_ArrayElementForWrite(&arrays[a], r * ARRAY_ROW_STRIDE), r);
            handles[a] = DebugHandle_OfValue(&arrays[a]);
        }
        grid = DsGrid_Create(3, 2);
    };
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        ASSERT_TRUE(c.Request(3));
        const struct {
            int array;
            int32_t first;
            uint32_t rows, firstSent, sent;
        } cases[] = {{0, -1, 10, 0, 10}, {1, -1, 11, 0, 0}, {2, 8, 12, 8, 4}, {2, 30, 12, 30, 0}};
        for (const auto& k : cases) {
            std::vector<uint8_t> reply = Read(c, 12, DebugPayload().U32(1).U64(handles[k.array]).S32(k.first));
            DebugReader r(reply);
            EXPECT_EQ(r.U32(), 1u);
            EXPECT_EQ(r.U64(), handles[k.array].load());
            EXPECT_EQ(r.U32(), k.rows) << k.array << " " << k.first;
            EXPECT_EQ(r.U32(), k.firstSent) << k.array << " " << k.first;
            EXPECT_EQ(r.U32(), k.sent) << k.array << " " << k.first;
            for (uint32_t row = 0; row < k.sent; ++row) {
                EXPECT_EQ(r.U32(), 1u);
                EXPECT_EQ(r.U32(), 0u);  // a real
                EXPECT_EQ(r.F64(), double(k.firstSent + row));
            }
            EXPECT_EQ(r.at, reply.size());
        }
        // An unknown handle: no rows.
        std::vector<uint8_t> none = Read(c, 12, DebugPayload().U32(1).U64(0x0200000000001234ull).S32(-1));
        DebugReader nr(none);
        nr.U32();
        nr.U64();
        EXPECT_EQ(nr.U32(), 0u);

        const struct {
            int32_t id;
            uint32_t x, y, done;
        } sets[] = {{grid, 1, 1, 1}, {grid, 9, 0, 0}, {777, 0, 0, 0}};
        for (const auto& k : sets) {
            std::vector<uint8_t> reply = Read(c, 17, DebugPayload().U32(5).U32(uint32_t(k.id)).U32(k.x).U32(k.y).U32(0).F64(7.5));
            DebugReader r(reply);
            EXPECT_EQ(r.U32(), k.done) << k.id << " " << k.x;
        }
        std::vector<uint8_t> ds = Read(c, 13, DebugPayload().U32(1).U32(5).U32(uint32_t(grid.load())).S32(-1));
        DebugReader dr(ds);
        EXPECT_EQ(dr.U32(), 1u);
        EXPECT_EQ(dr.U32(), 5u);
        EXPECT_EQ(dr.U32(), uint32_t(grid.load()));
        EXPECT_EQ(dr.U32(), 0u);  // a negative start goes as 0
        ASSERT_TRUE(c.Request(4));
    });
    for (ScriptValue& v : arrays) ScriptValue_Free(&v);
}

// A surface and its texture read back whole with the pixels drawn into
// them; an id that names neither gets -1 alone.
TEST_F(DebugLinkTest, ReadsOfTexturesAndSurfaces) {
    static std::atomic<int32_t> surface{-1}, texture{-1};
    static const uint32_t kPixels[8 * 4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80808080u};
    surface = -1;
    texture = -1;
    s_frame = [] {
        if (surface >= 0) return;
        const int32_t id = Surface_Create(8, 4, -1);
        const CSurface* s = Surface_Find(id);
        ASSERT_NE(s, nullptr);
        Texture_WritePixels(kPixels, Texture_GetDevice(s->texture), 0, 0, 8, 4);
        texture = s->texture;
        surface = id;
    };
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        ASSERT_TRUE(c.Request(3));
        ASSERT_GE(surface.load(), 0);
        const struct {
            int32_t id;
            uint32_t isTexture;
            int32_t texture, surface;
        } cases[] = {{surface, 0, texture, surface}, {texture, 1, texture, -1}, {999, 0, -1, 0}, {999, 1, -1, 0}};
        DebugPayload request;
        request.S32(4);
        for (const auto& k : cases) request.S32(k.id).U32(k.isTexture);
        std::vector<uint8_t> reply = Read(c, 18, request);
        DebugReader r(reply);
        EXPECT_EQ(r.U32(), 4u);
        for (const auto& k : cases) {
            EXPECT_EQ(r.S32(), k.texture) << k.id << " " << k.isTexture;
            if (k.texture < 0) continue;
            EXPECT_EQ(r.S32(), k.surface);
            const uint32_t width = r.U32(), height = r.U32();
            EXPECT_GE(width, 8u);
            EXPECT_GE(height, 4u);
            ASSERT_EQ(r.U32(), width * height * 4);
            ASSERT_LE(r.at + width * height * 4, reply.size());
            for (int p = 0; p < 4; ++p) {
                uint32_t pixel;
                std::memcpy(&pixel, reply.data() + r.at + 4 * p, 4);
                EXPECT_EQ(pixel, kPixels[p]) << k.isTexture << " pixel " << p;
            }
            r.Skip(width * height * 4);
        }
        EXPECT_EQ(r.at, reply.size());
        ASSERT_TRUE(c.Request(4));
    });
}

// In a game of the version-2 data mode the status reply carries what the
// game did since the last one: messages, surfaces made, resized and freed,
// a saved and a loaded game, a room switch.
TEST_F(DebugLinkTest, TheGamesFrameEventsArrive) {
    game = BuildLinkedGame(sandbox, R"(, "major": 2)");
    static std::atomic<int32_t> surface{-1};
    static std::atomic<bool> acted{false};
    surface = -1;
    acted = false;
    s_frame = [] {
        if (acted || !g_Debugger.connected) return;
        const Val id = CallAs(nullptr, "surface_create", {8, 4});
        CallAs(nullptr, "surface_resize", {id, 16, 8});
        CallAs(nullptr, "surface_free", {id});
        CallAs(nullptr, "surface_free", {id});  // gone: nothing more to tell
        const int32_t buffer = Buffer_Create(1024, buffer_grow, 1);
        CallAs(nullptr, "game_save_buffer", {buffer});
        CallAs(nullptr, "game_load_buffer", {buffer});
        CallAs(nullptr, "debug_event", {"marker"});
        PendingRoomCode = CurrentRoomIndex;
        surface = int32_t(id.v.real);
        acted = true;
    };
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        for (int i = 0; i < 2000 && !acted; ++i) std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(acted.load());
        std::this_thread::sleep_for(100ms);  // the room switch, a step or more
        ASSERT_TRUE(c.Request(3));
        std::vector<uint8_t> status = Read(c, 1, DebugPayload().U32(0).S32(0));
        DebugReader r(status);
        r.Skip(3 * 4 + 4 + 4 + 8);  // paused, echo, frame rates, memory, 0
        uint16_t count = 0;
        ASSERT_LE(r.at + 2, status.size());
        std::memcpy(&count, status.data() + r.at, 2);
        r.Skip(2);
        std::multimap<uint16_t, std::string> events;
        for (uint16_t i = 0; i < count && r.ok; ++i) {
            uint16_t kind = 0;
            std::memcpy(&kind, status.data() + r.at, 2);
            r.Skip(2);
            events.emplace(kind, r.Text());
        }
        ASSERT_TRUE(r.ok);
        const std::string id = std::to_string(surface.load());
        const std::pair<uint16_t, std::string> expected[] = {
            {1, "chain 40"}, {1, "marker"}, {2, "Save game"}, {2, "Load game"}, {2, "Room switch from r to r"},
            {4, "Create 8x4 surface (id " + id + ")"}, {4, "Resize surface to 16x8 (id " + id + ")"},
            {4, "Free surface (id " + id + ")"}};
        for (const auto& e : expected) {
            size_t seen = 0;
            for (auto [at, end] = events.equal_range(e.first); at != end; ++at) seen += at->second == e.second;
            if (e.second == "chain 40") EXPECT_GE(seen, 1u) << e.second;
            else EXPECT_EQ(seen, 1u) << e.first << " " << e.second;
        }
        ASSERT_TRUE(c.Request(4));
    });
}

// The dump's size word equals the bytes sent; it starts with the version
// tag, the format 4 and the platform number.
TEST_F(DebugLinkTest, TheStructureDumpSizesItself) {
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        std::vector<uint8_t> dump = Read(c, 2);
        DebugReader r(dump);
        EXPECT_EQ(r.U32(), 0x5645525Fu);
        EXPECT_EQ(r.U32(), 4u);
        EXPECT_EQ(r.U32(), 6u);  // os_linux
        EXPECT_EQ(r.U32(), 0x434F4445u);
        // chain_a's local list, as kdat filed it: its one local by name.
        IBuffer locals;
        DebugPacket_WriteString(&locals, "ksl_Script_chain_a");
        DebugWrite_U32(&locals, 1);
        DebugWrite_S32(&locals, 200000);
        DebugPacket_WriteString(&locals, "twice");
        const uint8_t* list = locals.GetData();
        EXPECT_NE(std::search(dump.begin(), dump.end(), list, list + locals.GetPosition()), dump.end());
    });
}

// A breakpoint by code handle and offset stops the game inside the
// interpreter; steps in modes 0, 1 and 2 stop where they should; a
// disconnect clears the breakpoints and resumes.
TEST_F(DebugLinkTest, BreakpointsStepsAndDisconnect) {
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        // The scripts' code handles from the dump.
        std::vector<uint8_t> dump = Read(c, 2);
        DebugReader r(dump);
        r.Skip(16);  // VER_, 4, platform, CODE
        const uint32_t codes = r.U32();
        for (uint32_t i = 0; i < codes && r.ok; ++i) {
            r.U32();
            r.Text();
            const uint32_t n = r.U32();
            r.Skip((n + 3) & ~3u);
        }
        EXPECT_EQ(r.U32(), 0x4F424A5Fu);
        const uint32_t objects = r.U32();
        for (uint32_t i = 0; i < objects && r.ok; ++i) {
            r.Skip(24);
            r.Text();
            for (int t = 0; t < 15; ++t) {
                const uint32_t events = r.U32();
                for (uint32_t e = 0; e < events && r.ok; ++e) {
                    r.Skip(16);
                    r.Text();
                }
            }
        }
        EXPECT_EQ(r.U32(), 0x53435254u);
        std::map<std::string, uint64_t> scripts;
        const uint32_t count = r.U32();
        for (uint32_t i = 0; i < count && r.ok; ++i) {
            const int32_t index = r.S32();
            const uint64_t handle = index >= 0 ? r.U64() : 0;
            scripts[r.Text()] = handle;
        }
        ASSERT_TRUE(r.ok);
        ASSERT_NE(scripts["chain_a"], 0u);
        const uint64_t chainA = scripts["chain_a"], chainB = scripts["chain_b"];

        // Where the next break holds: the running code's handle and offset,
        // asked until a break other than `previous` answers (requests are
        // served in order: one sent with a step may still see the game run).
        using Where = std::pair<uint64_t, uint32_t>;
        auto next = [&c](Where previous) {
            for (int i = 0; i < 500; ++i) {
                std::vector<uint8_t> s = Read(c, 11, DebugPayload().S32(0));
                DebugReader v(s);
                if (v.U32() == 1) {
                    v.U32();
                    v.U64();
                    const uint64_t code = v.U64();
                    const Where at{code, v.U32()};
                    if (at != previous) return at;
                }
                std::this_thread::sleep_for(2ms);
            }
            return Where{0, 0};
        };

        ASSERT_TRUE(c.Request(9, DebugPayload().U32(1).U64(chainA + 8).U32(1).bytes));
        const Where hit = next(Where{0, 0});
        EXPECT_EQ(hit, Where(chainA, 8));
        // Into: the next code object (no line table: chain_a is one line).
        ASSERT_TRUE(c.Request(9, DebugPayload().U32(1).U64(chainA + 8).U32(0).bytes));
        ASSERT_TRUE(c.Request(6, DebugPayload().S32(0).bytes));
        const Where into = next(hit);
        EXPECT_EQ(into.first, chainB);
        // Out: back in chain_a, past the call.
        ASSERT_TRUE(c.Request(6, DebugPayload().S32(2).bytes));
        const Where out = next(into);
        EXPECT_EQ(out.first, chainA);
        EXPECT_GT(out.second, 8u);
        // Over: the caller, the step event's code.
        ASSERT_TRUE(c.Request(6, DebugPayload().S32(1).bytes));
        const Where over = next(out);
        EXPECT_NE(over.first, 0u);
        EXPECT_NE(over.first, chainA);
        EXPECT_NE(over.first, chainB);

        // A breakpoint set, then the debugger goes: the game runs on free.
        ASSERT_TRUE(c.Request(9, DebugPayload().U32(1).U64(chainB).U32(1).bytes));
        ASSERT_TRUE(c.Request(4));
        EXPECT_EQ(next(over), Where(chainB, 0));
        c.Close();
        for (int i = 0; i < 2500 && Debug_IsConnected(); ++i) std::this_thread::sleep_for(2ms);
        EXPECT_FALSE(Debug_IsConnected());
        const int32_t steps = StepCounter;
        for (int i = 0; i < 2500 && StepCounter < steps + 3; ++i) std::this_thread::sleep_for(2ms);
        EXPECT_GE(StepCounter, steps + 3);
        for (int i = 0; i < VM_BREAKPOINT_COUNT; ++i) EXPECT_EQ(VMBreakpoint_Entry(i)->address, nullptr);
    });
}

// Quit while connected: the server stays until the debugger goes, then is
// killed once.
TEST_F(DebugLinkTest, QuitWhileConnected) {
    ConsoleCapture console;
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        ASSERT_TRUE(c.Request(20));
        std::this_thread::sleep_for(100ms);
        EXPECT_NE(Debug_ServerPort(), 0);
        c.Close();
        for (int i = 0; i < 2500 && Debug_ServerPort() != 0; ++i) std::this_thread::sleep_for(2ms);
        EXPECT_EQ(Debug_ServerPort(), 0);
    });
    EXPECT_TRUE(console.Contains("Got Debugger quit command\n"));
    size_t n = 0;
    for (size_t at = console.text.find("Killing debug server\n"); at != std::string::npos;
         at = console.text.find("Killing debug server\n", at + 1))
        ++n;
    EXPECT_EQ(n, 1u);
}

// While a modal dialog blocks the main thread the keep-alive thread serves
// the debugger's requests; a dialog without a debugger starts no thread.
TEST_F(DebugLinkTest, KeepAliveDuringAModalDialog) {
    static std::atomic<int> phase{0};  // 1 asked, 2 dialog open, 3 answered
    static bool threadRan = false;
    phase = 0;
    s_frame = [] {
        if (phase != 1) return;
        // The main thread blocks in a "dialog" until the client was served.
        Debug_BeginModalDialog();
        threadRan = Debug_KeepAliveRunning();
        phase = 2;
        for (int i = 0; i < 2500 && phase != 3; ++i) std::this_thread::sleep_for(2ms);
        Debug_EndModalDialog();
    };
    Run([] {
        DebugClient c;
        ASSERT_TRUE(LoggedIn(c));
        for (int i = 0; i < 2500 && !Debug_IsConnected(); ++i) std::this_thread::sleep_for(2ms);
        phase = 1;
        for (int i = 0; i < 2500 && phase != 2; ++i) std::this_thread::sleep_for(2ms);
        ASSERT_EQ(phase, 2);
        std::vector<uint8_t> reply = Read(c, 19, DebugPayload().S32(0));
        EXPECT_EQ(reply.size(), 16u);
        phase = 3;
    });
    EXPECT_TRUE(threadRan);
    EXPECT_FALSE(Debug_KeepAliveRunning());
}

// The frame events since the last status reply: at most 4096, the 4097th
// warns once until the list is sent; captured output keeps to 32766 bytes.
TEST(DebugLinkState, FrameEventsAndOutputLimits) {
    ConsoleCapture console;
    const bool layer = LayerMode;
    LayerMode = true;
    g_Debugger.connected = true;
    for (int i = 0; i < 4098; ++i) Debug_AddFrameEvent(1, "event %d", i);
    size_t warnings = 0;
    for (size_t at = console.text.find("Tag name array exceeds max length of 4096 per frame");
         at != std::string::npos; at = console.text.find("Tag name array", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u);
    IBuffer reply;
    Debug_WriteFrameEvents(&reply);
    uint16_t count = 0;
    std::memcpy(&count, reply.GetData(), 2);
    EXPECT_EQ(count, 4096);
    console.Clear();
    for (int i = 0; i < 4097; ++i) Debug_AddFrameEvent(2, "again");
    EXPECT_TRUE(console.Contains("Tag name array exceeds"));
    IBuffer again;
    Debug_WriteFrameEvents(&again);

    // Output: exactly 32766 bytes are kept, one more byte is dropped whole.
    IBuffer drain;
    Debug_WriteOutput(&drain);
    const struct {
        size_t first, second;
        size_t kept;
    } cases[] = {{32000, 766, 32766}, {32000, 767, 32000}};
    for (const auto& c : cases) {
        Debug_AppendOutput(std::string(c.first, 'a').c_str());
        Debug_AppendOutput(std::string(c.second, 'b').c_str());
        IBuffer out;
        Debug_WriteOutput(&out);
        uint32_t length = 0;
        std::memcpy(&length, out.GetData(), 4);
        EXPECT_EQ(length, c.kept + 1) << c.second;
    }
    g_Debugger.connected = false;
    LayerMode = layer;
}

}  // namespace
