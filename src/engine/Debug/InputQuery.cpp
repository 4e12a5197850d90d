#include "Debug/InputQuery.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Code/Console.h"
#include "Core/ErrorSink.h"
#include "Core/RunFlags.h"
#include "Core/ShellServices.h"
#include "Debug/DialogView.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/Graphics_Display.h"
#include "IO/Window_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Run/Run_Main.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace {

// One asynchronous dialog request; it lives on the asynchronous request
// list and, until its completion has run, on the dialog queue.
class DIALOG_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
public:
    DIALOG_REQ_CONTEXT(DialogRequestKind dialogKind, AsyncCompletion completion, const char* first,
                       const char* second, const char* defaultText)
        : HTTP_REQ_CONTEXT(nullptr, 0, completion, nullptr, nullptr, false),
          first(first != nullptr ? first : ""), second(second != nullptr ? second : ""),
          defaultText(defaultText != nullptr ? defaultText : ""), dialogKind(dialogKind) {
        kind = 1;   // a dialog's record
    }
    // A request destroyed without its completion (the game ends) leaves
    // the queue too.
    ~DIALOG_REQ_CONTEXT() override;

    DIALOG_REQ_CONTEXT* queueNext = nullptr;   // the next newer request
    std::string first;         // the caption; a login's default user name
    std::string second;        // the prompt; a login's default password
    std::string defaultText;   // an input's default answer
    DialogRequestKind dialogKind;
};

// The shown asynchronous dialog. Modal dialogs keep their own answers and
// leave this alone.
struct DialogState {
    const char* caption = "";
    const char* prompt = "";
    char answer[kDialogBufferSize] = {};
    char password[kDialogBufferSize] = {};
    int32_t mode = 0;           // 3 while an asynchronous dialog is served
    int32_t requestId = -1;
    bool shown = false;
    int32_t given = -1;         // the answer once given: 1 OK or Yes, 0 Cancel or No
};

DialogState s_state;
DIALOG_REQ_CONTEXT* s_queue = nullptr;   // newest first
// The dialogs drawn in the window: the shown asynchronous one, and a modal
// one over it while a script waits on its answer.
DialogView s_asyncView;
DialogView s_modalView;

// The window's key, text and mouse messages go to the dialog on top.
bool FilterEvent(const WindowEvent& e) {
    if (s_modalView.IsOpen()) return s_modalView.TakeEvent(e);
    if (s_asyncView.IsOpen()) return s_asyncView.TakeEvent(e);
    return false;
}

void UpdateFilter() {
    Window_SetDialogFilter(s_modalView.IsOpen() || s_asyncView.IsOpen() ? FilterEvent : nullptr);
}

void Unlink(int32_t id) {
    for (DIALOG_REQ_CONTEXT** link = &s_queue; *link != nullptr; link = &(*link)->queueNext) {
        if ((*link)->id == id) {
            *link = (*link)->queueNext;
            return;
        }
    }
}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
    Unlink(id);
    if (s_state.shown && s_state.requestId == id) {
        s_state.shown = false;
        s_asyncView.Close();
        UpdateFilter();
    }
    std::fill(second.begin(), second.end(), '\0');   // a login's default password
}

constexpr int32_t kServingAsync = 3;

