/*
 * Starts with no room change pending and the main loop switched off.
 */
#include "Core/PendingRoom.h"

int32_t PendingRoomCode = ROOM_CODE_NONE;
bool GameRunning = false;
