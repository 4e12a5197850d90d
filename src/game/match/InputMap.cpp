/*
 * Fills each player's input map, which holds a grid of buttons under a frame number, in a way
 * chosen by the System's current flow. The local flows poll both players and keep a grid only when
 * it adds something. The lobby flow polls the local player for a frame ahead, sends that, hashes
 * the state at intervals and checks for the remote player's grid without blocking. A polled grid
 * belongs to the map once added and must otherwise be destroyed here.
 */
#include "match/InputMap.h"

#include "Platform/Timing.h"
#include "input/ButtonChecks.h"
#include "input/Polling.h"
#include "match/GeneralUtilities.h"
#include "modes/Flows.h"
#include "netplay/LegacyNetworkMessages.h"
#include "netplay/LegacyStateSnapshotsAndRollback.h"

namespace ksl {

namespace {

constexpr double kBufferU8 = 1, kBufferU16 = 3, kBufferString = 11;
constexpr double kStateHashMessage = 23, kInputRequestMessage = 22;
// Both are measured by NowMillis in real time, not in frames, so a slow frame rate does not
// stretch them.
constexpr double kTimeoutMillis = 6000, kResendMillis = 500;

// Null means the platform timer is used.
double (*g_clock)() = nullptr;

double NowMillis() { return g_clock ? g_clock() : static_cast<double>(Timing_NowMicros()) / 1000; }

bool Has(CInstance* self, CInstance* other, const Value& map, double frame) {
    return Call(kslFunc_ds_map_exists, self, other, map, frame).True();
}

// Local play: this frame's grid of each player, kept by the storing rule.
void StoreLocal(CInstance* self, CInstance* other, double frame) {
    for (int player = 1; player <= 2; ++player) {
        double grid = pollPlayerJoystick(self, other, player);
        Value map = Get(self, kslVar_inputMap, At(player));
        if (Has(self, other, map, frame)) {
            Call(kslFunc_ds_grid_destroy, self, other, grid);
            return;  // the prefilled frames: the other player is not polled either
        }
        // Looked up before anything is added, so the comparison is with an earlier grid and not
        // with the new one.
        double last = findLastInput(self, other, player);
        // The test for -1 comes first so that no missing grid is compared. Buttons pressed at
        // frame 61 and held are stored at 61, dropped from 62 to 119 and stored again at 120,
        // since every 60th frame is kept regardless.
        if (Eq(last, -1) || Eq(Mod(frame, 60), 0) || !gridRegionsMatchAXYBXYWH(self, other, last, 0, 0, grid, 0, 0, 6, 1)) {
            Call(kslFunc_ds_map_add, self, other, map, frame, grid);
        } else {
            Call(kslFunc_ds_grid_destroy, self, other, grid);
        }
    }
}

void WriteMessage(CInstance* self, CInstance* other, double type, double frame, const Value* digest) {
    Value buffer = Of(obj::System, kslVar_outgoingBuffer);
    // The outgoing buffer is shared, so each message starts by rewinding it and overwriting what
    // was there. The order is type, frame, then the digest if there is one; an input request has
    // none.
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    Call(kslFunc_buffer_write, self, other, buffer, kBufferU8, type);
    Call(kslFunc_buffer_write, self, other, buffer, kBufferU16, frame);
    if (digest) Call(kslFunc_buffer_write, self, other, buffer, kBufferString, *digest);
    WriteBufferToAllPeers(self, other, buffer);
}

// Every 30th frame: the SHA-1 of the frame's snapshot, kept under the
// frame and, on the side that does not host, sent to the peers.
void HashState(CInstance* self, CInstance* other, double frame) {
    Value buffer = Of(obj::System, kslVar_outgoingBuffer);
    Value snapshot = saveState(self, other);
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    WriteStateToBuffer(self, other, snapshot);
    // The hash covers only the bytes up to the write position, so leftovers of a longer earlier
    // message do not change it. It must be taken before WriteMessage, which reuses this same
    // buffer.
    Value digest = Call(kslFunc_buffer_sha1, self, other, buffer, 0, Call(kslFunc_buffer_tell, self, other, buffer));
    destroyState(self, other, snapshot);
    Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_stateHashMap), frame, digest);
    if (!IsOf(obj::System, kslVar_server)) WriteMessage(self, other, kStateHashMessage, frame, &digest);
}

