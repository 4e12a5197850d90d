/*
 * Runs the debug server, with nearly all of its state in one record, L. The server calls back
 * through the hooks set at its start: a connection is admitted, waits in a list until its login
 * block carries the run's token, then becomes the one connection whose packets are processed. The
 * server is polled from the end of each frame, from the pause loop, or from a thread while a modal
 * dialog is open. Meanwhile console text, frame events and frame rates gather in L until the
 * writers of a reply take them out and start them over.
 */
#include "Debug/DebugLink.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Code/VMBreakpoint.h"
#include "Code/VM_Exec.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Core/ShellServices.h"
#include "Debug/DebugWrite.h"
#include "Debug/Debug_Commands.h"
#include "Debug/Profiler.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Networking/Network_Wire.h"
#include "Networking/vxServer.h"
#include "Networking/vxSocket.h"
#include "Object/Instance_Class.h"
#include "Platform/ServiceTable.h"
#include "Platform/Thread.h"
#include "Platform/Timing.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Support/DS_Registry.h"
#include "platform/Secrets.h"

namespace {

constexpr uint32_t kOutputCapacity = 32768;
constexpr int32_t kMaxFrameEvents = 4096;
// A connection that has not logged in by then is closed: one that sends
// nothing cannot hold the link.
constexpr int64_t kLoginWindowMicros = 5000000;
// A wrong token is told only after this, so that each guess costs a
// connection this long; the other connections are served meanwhile.
constexpr int64_t kRefusalMicros = 1000000;
// Connections awaiting their login at once; a newer one takes the place
// of the oldest that has sent nothing.
constexpr size_t kMaxWaiting = 8;

// A connection greeted and not logged in yet.
struct WaitingConnection {
    vxSocket* socket;
    // In Timing_NowMicros time: first the login deadline, then, after a wrong token, the moment of
    // the refusal.
    int64_t closeAt;
    bool refused;  // sent a wrong token: told so at closeAt
};

struct FrameEvent {
    uint32_t kind;
    std::string text;
};

struct DebugLinkState {
    vxServer* server = nullptr;
    vxSocket* connection = nullptr;  // the logged-in debugger
    // Stays set until the debugger has disconnected; Debug_UpdateFrame then destroys the server.
    bool quitRequested = false;
    uint32_t token = 0;
    std::string tokenPath;
    std::vector<WaitingConnection> waiting;
    int32_t selectedInstance = -1;
    std::string pendingMessage;
    bool hasPendingMessage = false;
    bool captureOutput = false;
    std::string output;
    std::vector<FrameEvent> frameEvents;
    bool eventsWarned = false;
    float frameRateSum = 0;
    int32_t frameRateCount = 0;
    CThread* keepAlive = nullptr;
    std::atomic<bool> keepAliveStop{false};
    bool mouseWasDown = false;
} L;

int64_t Now() { return Timing_NowMicros(); }

// Captured console output goes to the debugger; a test's sink keeps its own.
void (*s_previousSink)(const char*) = nullptr;
// The replaced sink gets each text whether or not capture is on.
void CaptureSink(const char* text) {
    if (L.captureOutput) Debug_AppendOutput(text);
    if (s_previousSink) s_previousSink(text);
}

// Closes the waiting connections whose time is up.
void CloseLateLogins() {
    const int64_t now = Now();
    // The partition must be stable: Admit takes the first silent entry as the oldest, so the list
    // has to stay in order of arrival.
    const auto late = std::stable_partition(L.waiting.begin(), L.waiting.end(),
                                            [&](const WaitingConnection& w) { return now < w.closeAt; });
    // The late ones are copied out and erased before the first Dismiss, because OnDisconnect edits
    // L.waiting too and would upset a loop running over the list itself.
    const std::vector<WaitingConnection> closing(late, L.waiting.end());
    L.waiting.erase(late, L.waiting.end());
    for (const WaitingConnection& w : closing) {
        // A refused connection was already reported by CheckLogin when its token failed.
        if (!w.refused) g_DebugConsole.Output("Debugger connection closed: no login within 5 seconds\n");
        L.server->Dismiss(w.socket);
    }
}

void PollServer() {
    if (!L.server) return;
    L.server->Poll();
    // Callbacks run inside Poll, so the server pointer is read afresh before late connections are
    // dismissed through it.
    if (L.server) CloseLateLogins();
}

// The instance under the mouse, picked on the press only.
void PickInstanceUnderMouse() {
    const bool down = IO_DeviceMouseButtonDown(1, 0);
    if (down == L.mouseWasDown) return;
    // Remembering the button's state makes this act on changes only: holding the button picks
    // once, and a release leaves the selection as it is.
    L.mouseWasDown = down;
    if (!down || RunningRoom == nullptr) return;
    // A press that hits nothing leaves -1, so clicking an empty spot clears the selection. Where
    // instances overlap, the first hit in list order wins.
    L.selectedInstance = -1;
    int x = 0, y = 0;
    Window_WindowToRoom(IO_GetDeviceRawX(0), IO_GetDeviceRawY(0), &x, &y);
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
        if (inst->destroyed || inst->deactivated) continue;
        if (inst->CollisionPoint(float(x), float(y), true)) {
            L.selectedInstance = inst->id;
            return;
        }
    }
}

