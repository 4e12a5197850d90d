#pragma once
// The room change that the frame's end carries out: a room index, or one of
// the codes below. Set by the room commands and by an abort; read all over
// the running game (events of the outgoing room are gated by it).

#include <cstdint>

enum : int32_t {
    ROOM_CODE_NONE = -1,
    ROOM_CODE_END_GAME = -100,
    ROOM_CODE_RESTART = -200,
    ROOM_CODE_ABORT = -400,
};

extern int32_t PendingRoomCode;

// The main loop goes on while set: the first room sets it; the window's
// close and the end of the game clear it.
extern bool GameRunning;
