/*
 * Turns an error of running code into a text report, presents it and, when it is fatal or the user
 * chooses so, begins to stop the game. Error_ReportRuntime collects the location through the
 * hooks, writes the message and the call stack into two separate texts and joins them for
 * Error_Show. Error_Show picks a dialog or stderr, keeps a copy for Error_LastText and records
 * that an error occurred. Both check g_ErrorAborting, so once an abort has begun no further report
 * is shown or kept.
 */
#include "Code/ErrorReport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ScriptTraceFrame.h"
#include "Core/ErrorSink.h"
#include "Core/PendingRoom.h"
#include "Core/RunFlags.h"
#include "Platform/MemoryManager.h"

ErrorServices g_ErrorServices;
bool g_ErrorAborting = false;
bool g_ErrorAbortAlways = false;
bool g_ErrorDialogsEnabled = true;

namespace {

// The kept copy of the last error, owned here; null until the first one.
char* s_lastErrorText = nullptr;

constexpr int kRuleLength = 92;
// Size of the formatted head with its zero: a longer error text is cut at 32767 bytes.
constexpr int kHeadSize = 32768;

void OutputRule(tagIConsole& console, char c) {
    char rule[kRuleLength + 2];
    std::memset(rule, c, kRuleLength);
    rule[kRuleLength] = '\n';
    rule[kRuleLength + 1] = '\0';
    console.Output("%s", rule);
}

const char* OrUndefined(const char* text) { return text != nullptr ? text : "<undefined>"; }

// Compiled object events are named "ksl_Object_<object>_<event>_<number>":
// their action number is the number at the end of the name.
int ActionNumberOf(const ErrorLocation& where) {
    // The index counts from zero, so index 0 is reported as action 1; this stands unless the name
    // below supplies a number.
    int number = where.actionIndex + 1;
    const char* name = where.sourceName;
    if (!where.hasLineInfo || name == nullptr || std::strncmp(name, "ksl_Object", 10) != 0) return number;
    const char* end = name + std::strlen(name);
    // Walks back over the trailing digits: "ksl_Object_Man_Step_12" gives 12, whatever the action
    // index says. A name without digits at its end keeps the index-based number.
    const char* digits = end;
    while (digits > name && std::isdigit(static_cast<unsigned char>(digits[-1]))) --digits;
    if (digits != end) number = std::atoi(digits);
    return number;
}

bool ShowPlainErrorBox(const char* text, bool) {
    Runner_ShowMessageBox("Code Error", text, MessageBoxKind::Error);
    // False leaves the decision with Error_Show: an error that was already to abort still does.
    return false;
}

}  // namespace

ErrorLocationHook g_ErrorBytecodeLocation = nullptr;

void Error_ReportRuntime(const char* text, bool fatal) {
    if (text == nullptr) text = "";
    ErrorLocation where;
    if (g_ErrorServices.describeRunningCode != nullptr) g_ErrorServices.describeRunningCode(&where);
    // Runs second, so that what it fills in replaces the general location from the first hook. If
    // neither hook is set, the defaults of ErrorLocation remain and the names print as
    // "<undefined>".
    if (g_ErrorBytecodeLocation != nullptr) g_ErrorBytecodeLocation(&where);

    const char* prefix = fatal ? "FATAL " : "";
    const int action = ActionNumberOf(where);
    char* head = static_cast<char*>(MemAllocNoZero(kHeadSize));
    if (where.eventType == kErrorEventTimeLine) {
        std::snprintf(head, kHeadSize, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                      prefix, action, where.timeLineStep, OrUndefined(where.ownerName), text);
    } else {
        std::snprintf(head, kHeadSize, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix,
                      action, OrUndefined(where.eventName), OrUndefined(where.ownerName), text);
    }

    TErrStreamConsole message;
    OutputRule(message, '#');
    message.Output("%s\n", head);
    if (where.hasLineInfo) {
        message.Output(" at %s (line %d) - %s\n", OrUndefined(where.sourceName), where.sourceLine,
                       where.sourceLineText != nullptr ? where.sourceLineText : "");
    } else {
        message.Output("at %s\n", OrUndefined(where.codeName));
    }
    OutputRule(message, '#');
    MemFree(head);

    TErrStreamConsole stack;
    OutputRule(stack, '-');
    // The chain starts at the innermost frame, so the report lists the most recent call first. A
    // negative line marks a frame without a line number.
    for (const ScriptTraceFrame* frame = g_ScriptTraceHead; frame != nullptr; frame = frame->previous) {
        if (frame->line < 0) {
            stack.Output("called from - %s\n", OrUndefined(frame->name));
        } else {
            stack.Output("called from - %s (line %d)\n", OrUndefined(frame->name), frame->line);
        }
    }

    // Error_Show would drop the report anyway; leaving here spares the joined copy. The head has
    // been freed by now.
    if (g_ErrorAborting) return;
    const size_t messageLength = std::strlen(message.text);
    const size_t stackLength = std::strlen(stack.text);
    char* report = static_cast<char*>(MemAllocNoZero(messageLength + stackLength + 1));
    std::memcpy(report, message.text, messageLength);
    // The extra byte carries over the zero that ends the joined report.
    std::memcpy(report + messageLength, stack.text, stackLength + 1);
    Error_Show(report, fatal);
    MemFree(report);
}

void Error_Show(const char* text, bool abort) {
    if (g_ErrorAborting) return;
    if (text == nullptr) text = "";
    // Must come before the dialog, which then offers no Ignore under this option.
    if (g_ErrorAbortAlways) abort = true;
    if (!g_HeadlessMode && g_ErrorDialogsEnabled) {
        auto dialog = g_ErrorServices.showDialog != nullptr ? g_ErrorServices.showDialog : ShowPlainErrorBox;
        // A fatal error offers no Ignore; otherwise the user may abort.
        if (dialog(text, !abort)) abort = true;
    } else if (g_HeadlessMode && !g_ErrorsSuppressed) {
        // Headless, no dialog and no console shows it: the error goes where
        // a box without a display puts its text.
        std::fprintf(stderr, "%s\n", text);
        std::fflush(stderr);
    }
    if (g_ErrorServices.clearInput != nullptr) g_ErrorServices.clearInput();

    const size_t length = std::strlen(text);
    // The caller may free its text right after the call, as Error_ReportRuntime does, so a copy is
    // kept.
    char* kept = static_cast<char*>(MemAllocNoZero(length + 1));
    std::memcpy(kept, text, length + 1);
    if (s_lastErrorText != nullptr) MemFree(s_lastErrorText);
    s_lastErrorText = kept;
    // Suppression silences only the output: the text is still kept and the flag below still set,
    // which is how an evaluation learns of the error.
    if (!g_ErrorsSuppressed) g_OutputConsole.Output("ERROR!!! :: %s\n", text);
    g_ErrorOccurred = true;

    if (abort) {
        // Set before the quit request, so that an error raised while quitting is dropped instead
        // of opening another dialog. Error_Runtime may afterwards replace the pending room code
        // when an exit game is waiting.
        g_ErrorAborting = true;
        PendingRoomCode = ROOM_CODE_ABORT;
        if (g_ErrorServices.postQuit != nullptr) g_ErrorServices.postQuit();
    }
}

// The pointer holds only until the next error is shown, which frees the old copy.
const char* Error_LastText() { return s_lastErrorText != nullptr ? s_lastErrorText : ""; }