// ---- The server's calls ------------------------------------------------------------------

std::vector<WaitingConnection>::iterator Waiting(const vxSocket* connection) {
    return std::find_if(L.waiting.begin(), L.waiting.end(),
                        [&](const WaitingConnection& w) { return w.socket == connection; });
}

// One debugger at a time; a full waiting list makes room by closing its
// oldest connection that has sent nothing.
bool Admit() {
    // With 8 waiting, of which 3 are refused, the oldest of the other 5 gives up its place. With
    // all 8 refused the newcomer is turned away, so a refused connection keeps its delay.
    if (L.connection != nullptr) return false;
    if (L.waiting.size() < kMaxWaiting) return true;
    auto silent = std::find_if(L.waiting.begin(), L.waiting.end(), [](const WaitingConnection& w) { return !w.refused; });
    if (silent == L.waiting.end()) return false;
    // The socket is kept aside because erasing the entry invalidates the iterator.
    vxSocket* socket = silent->socket;
    L.waiting.erase(silent);
    L.server->Dismiss(socket);
    return true;
}

// Appending at the end is what keeps the list ordered from oldest to newest.
void OnAccept(vxSocket* connection) { L.waiting.push_back({connection, Now() + kLoginWindowMicros, false}); }

// Decides on one login block. Accepting takes the connection off the waiting list; a wrong token
// keeps it there on hold until CloseLateLogins dismisses it. A connection that is not on the list
// is refused outright.
NetworkLoginVerdict CheckLogin(vxSocket* connection, const uint8_t* block, int n) {
    auto w = Waiting(connection);
    if (w == L.waiting.end()) return NETWORK_LOGIN_REFUSE;
    if (w->refused) return NETWORK_LOGIN_HOLD;  // one guess a connection
    uint32_t word = 0;
    // The token is the four bytes at offset 12. A block shorter than NETWORK_LOGIN_SIZE is never
    // read and counts as a wrong token.
    if (n >= NETWORK_LOGIN_SIZE) std::memcpy(&word, block + 12, 4);
    if (n >= NETWORK_LOGIN_SIZE && word == L.token) {
        // Left on the list, the logged-in debugger would be dismissed when its login deadline
        // passed.
        L.waiting.erase(w);
        return NETWORK_LOGIN_ACCEPT;
    }
    g_DebugConsole.Output("Debugger login refused: wrong token\n");
    w->refused = true;
    // This replaces the login deadline: a wrong token sent 4.9 seconds after the greeting is
    // answered at 5.9 seconds, not at 5.
    w->closeAt = Now() + kRefusalMicros;
    return NETWORK_LOGIN_HOLD;
}

void OnLogin(vxSocket* connection) {
    L.connection = connection;
    Debug_SetConnected(true);
}

// Serves both kinds of connection: a waiting one only leaves the list, while losing the debugger
// also undoes what it did to the running game.
void OnDisconnect(vxSocket* connection) {
    auto w = Waiting(connection);
    if (w != L.waiting.end()) L.waiting.erase(w);
    if (connection != L.connection) return;
    L.connection = nullptr;
    Debug_ClearBreakpoints();
    // Nobody is left to send a resume, so the pause is lifted here; this also ends a pause loop
    // that is under way.
    Debug_SetPaused(false);
    Debug_SetConnected(false);
}

