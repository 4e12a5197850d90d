/*
 * Keeps the run's shared values in plain globals and supplies the setters that need more than a
 * store. Lives and health go through setters that raise instance events on a fall to 0, and
 * captions are counted holders that get released and replaced. RunState_Reset builds the captions
 * and RunState_Free drops them, leaving null pointers for the next run. An assigned error text is
 * stored with the report it covered, and comparing that report with the current one decides which
 * text is read back.
 */
#include "Variable/RunState.h"

#include <cstring>
#include <string>

#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Object/Event.h"
#include "Platform/MemoryManager.h"
#include "Variable/BuiltinVar_Support.h"

int32_t Score = 0;
int32_t Lives = -1;
double Health = 100;
bool ShowScore = true, ShowLives = false, ShowHealth = false;
bool CaptionSet = false;
SharedString* CaptionScore = nullptr;
SharedString* CaptionLives = nullptr;
SharedString* CaptionHealth = nullptr;
int32_t TransitionKind = 0;
int32_t CursorSprite = -1;
int64_t FontTexturePageSize = 1024;
int32_t ViewCurrent = 0;

static char* g_WorkingDirectory = nullptr;
// error_last after an assignment: the holder, and the error text it replaced.
static SharedString* g_ErrorLastAssigned = nullptr;
static std::string g_ErrorLastReplaced;

void RunState_SetScore(double value) { Score = builtinvar::RoundInt32(value); }

// The new count is stored before the event, so handlers already read it. Only a fall from above 0
// counts: 2 to 0 raises the event, while the starting -1 set to 0 does not.
void RunState_SetLives(double value) {
    int32_t before = Lives;
    Lives = builtinvar::RoundInt32(value);
    if (before > 0 && Lives <= 0) Event_PerformAll(EVENT_OTHER, 6);
}

void RunState_SetHealth(double value) {
    double before = Health;
    // Health is stored unrounded, so 0.4 is still above 0 and raises nothing.
    Health = value;
    if (before > 0 && Health <= 0) Event_PerformAll(EVENT_OTHER, 9);
}

void RunState_SetCaption(SharedString** caption, const char* text) {
    // The old holder goes before the text is read, so the text must not point into it.
    SharedString_SafeRelease(*caption);
    *caption = SharedString_New(text);
}

void RunState_Reset() {
    Score = 0;
    Lives = -1;
    Health = 100;
    ShowScore = true;
    ShowLives = ShowHealth = false;
    CaptionSet = false;
    RunState_SetCaption(&CaptionScore, "Score: '");
    RunState_SetCaption(&CaptionLives, "Lives: ");
    RunState_SetCaption(&CaptionHealth, "Health: ");
    TransitionKind = 0;
    CursorSprite = -1;
    FontTexturePageSize = 1024;
}

void RunState_Restart() {
    Score = 0;
    Lives = -1;
    CursorSprite = -1;
    TransitionKind = 0;
}

void RunState_Free() {
    SharedString_SafeRelease(CaptionScore);
    SharedString_SafeRelease(CaptionLives);
    SharedString_SafeRelease(CaptionHealth);
    SharedString_SafeRelease(g_ErrorLastAssigned);
    CaptionScore = CaptionLives = CaptionHealth = g_ErrorLastAssigned = nullptr;
    MemFree(g_WorkingDirectory);
    g_WorkingDirectory = nullptr;
}

void Variable_InitWorkingDirectory(const char* path) {
    if (g_WorkingDirectory || !path) return;
    const char* sep = strrchr(path, '/');
    if (!sep) sep = strrchr(path, '\\');
    size_t length = sep ? (size_t)(sep - path) : 0;
    g_WorkingDirectory = (char*)MemAlloc(length + 2);
    if (!sep || sep == path) {
        g_WorkingDirectory[0] = 0;
        return;
    }
    // Copies through the separator: for "/a/b.win" length is 2, the three bytes "/a/" are copied
    // and the terminator lands at index 3 of the 4 allocated.
    memcpy(g_WorkingDirectory, path, length + 1);
    g_WorkingDirectory[length + 1] = 0;
    g_DebugConsole.Output("#########################################################################\n");
    g_DebugConsole.Output("####!!!!$$$$$$ pwd - %s\n", g_WorkingDirectory);
    g_DebugConsole.Output("#########################################################################\n");
}

const char* Variable_WorkingDirectory() { return g_WorkingDirectory ? g_WorkingDirectory : ""; }

const char* RunState_ErrorLast() {
    return g_ErrorLastAssigned && g_ErrorLastReplaced == Error_LastText() ? g_ErrorLastAssigned->text
                                                                          : Error_LastText();
}

void RunState_SetErrorLast(SharedString* text) {
    // Referencing first keeps the holder alive when the same one is assigned again.
    text->refCount++;
    SharedString_SafeRelease(g_ErrorLastAssigned);
    g_ErrorLastAssigned = text;
    g_ErrorLastReplaced = Error_LastText();
}
