// Dialogs drawn in the game window: the prompt's fitting, and under a real
// window with the dialog sink taken away, keys and clicks pushed into the
// window's queue and then a close, so that a missed answer ends the game
// (Cancel) and nothing ever waits on a person.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Debug/DialogView.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics_API/Graphics_Display.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Platform/MemoryManager.h"
#include "engine/Runner/RunnerTestGame.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "support/AsyncEvents.h"
#include "support/PushedInput.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"
#include "support/WindowChoice.h"

using namespace runnertest;

namespace {

// A result of -1 marks a layout with no prompt control, which is different from a prompt fitted to
// no text, whose height is 0.
float PromptHeight(const DialogLayout& layout) {
    for (const DialogControl& c : layout.controls)
        if (c.role == DialogRole::Prompt) return c.rect.height;
    return -1;
}

TEST(DialogLayout, ThePromptIsFittedToItsText) {
    const float line = DialogView_LineHeight();
    ASSERT_GT(line, 0);
    for (DialogRequestKind kind : {DIALOG_QUESTION, DIALOG_INPUT, DIALOG_MESSAGE}) {
        const DialogLayout empty = DialogView_Layout(kind, "");
        EXPECT_EQ(PromptHeight(empty), 0) << kind;
        EXPECT_FLOAT_EQ(empty.height, DialogView_TemplateHeight(kind) - DialogView_TemplatePromptHeight(kind)) << kind;

        const DialogLayout two = DialogView_Layout(kind, "First part.\rSecond part.");
        EXPECT_GE(PromptHeight(two), 4 * line) << kind;
        EXPECT_FLOAT_EQ(two.height - empty.height, PromptHeight(two)) << kind;
    }
    // Controls below the prompt move with it; a long paragraph wraps.
    const DialogLayout input = DialogView_Layout(DIALOG_INPUT, std::string(60, 'x').append(" ").append(60, 'y').c_str());
    // The only space stands between two words of 60 letters, so the text breaks once, into two
    // lines.
    EXPECT_EQ(input.promptLines.size(), 2u);
    for (const DialogControl& c : input.controls) {
        if (c.role == DialogRole::Accept) {
            // The expected place works out as 86.125 - 13 = 73.125 plus the prompt's fitted
            // height.
            EXPECT_FLOAT_EQ(c.rect.y, 53 * 13.0f / 8 + PromptHeight(input) - 8 * 13.0f / 8);
        }
    }
}

TEST(DialogViewKeys, TypingEditingAndTheButtonsByKey) {
    struct Case {
        DialogRequestKind kind;
        std::vector<WindowEvent> events;
        int answer;
        std::string field, password;
    };
    auto key = [](int vk) { WindowEvent e; e.msg = WindowMsg::KeyDown; e.key = vk; return e; };
    auto unit = [](char16_t u) { WindowEvent e; e.msg = WindowMsg::Char; e.unit = u; return e; };
    // The field starts as "d" and typing appends, so 4 and 2 give "d42". Backspace removes the
    // "d", and the two UTF-16 halves then join into one character of four UTF-8 bytes. For a
    // question the typed x leaves the field as it was. Escape answers 0 for a question or an input
    // but 1 for a message, and Tab moves a login's typing on to the password.
    const Case cases[] = {
        {DIALOG_INPUT, {unit('4'), unit('2'), key(VK_KEY_RETURN)}, 1, "d42", ""},
        {DIALOG_INPUT, {key(VK_KEY_BACK), unit(0xD83D), unit(0xDE00), key(VK_KEY_ESCAPE)}, 0, "\xF0\x9F\x98\x80", ""},
        {DIALOG_QUESTION, {unit('x'), key(VK_KEY_ESCAPE)}, 0, "d", ""},
        {DIALOG_MESSAGE, {key(VK_KEY_ESCAPE)}, 1, "d", ""},
        {DIALOG_LOGIN, {unit('a'), key(VK_KEY_TAB), unit('p'), unit('w'), key(VK_KEY_RETURN)}, 1, "da", "pw"},
    };
    for (const Case& c : cases) {
        DialogView view;
        view.Open(c.kind, "Caption", "Prompt", "d", "");
        for (const WindowEvent& e : c.events) EXPECT_TRUE(view.TakeEvent(e));
        EXPECT_EQ(view.Answer(), c.answer) << c.kind;
        EXPECT_EQ(view.field, c.field) << c.kind;
        EXPECT_EQ(view.password, c.password) << c.kind;
        WindowEvent close;
        close.msg = WindowMsg::Close;
        EXPECT_FALSE(view.TakeEvent(close));   // the window's own messages go on
    }
}

// ---- Under the real window -------------------------------------------------------------------

constexpr uint32_t kPanel = 0xF0F0F0u, kCaptionBar = 0x2C5AA0u;

struct WindowRun {
    RunnerTestState state;
    TempSandbox box;
    // The initializer reads the current sink before the constructor's body takes it away, so that
    // the destructor can put the same one back.
    DialogSink sink = Platform_GetDialogSink();
    WindowRun() {
        state.UseRealWindow();
        Platform_SetDialogSink(nullptr);
        const std::vector<uint8_t> game = BuildGame({0});
        TempSandbox::WriteFile(box.program + "game.kdat", std::string(game.begin(), game.end()));
    }
    ~WindowRun() {
        Platform_SetDialogSink(sink);
        Gfx_SetBackend(GFXBACKEND_NULL);
    }
    int Run() { return RunMain({"-game", box.program + "game.kdat"}); }
};

void PushKey(SDL_Scancode sc, SDL_Keycode sym, const char* text) {
    pushed::Key(sc, sym, true);
    if (text != nullptr) pushed::Text(text);
    pushed::Key(sc, sym, false);
}

void PushClose() { pushed::WindowEvent(SDL_WINDOWEVENT_CLOSE); }

struct AsyncRunState {
    int frame = 0;
    double id = -1;
    int panelPixels = 0, captionPixels = 0;
    bool cornersBlack = false;
    bool gameSawKeys = false;
};
AsyncRunState g_async;

// Takes the place of the end-of-frame hook and so has to end the frame itself, with
// Graphics_EndFrame in its last line. The input state is looked at in each frame before new keys
// are pushed; a key that shows up there went past the dialog to the game.
void WatchAsyncFrame(bool present) {
    AsyncRunState& s = g_async;
    ++s.frame;
    if (IO_GetKeyDown('4') || IO_GetKeyPressed('2') || IO_GetKeyDown(VK_KEY_RETURN) || IO_GetLastKey() != 0 ||
        IO_GetKeyboardString()[0] != '\0')
        s.gameSawKeys = true;
    if (s.frame == 3) {
        const int W = g_Display.backBufferWidth, H = g_Display.backBufferHeight;
        int w = W, h = H;
        // If the read gives null, the pixel counts stay 0 and the test fails on them after the
        // run.
        if (uint32_t* p = Graphics_ReadScreen(W, H, 0, 0, &w, &h)) {
            for (int i = 0; i < w * h; ++i) {
                s.panelPixels += (p[i] & 0xFFFFFF) == kPanel;
                s.captionPixels += (p[i] & 0xFFFFFF) == kCaptionBar;
            }
            s.cornersBlack = w > 4 && h > 4 && (p[0] & 0xFFFFFF) == 0 && (p[size_t(h - 1) * w] & 0xFFFFFF) == 0;
            MemFree(p);
        }
        // The keys go out after the picture is taken, so the dialog is still unanswered in the
        // pixels that were counted.
        PushKey(SDL_SCANCODE_4, SDLK_4, "4");
        PushKey(SDL_SCANCODE_2, SDLK_2, "2");
        PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
    }
    // Frame 12 leaves the keys of frame 3 nine frames to be taken before the close. Further closes
    // at 300, 600 and so on end the game if the first did not.
    if (s.frame == 12 || s.frame % 300 == 0) PushClose();
    Graphics_EndFrame(present);
}

TEST(DialogWindow, AnAsynchronousInputOverTheSteppingGameTakesItsKeys) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowRun run;
    AsyncEventLog log;
    g_async = AsyncRunState{};
    g_FrameHooks.end_frame = WatchAsyncFrame;
    // The call returns an id while the game steps on, and the answer comes later as an event that
    // must carry the same id.
    Handler() = [](int) { g_async.id = Call("get_string_async", {Val("Value?"), Val("")}).Real(); };
    ASSERT_EQ(run.Run(), 0);