void OnPacket(vxSocket* connection, IBuffer* reply, const uint8_t* data, int n) {
    if (connection != L.connection || reply == nullptr) return;
    // Rewinding makes each reply start at the front of the buffer, over the one before.
    reply->Seek(0, 0);
    ProcessDebugPacket(connection, reply, data, n);
}

// Polls about every 16 ms until told to stop. The flag is read under the same mutex that
// Debug_EndModalDialog holds to set it, and it is looked at after a poll, so the thread serves the
// link at least once.
int32_t KeepAliveThread(CThread* thread) {
    for (;;) {
        PollServer();
        thread->termMutex.Enter();
        const bool stop = L.keepAliveStop.load();
        thread->termMutex.Leave();
        if (stop) return 0;
        Thread_SleepMillis(16);
    }
}

}  // namespace

// Everything that can fail comes first: the token, its file, then the listening socket. L, the
// hooks and the console sink are touched only after that, so a false return leaves them as they
// were. With a server already running the call gives true and ignores the port.
bool Debug_StartServer(int port) {
    if (L.server) return true;
    if (GameData_Header().debuggerOff) {
        g_OutputConsole.Output("The game data disables the debugger: no debugger link\n");
        return false;
    }
    uint32_t token = 0;
    if (!Secret_Random32(&token)) {
        g_OutputConsole.Output("No random token for the debugger link: no debugger link\n");
        return false;
    }
    const std::string path = LoadSave_ResolveSavePath("debugger.token");
    // The largest token, 4294967295, takes 10 digits; with the newline and the zero that is 12 of
    // the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%u\n", token);
    // On a first run the save area does not exist yet.
    if (!path.empty()) File_CreateDirectoryOfPath(path);
    if (path.empty() || !Secret_WritePrivateFile(path.c_str(), text)) {
        g_OutputConsole.Output("Cannot write the debugger token: no debugger link\n");
        return false;
    }
    auto* server = new vxServer(false);
    // The debugger and the connections awaiting their login.
    if (server->Start(0, port, int(kMaxWaiting) + 1, true) != 0) {
        g_OutputConsole.Output("Cannot start the debug server on port %d\n", port);
        delete server;
        return false;
    }
    L.server = server;
    L.token = token;
    L.tokenPath = path;
    L.waiting.clear();
    g_NetworkDebuggerHooks.admit = Admit;
    g_NetworkDebuggerHooks.onAccept = OnAccept;
    g_NetworkDebuggerHooks.checkLogin = CheckLogin;
    g_NetworkDebuggerHooks.onLogin = OnLogin;
    g_NetworkDebuggerHooks.onDisconnect = OnDisconnect;
    g_NetworkDebuggerHooks.onPacket = OnPacket;
    L.captureOutput = true;
    // The sink can still be in place from an earlier server, as the quit path in Debug_UpdateFrame
    // does not take it out. Saving CaptureSink as its own predecessor would make it call itself
    // without end.
    if (g_ConsoleDebuggerSink != CaptureSink) {
        s_previousSink = g_ConsoleDebuggerSink;
        g_ConsoleDebuggerSink = CaptureSink;
    }
    // The port is asked of the server because the argument may be 0, which lets the system choose.
    g_OutputConsole.Output("Debugger listening on 127.0.0.1:%d; its login token is in %s\n", Debug_ServerPort(),
                           path.c_str());
    return true;
}

void Debug_StopServer() {
    // Done first, while L.connection still names the debugger: OnDisconnect clears breakpoints and
    // pause only for that connection.
    if (L.connection) OnDisconnect(L.connection);
    if (L.server) vxServer_Destroy(L.server);
    L.server = nullptr;
    L.connection = nullptr;
    L.waiting.clear();
    L.quitRequested = false;
    L.captureOutput = false;
    L.output.clear();
    L.frameEvents.clear();
    L.eventsWarned = false;
    L.hasPendingMessage = false;
    L.frameRateSum = 0;
    L.frameRateCount = 0;
    // Put back only if it is still ours; a sink installed since then stays.
    if (g_ConsoleDebuggerSink == CaptureSink) g_ConsoleDebuggerSink = s_previousSink;
    s_previousSink = nullptr;
}

int Debug_ServerPort() { return L.server && L.server->listening ? L.server->listening->peerPort : 0; }
const vxServer* Debug_Server() { return L.server; }
const char* Debug_TokenPath() { return L.tokenPath.c_str(); }