void Wipe(char* text, size_t size) {
    volatile char* p = text;
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void CopyCut(char* buffer, const char* text) {
    const size_t n = text != nullptr ? std::min(std::strlen(text), kDialogBufferSize - 1) : 0;
    if (n > 0) std::memcpy(buffer, text, n);
    std::memset(buffer + n, 0, kDialogBufferSize - n);
}

char* CopyText(const char* text) {
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(MemAllocNoZero(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

DialogKind SinkKind(DialogRequestKind kind) {
    switch (kind) {
        case DIALOG_INPUT: return DialogKind::Input;
        case DIALOG_QUESTION: return DialogKind::Question;
        case DIALOG_MESSAGE: return DialogKind::Message;
        case DIALOG_LOGIN: return DialogKind::Login;
    }
    return DialogKind::Message;
}

// The sink's answer, else none. A headless run asks nobody, as its message
// boxes do.
int Offer(DialogRequest& request) {
    const DialogSink sink = Platform_GetDialogSink();
    return sink != nullptr && !g_HeadlessMode ? sink(request) : kDialogNotShown;
}

// Whether the dialog can be drawn in the game window: there is one on a
// desktop a person sees (a window of an off-screen video driver waits for
// nobody), the run is not headless and no sink answers in the person's place.
bool WindowCanShow() {
    return !g_HeadlessMode && Platform_GetDialogSink() == nullptr && Platform_GetSDLWindow() != nullptr &&
           Platform_HasDisplay();
}

// What the window showed last: the application surface when the room is
// drawn into it, else the window's colour.
void DrawBackdrop() {
    Draw_Clear(0);
    if (g_AppSurface.inUse && g_AppSurface.drawEnabled && g_ApplicationSurface >= 0 &&
        Surface_Exists(g_ApplicationSurface))
        Graphics_DrawApplicationSurface(g_ApplicationSurface, 0, 0, float(g_Display.backBufferWidth),
                                        float(g_Display.backBufferHeight), g_Display.keepAspect,
                                        g_Display.linearFiltering, true);
}

// A modal dialog in the window: the messages are pumped and the dialog
// drawn over the last frame until it is answered or the game ends (a closed
// window, a quit: Cancel or No). The scene is left open as it was found.
int RunModal(DialogRequestKind kind, const char* caption, const char* prompt, const std::string& field,
             std::string* answer) {
    s_modalView.Open(kind, caption, prompt, field, std::string());
    UpdateFilter();
    // Called from a script inside a frame the scene is open; at start-up
    // (a room's creation code) it is not.
    const bool sceneOpen = g_Display.sceneDepth != 0;
    while (s_modalView.Answer() < 0 && GameRunning) {
        Service_Do(g_ShellServices.processMessages);
        if (s_modalView.Answer() >= 0 || !GameRunning) break;
        if (!sceneOpen) Graphics_StartFrame();
        DrawBackdrop();
        s_modalView.Draw();
        Graphics_EndFrame(true);
        if (sceneOpen) Graphics_StartFrame();
        PlatformDelayMs(10);
    }
    const int given = s_modalView.Answer() == 1 ? 1 : 0;
    if (answer != nullptr) *answer = s_modalView.field;
    s_modalView.Close();
    UpdateFilter();
    return given;
}

// A modal dialog that nobody can answer: the text goes where a message box
// without a display puts it, and the answer is Cancel or No.
void ReportUnanswered(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

// The console line of an answered question.
void ReportFinished(bool ok) {
    g_DebugConsole.Output(ok ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
}

DIALOG_REQ_CONTEXT* Oldest() {
    DIALOG_REQ_CONTEXT* r = s_queue;
    while (r != nullptr && r->queueNext != nullptr) r = r->queueNext;
    return r;
}

HTTP_REQ_CONTEXT* FindRequest(int32_t id) {
    for (HTTP_REQ_CONTEXT* r = g_AsyncRequests; r != nullptr; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

// The request takes the text block (size bytes with its terminator).
void Finish(int32_t id, int32_t status, char* text, size_t size, int32_t length) {
    DsMutexScope lock;
    HTTP_REQ_CONTEXT* r = FindRequest(id);
    if (r == nullptr) {
        Wipe(text, size);
        MemFree(text);
        return;
    }
    MemFree(r->data);
    r->data = reinterpret_cast<uint8_t*>(text);
    r->capacity = int32_t(size);
    r->dataLength.store(length);
    r->httpStatus.store(status);
    r->state.store(ASYNC_FINISHED, std::memory_order_release);
}

// The request's text: a copy of its data, as long as its data length says.
std::string DataText(const HTTP_REQ_CONTEXT* r, size_t length) {
    if (r->data == nullptr) return std::string();
    const size_t n = std::min(length, size_t(std::max(r->capacity, 0)));
    return std::string(reinterpret_cast<const char*>(r->data), strnlen(reinterpret_cast<const char*>(r->data), n));
}

int32_t Complete(HTTP_REQ_CONTEXT* r, int32_t* mapId, int32_t count, const DsMapPair* pairs) {
    *mapId = DsMap_CreateFromPairs(count, pairs);
    DialogQueue_Remove(r->id);
    return kDialogEventSubtype;
}

// Input and question requests give the same four keys.
int32_t AnswerDone(HTTP_REQ_CONTEXT* r, void*, int32_t* mapId) {
    const std::string text = DataText(r, size_t(r->dataLength.load()));
    const DsMapPair pairs[] = {{"id", double(r->id), nullptr},
                               {"result", 0, text.c_str()},
                               {"value", Dialog_LeadingNumber(text.c_str()), nullptr},
                               {"status", double(r->httpStatus.load()), nullptr}};
    return Complete(r, mapId, 4, pairs);
}

int32_t MessageDone(HTTP_REQ_CONTEXT* r, void*, int32_t* mapId) {
    const DsMapPair pairs[] = {{"id", double(r->id), nullptr}, {"status", double(r->httpStatus.load()), nullptr}};
    return Complete(r, mapId, 2, pairs);
}

// The data is "name\0password" after OK with a name, "#password" after OK
// without one, empty after Cancel. Once the map holds them, no copy of the
// password stays behind in the record or the shared buffers.
int32_t LoginDone(HTTP_REQ_CONTEXT* r, void*, int32_t* mapId) {
    const size_t nameLength = size_t(std::max(r->dataLength.load(), 0));
    std::string data;
    if (r->data != nullptr) data.assign(reinterpret_cast<const char*>(r->data), size_t(std::max(r->capacity - 1, 0)));
    std::string name = data.substr(0, std::min(nameLength, data.size()));
    std::string password = data.size() > nameLength ? data.substr(nameLength + 1) : std::string();
    const DsMapPair pairs[] = {{"id", double(r->id), nullptr},
                               {"username", 0, name.c_str()},
                               {"password", 0, password.c_str()},
                               {"status", double(r->httpStatus.load()), nullptr}};
    const int32_t kind = Complete(r, mapId, 4, pairs);
    std::fill(data.begin(), data.end(), '\0');
    std::fill(password.begin(), password.end(), '\0');
    if (r->data != nullptr) Wipe(reinterpret_cast<char*>(r->data), size_t(std::max(r->capacity, 0)));
    if (!s_state.shown || s_state.requestId == r->id) {
        Wipe(s_state.answer, sizeof s_state.answer);
        Wipe(s_state.password, sizeof s_state.password);
    }
    return kind;
}

AsyncCompletion CompletionOf(DialogRequestKind kind) {
    switch (kind) {
        case DIALOG_INPUT:
        case DIALOG_QUESTION: return AnswerDone;
        case DIALOG_MESSAGE: return MessageDone;
        case DIALOG_LOGIN: return LoginDone;
    }
    return MessageDone;
}

int32_t Request(DialogRequestKind kind, const char* first, const char* second, const char* defaultText) {
    ErrorSink_ApplyPendingDisplayReset();
    auto* r = new DIALOG_REQ_CONTEXT(kind, CompletionOf(kind), first, second, defaultText);
    const bool wasEmpty = s_queue == nullptr;
    r->queueNext = s_queue;
    s_queue = r;
    const int32_t id = r->id;
    if (wasEmpty) DialogQueue_ShowNext();
    return id;
}

// The shown dialog's answer, as its dialog procedure hands it on.
void AnswerShown(DIALOG_REQ_CONTEXT* r, bool ok) {
    const int32_t id = s_state.requestId;
    switch (r->dialogKind) {
        case DIALOG_QUESTION:
            CopyCut(s_state.answer, ok ? "1" : "");
            DialogRequest_Finish(id, ok ? 1 : 0, CopyText(s_state.answer));
            ReportFinished(ok);
            break;
        case DIALOG_INPUT:
            if (!ok) CopyCut(s_state.answer, "");
            DialogRequest_Finish(id, ok ? 1 : 0, CopyText(s_state.answer));
            break;
        case DIALOG_MESSAGE:
            CopyCut(s_state.answer, "OK");
            DialogRequest_Finish(id, 1, CopyText(s_state.answer));
            break;
        case DIALOG_LOGIN: {
            if (!ok) {
                CopyCut(s_state.answer, "");
                DialogRequest_FinishLogin(id, 0, CopyText(""));
                break;
            }
            const size_t nameLength = std::strlen(s_state.answer);
            const size_t passwordLength = std::strlen(s_state.password);
            char* text = static_cast<char*>(MemAllocNoZero(nameLength + passwordLength + 2));
            std::memcpy(text, s_state.answer, nameLength);
            text[nameLength] = '#';
            std::memcpy(text + nameLength + 1, s_state.password, passwordLength + 1);
            DialogRequest_FinishLogin(id, int32_t(nameLength), text);
            break;
        }
    }
    s_state.shown = false;
}

DIALOG_REQ_CONTEXT* Shown() {
    if (!s_state.shown) return nullptr;
    for (DIALOG_REQ_CONTEXT* r = s_queue; r != nullptr; r = r->queueNext)
        if (r->id == s_state.requestId) return r;
    return nullptr;
}

}  // namespace

bool Dialog_ShowQuestion(const char* caption, const char* text) {
    ErrorSink_ApplyPendingDisplayReset();
    if (caption == nullptr) caption = "";
    if (text == nullptr) text = "";
    DialogRequest request{DialogKind::Question, MessageBoxKind::Info, caption, text, false};
    int answer = Offer(request);
    if (answer == kDialogNotShown && WindowCanShow()) answer = RunModal(DIALOG_QUESTION, caption, text, "", nullptr);
    if (answer == kDialogNotShown) ReportUnanswered(caption, text);
    const bool yes = answer == 1;
    ReportFinished(yes);
    return yes;
}

bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* result) {
    ErrorSink_ApplyPendingDisplayReset();
    if (caption == nullptr) caption = "";
    if (prompt == nullptr) prompt = "";
    std::string initial = defaultText != nullptr ? defaultText : "";
    if (initial.size() > kDialogBufferSize - 1) initial.resize(kDialogBufferSize - 1);
    DialogAnswer given;
    DialogRequest request{DialogKind::Input, MessageBoxKind::Info, caption, prompt, false};
    request.defaultText = initial.c_str();
    request.answer = &given;
    int answer = Offer(request);
    if (answer == kDialogNotShown && WindowCanShow()) answer = RunModal(DIALOG_INPUT, caption, prompt, initial, &given.text);
    if (answer == kDialogNotShown) ReportUnanswered(caption, prompt);
    if (answer != 1) return false;
    if (given.text.size() > kDialogBufferSize - 1) given.text.resize(kDialogBufferSize - 1);
    if (result != nullptr) *result = given.text;
    return true;
}

int32_t Dialog_RequestInputAsync(const char* caption, const char* prompt, const char* defaultText) {
    return Request(DIALOG_INPUT, caption, prompt, defaultText);
}
int32_t Dialog_RequestQuestionAsync(const char* caption, const char* text) {
    return Request(DIALOG_QUESTION, caption, text, nullptr);
}
int32_t Dialog_RequestMessageAsync(const char* caption, const char* text) {
    return Request(DIALOG_MESSAGE, caption, text, nullptr);
}
int32_t Dialog_RequestLoginAsync(const char* userName, const char* password) {
    return Request(DIALOG_LOGIN, userName, password, nullptr);
}

void DialogQueue_ShowNext() {
    DIALOG_REQ_CONTEXT* r = Oldest();
    if (r == nullptr) return;
    DialogState& s = s_state;
    const bool login = r->dialogKind == DIALOG_LOGIN;
    s.caption = login ? "Login" : r->first.c_str();
    s.prompt = login ? "" : r->second.c_str();
    CopyCut(s.answer, login ? r->first.c_str() : r->defaultText.c_str());
    CopyCut(s.password, login ? r->second.c_str() : "");
    s.mode = kServingAsync;
    s.requestId = r->id;
    s.shown = true;
    s.given = -1;

    DialogAnswer given;
    DialogRequest request{SinkKind(r->dialogKind), MessageBoxKind::Info, s.caption, s.prompt, false};
    request.defaultText = s.answer;
    request.answer = &given;
    const int answer = Offer(request);
    if (answer == kDialogNotShown && WindowCanShow()) {
        s_asyncView.Open(r->dialogKind, s.caption, s.prompt, s.answer, s.password);
        UpdateFilter();
        return;   // answered in a later frame
    }
    s.given = answer == 1 ? 1 : 0;
    if (answer == 1) {
        CopyCut(s.answer, given.text.c_str());
        CopyCut(s.password, given.password.c_str());
    }
    std::fill(given.password.begin(), given.password.end(), '\0');
}

void DialogQueue_Remove(int32_t id) {
    Unlink(id);
    DialogQueue_ShowNext();
}

void DialogRequest_Finish(int32_t id, int32_t status, char* text) {
    const size_t size = std::strlen(text) + 1;
    Finish(id, status, text, size, int32_t(size));
}

void DialogRequest_FinishLogin(int32_t id, int32_t userLength, char* text) {
    const size_t size = std::strlen(text) + 1;
    int32_t status = 0;
    if (userLength > 0) {
        text[userLength] = '\0';   // the "#" after the name
        status = userLength + 1;
    }
    Finish(id, status, text, size, userLength);
}

void Dialog_ServeFrame() {
    DIALOG_REQ_CONTEXT* r = Shown();
    if (r == nullptr) return;
    if (s_asyncView.IsOpen()) {
        if (s_asyncView.Answer() < 0) {
            s_asyncView.Draw();
            return;
        }
        s_state.given = s_asyncView.Answer();
        CopyCut(s_state.answer, s_asyncView.field.c_str());
        CopyCut(s_state.password, s_asyncView.password.c_str());
        s_asyncView.Close();
        UpdateFilter();
    }
    if (s_state.given < 0) return;
    AnswerShown(r, s_state.given == 1);
}

const char* Dialog_AnswerBuffer() { return s_state.answer; }
const char* Dialog_PasswordBuffer() { return s_state.password; }

double Dialog_LeadingNumber(const char* text) {
    if (text == nullptr) return 0.0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
    return std::strtod(std::string(start, p).c_str(), nullptr);
}