    EXPECT_GT(g_async.panelPixels, 2000) << "the dialog's panel";
    EXPECT_GT(g_async.captionPixels, 500) << "the dialog's caption bar";
    EXPECT_TRUE(g_async.cornersBlack) << "the room around it";
    EXPECT_GE(g_async.frame, 12) << "the game stepped on";
    EXPECT_FALSE(g_async.gameSawKeys);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].Real("id"), g_async.id);
    EXPECT_EQ(log.events[0].Text("result"), "42");
    EXPECT_EQ(log.events[0].Real("value"), 42);
    EXPECT_EQ(log.events[0].Real("status"), 1);
}

TEST(DialogWindow, AModalQuestionAnsweredByEnterIsYes) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowRun run;
    static double answer = -1;
    // The handler captures nothing, so the result lives in a static; its initializer runs once per
    // process, hence the second assignment for a repeated run.
    answer = -1;
    Handler() = [](int) {
        // The input is queued first because show_question returns only with an answer. Return
        // stands ahead of the close, so the question sees it first.
        PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
        PushClose();
        answer = Call("show_question", {Val("Sure?")}).Real();
    };
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(answer, 1);
}

// The answer comes while the dialog waits: it is drawn frame after frame
// until the keys arrive, pushed by the pump's third round.
int g_pumps = 0;
void (*g_pump)() = nullptr;
void PumpAndTypeLater() {
    // Testing for exactly 3 pushes the keys once, however many rounds follow.
    if (++g_pumps == 3) {
        PushKey(SDL_SCANCODE_9, SDLK_9, "9");
        PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
        PushClose();
    }
    g_pump();
}

TEST(DialogWindow, AModalInputWaitsUntilItIsAnswered) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowRun run;
    static double answer = -1;
    answer = -1;
    g_pumps = 0;
    // With no hook installed the default pump is saved instead, so PumpAndTypeLater can call
    // g_pump without a null check.
    g_pump = g_RunnerHooks.processMessages != nullptr ? g_RunnerHooks.processMessages : Win32_ProcessMessages;
    g_RunnerHooks.processMessages = PumpAndTypeLater;
    Handler() = [](int) { answer = Call("get_integer", {Val("How many?"), Val(1)}).Real(); };
    ASSERT_EQ(run.Run(), 0);
    EXPECT_GE(g_pumps, 3);
    EXPECT_EQ(answer, 19) << "the default, then the typed digit";
}

TEST(DialogWindow, AModalInputClosedWithTheWindowIsCancel) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowRun run;
    static bool cancelled = false;
    cancelled = false;
    Handler() = [](int) {
        // The 7 is typed but not accepted, so the close must give undefined and not 17 or the
        // default 1.
        pushed::Text("7");
        PushClose();
        cancelled = Call("get_integer", {Val("How many?"), Val(1)}).IsUndefined();
    };
    ASSERT_EQ(run.Run(), 0);
    EXPECT_TRUE(cancelled);
}

}  // namespace