bool Debug_IsConnected() { return g_Debugger.connected; }

void Debug_SetConnected(bool connected) {
    g_Debugger.connected = connected;
    if (connected) {
        g_DebugConsole.Output("Debugger connected\n");
        return;
    }
    g_DebugConsole.Output("Debugger disconnected\n");
    // The debugger can switch the room speed wait off, so its leaving switches the wait back on.
    g_Debugger.frameTimingWait = true;
    Profiler_SetDebugMode(false);
}

// Pausing and resuming both drop the current step position, so no step carries over from one stop
// to the next.
void Debug_SetPaused(bool paused) {
    Profiler_SetSuspended(paused);
    g_Debugger.paused = paused;
    g_Debugger.stepLine = -1;
    g_Debugger.stepCode = nullptr;
    if (!paused) Window_BringToFront();
}

bool Debug_IsPaused() { return g_Debugger.paused; }

void Debug_UpdateFrame() {
    if (!L.server) return;
    g_Debugger.lastServiceMicros = Now();
    // Requests see and patch the code as it was loaded.
    VMBreakpoint_DisarmAll();
    PollServer();
    // Breakpoints are disarmed only for the length of the poll and must be armed again before any
    // script runs.
    VMBreakpoint_ArmAll();
    if (g_Debugger.paused) {
        PickInstanceUnderMouse();
    } else {
        // Only running frames are counted, so a long pause does not distort the average.
        L.frameRateSum += DebugOverlay_FrameRate();
        ++L.frameRateCount;
    }
    // A quit request waits for the connection to end; the server is not destroyed while the
    // debugger is still logged in.
    if (!g_Debugger.connected && L.quitRequested) {
        g_DebugConsole.Output("Killing debug server\n");
        L.quitRequested = false;
        vxServer_Destroy(L.server);
        L.server = nullptr;
        L.waiting.clear();
    }
}

// Holds the caller while window messages and the debugger are still served. A step request returns
// true with the pause flag still set. Losing the server also ends the loop, since no resume could
// arrive without one.
bool Debug_WaitWhilePaused() {
    Profiler_SetSuspended(true);
    g_Debugger.breakRequested = false;
    g_Debugger.paused = true;
    do {
        PickInstanceUnderMouse();
        g_Debugger.lastServiceMicros = Now();
        Service_Do(g_ShellServices.processMessages);
        PollServer();
        if (g_Debugger.stepMode >= 0) return true;
        // The short sleep keeps the loop from using a whole processor core; it is skipped once the
        // loop is about to end.
        if (g_Debugger.paused && GameRunning) Thread_SleepMillis(1);
    } while (g_Debugger.paused && GameRunning && L.server);
    return false;
}

void Debug_BeginModalDialog() {
    Profiler_SetSuspended(true);
    // A second dialog opened inside the first shares the thread that already runs.
    if (L.keepAlive) return;
    g_Debugger.breakRequested = false;
    // Still true from the last dialog; without the reset a new thread would stop after one poll.
    L.keepAliveStop = false;
    DsMutex_ShareWithAnotherThread();  // the link's state writers read the data structures
    L.keepAlive = new CThread();
    L.keepAlive->Start(KeepAliveThread, nullptr);
}

void Debug_EndModalDialog() {
    Profiler_SetSuspended(false);
    if (!L.keepAlive) return;
    L.keepAlive->termMutex.Enter();
    L.keepAliveStop = true;
    L.keepAlive->termMutex.Leave();
    // The thread uses the mutex inside its CThread, so it must have ended before the object is
    // deleted, and before the data structures stop being shared.
    L.keepAlive->Join();
    delete L.keepAlive;
    L.keepAlive = nullptr;
    DsMutex_StopSharing();
}

bool Debug_KeepAliveRunning() { return L.keepAlive != nullptr; }

void Debug_AppendOutput(const char* text) {
    if (text == nullptr) return;
    const size_t length = std::strlen(text);
    // The limit is 32766 bytes: with 32760 held, a text of 7 bytes is dropped, yet a later one of
    // 6 still fits.
    if (L.output.size() + length > kOutputCapacity - 2) return;
    L.output += text;
}

