#include "Runner/ErrorDialog.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "Code/ErrorReport.h"
#include "Code/VM_Debugger.h"
#include "Debug/DebugLink.h"
#include "Platform/MemoryManager.h"
#include "Platform/Thread.h"
#include "Runner/Runner_Main.h"

ErrorForm g_ErrorForm = {nullptr, false};
ErrorDialogChoice (*g_ErrorDialogPresenter)(const char*, const char*, bool) = PlatformErrorDialog_Show;
void (*g_ErrorClipboardSetText)(const char* text) = nullptr;
void (*g_PhysicsAssertionHook)(bool, const wchar_t*) = nullptr;

namespace {

void SetFormText(const char* text) {
    MemFree(g_ErrorForm.text);
    g_ErrorForm.text = nullptr;
    if (text == nullptr) return;
    const size_t length = std::strlen(text);
    g_ErrorForm.text = static_cast<char*>(MemAllocNoZero(length + 1));
    std::memcpy(g_ErrorForm.text, text, length + 1);
}

}  // namespace

char* Error_BuildDialogText(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    // Worst case: every byte a tab (7 bytes), plus the rule and its line ends.
    char* out = static_cast<char*>(MemAllocNoZero(length * 7 + 64));
    size_t n = 0;
    auto put = [&](const char* s) {
        const size_t k = std::strlen(s);
        std::memcpy(out + n, s, k);
        n += k;
    };
    put("\r\n___________________________________________\r\n");
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            put("\r\n");
            if (i + 1 < length && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
        } else if (c == '\t') {
            put("       ");
        } else {
            out[n++] = c;
        }
    }
    out[n] = '\0';
    return out;
}

bool Error_FormatAndShowDialog(const char* text, bool allowIgnore) {
    ErrorSink_ApplyPendingDisplayReset();
    char* dialogText = Error_BuildDialogText(text);
    SetFormText(dialogText);
    MemFree(dialogText);
    g_ErrorForm.allowIgnore = allowIgnore;
    // A connected debugger shows the error itself and keeps the game paused.
    if (g_Debugger.connected) {
        Debug_HoldForError(g_ErrorForm.text);
        return false;
    }
    return Error_ShowErrorDialog(&g_ErrorForm) == 1;
}

int Error_ShowErrorDialog(ErrorForm* form) {
    // Let the window settle (a full-screen switch, a pending resize) first.
    Thread_SleepMillis(100);
    Runner_ProcessMessages();
    Thread_SleepMillis(100);
    Runner_ProcessMessages();
    for (;;) {
        const char* shown = form->text != nullptr ? form->text : " ";
        switch (g_ErrorDialogPresenter("Code Error", shown, form->allowIgnore)) {
            case ErrorDialogChoice::Abort: return 1;
            case ErrorDialogChoice::Ignore:
                if (form->allowIgnore) return 0;
                break;
            case ErrorDialogChoice::Copy:
                if (form->text != nullptr && g_ErrorClipboardSetText != nullptr) g_ErrorClipboardSetText(form->text);
                break;
            case ErrorDialogChoice::Clear:
                MemFree(form->text);
                form->text = nullptr;
                break;
            case ErrorDialogChoice::Unavailable:
                std::fprintf(stderr, "Code Error: %s\n", shown);
                std::fflush(stderr);
                return form->allowIgnore ? 0 : 1;
        }
    }
}

void Error_DebugCallback(bool holds, const wchar_t* condition) {
    if (holds) return;
    char text[1024];
    std::snprintf(text, sizeof text, "%ls %s", condition != nullptr ? condition : L"", "");
    Error_ReportRuntime(text, false);
}

void Error_InstallDebugCallback() { g_PhysicsAssertionHook = Error_DebugCallback; }
