/*
 * Sends each message to standard error in headless mode and to a platform box otherwise; the two
 * Win32 functions only choose caption and kind.
 */
#include "Core/ErrorSink.h"

#include <cstdio>

#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Platform/ServiceTable.h"

// Constant initialisation leaves both services unset before any dynamic initialiser runs.
constinit ErrorSinkServices g_ErrorSinkServices;

void Runner_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind) {
    // Nulls become empty text first, since both branches use the strings and "%s" must not receive
    // null.
    if (caption == nullptr) caption = "";
    if (text == nullptr) text = "";
    if (g_HeadlessMode) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
        return;
    }
    Platform_ShowMessageBox(caption, text, kind);
}

void ErrorSink_ApplyPendingDisplayReset() {
    if (!g_HeadlessMode) Service_Do(g_ErrorSinkServices.applyPendingDisplayReset);
}

void Win32_ShowMessageBox(const char* text) {
    ErrorSink_ApplyPendingDisplayReset();
    const char* name = GameData_Header().gameName;
    Runner_ShowMessageBox(name != nullptr && name[0] != '\0' ? name : "Kestrune", text, MessageBoxKind::Error);
}

void Win32_ShowInfoMessage(const char* text) {
    Runner_ShowMessageBox(Service_Ask(g_ErrorSinkServices.windowCaption, ""), text, MessageBoxKind::Info);
}