void Debug_AddFrameEvent(int32_t kind, const char* format, ...) {
    if (!LayerMode || GameData_Header().debuggerOff || !g_Debugger.connected) return;
    if (int32_t(L.frameEvents.size()) >= kMaxFrameEvents) {
        // Warned once until Debug_WriteFrameEvents empties the list, or each further event would
        // print the line again.
        if (!L.eventsWarned) {
            g_OutputConsole.Output("Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n",
                                   kMaxFrameEvents);
            L.eventsWarned = true;
        }
        return;
    }
    char text[512];
    va_list args;
    va_start(args, format);
    // A text longer than 511 bytes is cut to fit.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[sizeof text - 1] = 0;
    L.frameEvents.push_back({uint32_t(kind), text});
}

void Debug_HoldForError(const char* text) {
    L.pendingMessage = text ? text : "";
    L.hasPendingMessage = true;
    Debug_AddFrameEvent(1, "Show error");
    Debug_WaitWhilePaused();
    // The message ends with the hold, even if the debugger never fetched it.
    L.hasPendingMessage = false;
    L.pendingMessage.clear();
}

void Debug_WriteOutput(IBuffer* buffer) {
    DebugPacket_WriteString(buffer, L.output.c_str());
    L.output.clear();
}

void Debug_WriteCallStack(IBuffer* buffer, bool wanted) {
    if (wanted && g_VMCurrent) Debug_WriteVMCallStack(buffer, g_VMCurrent, true);
    else DebugWrite_U32(buffer, 0);
}

void Debug_WriteLastMessage(IBuffer* buffer) {
    DebugPacket_WriteString(buffer, L.hasPendingMessage ? L.pendingMessage.c_str() : "");
    // Clearing the flag delivers a message once; later replies carry an empty text until the next
    // error.
    L.hasPendingMessage = false;
    L.pendingMessage.clear();
}

void Debug_WriteFrameEvents(IBuffer* buffer) {
    // The list is capped at 4096 events, so the count fits 16 bits.
    const uint16_t count = uint16_t(L.frameEvents.size());
    buffer->WriteBytes(&count, 2, 1);
    for (const FrameEvent& e : L.frameEvents) {
        const uint16_t kind = uint16_t(e.kind);
        buffer->WriteBytes(&kind, 2, 1);
        DebugPacket_WriteString(buffer, e.text.c_str());
    }
    L.frameEvents.clear();
    L.eventsWarned = false;
}

int32_t Debug_TakeAverageFrameRate() {
    // The fraction is cut off: three frames adding up to 179.1 give 59.
    const int32_t average = L.frameRateCount > 0 ? int32_t(L.frameRateSum / float(L.frameRateCount)) : 0;
    L.frameRateSum = 0;
    L.frameRateCount = 0;
    return average;
}

int32_t Debug_SelectedInstance() { return L.selectedInstance; }

void Debug_RequestQuit() {
    g_DebugConsole.Output("Got Debugger quit command\n");
    L.quitRequested = true;
}

void Debug_ClearBreakpoints() { VMBreakpoint_ClearAll(); }

void Debug_SetFrameTimingWait(bool on) { g_Debugger.frameTimingWait = on; }

void DebugConnection_Send(vxSocket* connection, const uint8_t* data, int n) {
    if (connection && n > 0) connection->Send(data, n);
}

void DebugPacket_WriteBytes(IBuffer* buffer, const void* bytes, uint32_t length) {
    DebugWrite_U32(buffer, length);
    if (length > 0) buffer->WriteBytes(bytes, 1, int32_t(length));
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    // The outer mask turns a full 4 into 0: length 5 gets 3 zeros, length 8 none. The length
    // written before the bytes does not include these zeros.
    const uint32_t pad = (4 - (length & 3)) & 3;
    if (pad) buffer->WriteBytes(zeros, 1, int32_t(pad));
}

namespace {
const ServiceInstaller s_debugLinkServices([] {
    g_DebuggerServices.updateFrame = Debug_UpdateFrame;
    g_DebuggerServices.waitWhilePaused = [] { Debug_WaitWhilePaused(); };
    g_DebuggerServices.runExpression = Debug_RunVMExpression;
    g_DebuggerServices.watchString = Debug_WatchString;
    // The text goes in as an argument of "%s", so percent signs in it are not taken as formats.
    g_DebuggerServices.frameEvent = [](int32_t kind, const char* text) { Debug_AddFrameEvent(kind, "%s", text); };
});
}  // namespace
