#include "Code/Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Code/ErrorReport.h"
#include "Core/PendingRoom.h"

bool g_ErrorsSuppressed = false;
bool g_ErrorOccurred = false;
bool g_ExitGamePending = false;

void Error_Runtime(const char* format, ...) {
    if (g_ErrorsSuppressed) {
        g_ErrorOccurred = true;
        return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format != nullptr ? format : "", args);
    va_end(args);

    Error_ReportRuntime(message, true);
    if (g_ExitGamePending) {
        // The game ends at the end of this step and the runner returns to
        // the exit game; the running code goes on meanwhile.
        PendingRoomCode = ROOM_CODE_END_GAME;
        return;
    }
    // The step is in an unknown state: leave without running the static
    // destructors, but let what was printed reach its files.
    std::fflush(nullptr);
    std::_Exit(1);
}