// The remote player's buttons of this frame: looked for once per frame. The
// time-out and the resend deadlines run across frames, so the game never
// stands still; a frame without them reads the last stored ones.
void AwaitRemote(CInstance* self, CInstance* other, double frame, double remote) {
    double now = NowMillis();
    // A negative start time means no wait has begun yet, so the first call sets both the start and
    // the first request deadline.
    if (Lt(Real(self, kslVar_remoteInputSince), 0)) {
        Set(self, kslVar_remoteInputSince, now);
        double delay = getNetworkFrameDelay(self, other);
        // Twice the input delay in milliseconds, but at least 100: a delay of 6 frames gives 200,
        // while 2 frames give about 67 and are raised to 100.
        double wait = delay / 60 * 1000 * 2;
        Set(self, kslVar_inputRequestDeadline, now + (wait > 100 ? wait : 100));
    }
    if (Has(self, other, Get(self, kslVar_inputMap, At(remote)), frame)) {
        // Each frame found restarts the time-out, so it measures the time since input was last
        // there and not the length of the match.
        Set(self, kslVar_remoteInputSince, now);
        return;
    }
    if (now > Real(self, kslVar_remoteInputSince) + kTimeoutMillis) {
        Value line("Didn't get data for frame ");
        line += Call(kslFunc_string, self, other, frame);
        Call(kslFunc_show_debug_message, self, other, line);
        SetOf(obj::System, kslVar_peerTimeoutCounter, 360);
        // Restarting the count makes the time-out fire again only after another six seconds, not
        // on every following frame.
        Set(self, kslVar_remoteInputSince, now);
    }
    if (now > Real(self, kslVar_inputRequestDeadline)) {
        WriteMessage(self, other, kInputRequestMessage, frame, nullptr);
        // Requests for a frame that is still missing are thus spaced at least half a second apart.
        Set(self, kslVar_inputRequestDeadline, now + kResendMillis);
    }
    // Packets are taken in after the lookup, so a grid that arrives now is found on the next call
    // at the earliest.
    SteamReceiveNetworkPackets(self, other);
}

// The legacy networked flow: the local player's buttons go ahead by the
// input delay (its own devices always polled as player 1).
void ExchangeNetworked(CInstance* self, CInstance* other, double frame) {
    bool server = IsOf(obj::System, kslVar_server);
    // The hosting side is always player 1 and the other side player 2, so each machine fills the
    // opposite map from its own devices.
    double local = server ? 1 : 2, remote = server ? 2 : 1;
    double target = frame + getNetworkFrameDelay(self, other);
    // Each target frame is sent once: at frame 100 with a delay of 3 the target is 103, and a
    // repeated call, or a delay that has since shrunk, does not poll for it again.
    if (Gt(target, RealOf(obj::System, kslVar_lastFrameSentLocalInput))) {
        Value map = Get(self, kslVar_inputMap, At(local));
        if (Has(self, other, map, target)) {
            Value line("ERROR: can't send because input for ");
            line += getPlayerIndexString(local);
            line += Value(" frame ");
            line += Call(kslFunc_string, self, other, target);
            line += Value(" has already been received");
            Call(kslFunc_show_debug_message, self, other, line);
        } else {
            double grid = pollPlayerJoystick(self, other, 1);
            SetOf(obj::System, kslVar_lastFrameSentLocalInput, target);
            Call(kslFunc_ds_map_add, self, other, map, target, grid);
            // Gets neither frame nor grid as an argument, so the last sent frame and the map entry
            // are both set before it is called.
            SendLocalInput(self, other);
        }
    }
    if (Eq(Mod(frame, 30), 0)) HashState(self, other, frame);
    AwaitRemote(self, other, frame, remote);
}

}  // namespace

void updateMatchInput(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_updateMatchInput");
    double frame = RealOf(obj::System, kslVar_frame);
    switch (Int(RealOf(obj::System, kslVar_flow))) {
    case kTitleFlow:
    case kArcadeFlow:
    case kLadderFlow:
    case kLocalFlow:
    case kCountDownFlow:
    case kTutorialFlow:
    case kOneComputerFlow:
        // One poll per frame: a second call in the same frame returns here. The mark is kept on
        // the caller, so the frame number has to rise above it before polling resumes.
        if (!Gt(frame, Real(self, kslVar_lastFramePolled))) return;
        Set(self, kslVar_lastFramePolled, frame);
        StoreLocal(self, other, frame);
        return;
    case kLobbyFlow: ExchangeNetworked(self, other, frame); return;
    // In any other flow nothing is polled and the maps stay as they are.
    default: return;
    }
}

bool gridRegionsMatchAXYBXYWH(CInstance* self, CInstance* other, double a, double ax, double ay, double b, double bx,
                              double by, double w, double h) {
    ScriptTraceScope trace("ksl_Script_gridRegionsMatchAXYBXYWH");
    // Compares cell by cell, each region from its own corner, and stops at the first difference. A
    // width or height of 0 compares nothing and counts as a match.
    for (double j = 0; j < h; ++j) {
        for (double i = 0; i < w; ++i) {
            // Every frame compares both players' grids: cells are read in
            // place, a missing one through the built-in, which reports it.
            const ScriptValue* left = Ds_GridCell(a, ax + i, ay + j);
            const ScriptValue* right = Ds_GridCell(b, bx + i, by + j);
            if (left && right) {
                if (ScriptValue_Compare(left, right, kEpsilon) != 0) return false;
                continue;
            }
            Value leftValue = Call(kslFunc_ds_grid_get, self, other, a, ax + i, ay + j);
            Value rightValue = Call(kslFunc_ds_grid_get, self, other, b, bx + i, by + j);
            if (!Same(leftValue, rightValue)) return false;
        }
    }
    return true;
}

// Passing null goes back to the platform timer. Start times and deadlines already stored keep the
// old clock's values, so a switch during a wait would compare times from two different clocks.
void InputMap_SetClock(double (*millis)()) { g_clock = millis; }
InputMapClock InputMap_GetClock() { return g_clock; }

}  // namespace ksl

KSL_SCRIPT(updateMatchInput)
KSL_SCRIPT(gridRegionsMatchAXYBXYWH)
