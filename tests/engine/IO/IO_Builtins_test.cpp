/*
 * Checks the input, gamepad, window, clipboard and priority built-ins the way a script reaches
 * them: by name, with ScriptValue arguments, against a real SDL window. The fixture fills the
 * built-in table; Call looks a name up and runs it, and Real and Text unwrap the result. Pushed
 * SDL events reach the ordinary checks only after Step(), which handles messages into a pending
 * state and then lets IO_Update take that over. The wait built-ins are different: they watch the
 * pending state themselves.
 */
#include "IO/IO_Builtins.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"
#include "IO/Gamepad_Class.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Option/Option_Main.h"
#include "Run/Run_Main.h"
#include "Variable/BuiltinVar.h"
#include "platform/Window.h"
#include "support/PushedInput.h"

namespace {

using pushed::Key;
using pushed::Mouse;
using pushed::WindowEvent;

// Arguments of one call: reals, or texts.
struct Arg {
    Arg(double d) : isText(false), real(d) {}
    // Needed beside the double constructor: a literal 0 converts equally well to double and to a
    // null const char*, so {0} would be ambiguous without an exact match for int.
    Arg(int i) : isText(false), real(i) {}
    Arg(const char* t) : isText(true), text(t) {}
    bool isText;
    double real = 0;
    // Only the pointer is kept, so the text must outlive the call, as string literals do.
    const char* text = nullptr;
};

class InputBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is global, so it is emptied here and again in TearDown to keep tests from
        // seeing each other's entries.
        Builtin_FreeTable();
        Input_RegisterBuiltins(true);
        Gamepad_RegisterBuiltins();
        WindowMisc_RegisterBuiltins();
        Option_InitDefaults();
        g_WindowSettings = WindowSettings{};
        Window_Create(320, 240);
        ASSERT_TRUE(Window_Exists());
        pushed::StartInput();
        // Errors are then read back through Error_LastText instead of holding up the test with a
        // dialog.
        g_ErrorDialogsEnabled = false;
        // A wait returns at once when this is false, so the wait tests depend on it.
        GameRunning = true;
    }
    void TearDown() override {
        GameRunning = false;
        IO_Shutdown();
        Platform_QuitVideo();
        Builtin_FreeTable();
    }

    // Calls a built-in by name; the result as a real or a text.
    ScriptValue Call(const char* name, std::vector<Arg> args = {}) {
        int32_t id = Builtin_FindIndex(name);
        EXPECT_GE(id, 0) << name;
        // Sized up front: the loop below takes the elements' addresses, which would go stale if
        // the vector grew.
        std::vector<ScriptValue> values(args.size());
        std::vector<ScriptValue*> pointers;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i].isText)
                ScriptValue_InitString(&values[i], args[i].text);
            else
                ScriptValue_InitReal(&values[i], args[i].real);
            pointers.push_back(&values[i]);
        }
        ScriptValue result;
        // Starts as undefined, so a built-in that sets no result yields that and not leftover
        // memory.
        ScriptValue_InitUndefined(&result);
        Builtin_CallById(nullptr, nullptr, &result, static_cast<int>(args.size()), id, pointers.data(), name);
        // The arguments are finished with here; the result passes to the caller, who frees it if
        // it is a string, as Text does.
        for (ScriptValue& v : values) ScriptValue_Free(&v);
        return result;
    }
    double Real(const char* name, std::vector<Arg> args = {}) {
        ScriptValue r = Call(name, std::move(args));
        EXPECT_NE(r.kind, ValueKind::String) << name;
        return r.real;
    }
    std::string Text(const char* name, std::vector<Arg> args = {}) {
        ScriptValue r = Call(name, std::move(args));
        // Copied out before the value that holds the text is freed.
        std::string out = r.kind == ValueKind::String ? ScriptValue_GetText(&r) : "<not a string>";
        ScriptValue_Free(&r);
        return out;
    }
    static void Step() {
        Win32_ProcessMessages();
        IO_Update();
    }
};

// Key 0 stands for "no key" and 1 for "any key", so they give opposite answers. Each kind of check
// has its own pair: after a press, released 0 is still 1, because no key was released in that
// step.
TEST_F(InputBuiltins, KeyboardChecksAndTheNoAndAnyKeyRows) {
    EXPECT_EQ(Real("keyboard_check", {0}), 1);
    EXPECT_EQ(Real("keyboard_check", {1}), 0);
    Key(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
    Step();
    EXPECT_EQ(Real("keyboard_check", {0}), 0);
    EXPECT_EQ(Real("keyboard_check", {1}), 1);
    EXPECT_EQ(Real("keyboard_check", {32}), 1);
    EXPECT_EQ(Real("keyboard_check_pressed", {32}), 1);
    EXPECT_EQ(Real("keyboard_check_released", {0}), 1);
    // Codes outside the key table read 0.
    EXPECT_EQ(Real("keyboard_check", {300}), 0);
    EXPECT_EQ(Real("keyboard_check", {-3}), 0);
    EXPECT_TRUE(Input_KeyboardCheck(32));
    Key(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
    Step();
    EXPECT_EQ(Real("keyboard_check_released", {1}), 1);
    EXPECT_EQ(Real("keyboard_check", {0}), 1);
}

// With 65 mapped to 66 a press of A is recorded as B, in the checks and in the last key alike,
// while the direct check still finds A under its own code.
TEST_F(InputBuiltins, KeyMapChangesWhatTheStepSeesButNotTheDirectCheck) {
    Call("keyboard_set_map", {65, 66});
    EXPECT_EQ(Real("keyboard_get_map", {65}), 66);
    Key(SDL_SCANCODE_A, SDLK_a, true);
    Step();
    EXPECT_EQ(Real("keyboard_check", {66}), 1);
    EXPECT_EQ(Real("keyboard_check", {65}), 0);
    EXPECT_EQ(IO_GetLastKey(), 66);
    EXPECT_EQ(Real("keyboard_check_direct", {65}), 1);
    Call("keyboard_unset_map");
    EXPECT_EQ(Real("keyboard_get_map", {65}), 65);
}

TEST_F(InputBuiltins, KeyPressAndNumLockActOnTheEngineOnly) {
    // Goes into the pending state like a real press, so it takes a step before the checks see it.
    Call("keyboard_key_press", {70});
    Step();
    EXPECT_EQ(Real("keyboard_check_pressed", {70}), 1);
    EXPECT_EQ(Real("keyboard_check_direct", {70}), 0);  // the system saw nothing
    Call("keyboard_key_release", {70});
    Step();
    EXPECT_EQ(Real("keyboard_check_released", {70}), 1);

    // The lock's state at the start depends on the machine, so the test switches to the opposite
    // of whatever it finds.
    double before = Real("keyboard_get_numlock");
    Call("keyboard_set_numlock", {before > 0.5 ? 0.0 : 1.0});
    EXPECT_NE(Real("keyboard_get_numlock"), before);
    Step();
    // Switching the lock acts as a tap of key 144: pressed and released both show in the same
    // step.
    EXPECT_EQ(Real("keyboard_check_pressed", {144}), 1);
    EXPECT_EQ(Real("keyboard_check_released", {144}), 1);
    // Setting the state it already has changes nothing.
    Call("keyboard_set_numlock", {before > 0.5 ? 0.0 : 1.0});
    Step();
    EXPECT_EQ(Real("keyboard_check_pressed", {144}), 0);
}

TEST_F(InputBuiltins, MouseChecksAndClears) {
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_MIDDLE);
    Step();
    // SDL numbers the middle button 2 and the right one 3; the built-ins have them the other way
    // round, so a middle click is 3 here. Button -1 means any and 0 none.
    EXPECT_EQ(Real("mouse_check_button", {3}), 1);
    EXPECT_EQ(Real("mouse_check_button", {-1}), 1);
    EXPECT_EQ(Real("mouse_check_button", {0}), 0);
    EXPECT_EQ(Real("mouse_check_button_pressed", {3}), 1);
    EXPECT_EQ(Real("mouse_check_button", {4}), 0);
    // Clearing -1 drops all buttons and takes effect without a step, after which "none" is true
    // again.
    Call("mouse_clear", {-1});
    EXPECT_EQ(Real("mouse_check_button", {3}), 0);
    EXPECT_EQ(Real("mouse_check_button", {0}), 1);
    EXPECT_EQ(Real("mouse_wheel_up"), 0);
}

// The waits watch the pending state and also end with the window or the game.
TEST_F(InputBuiltins, WaitsEndWithAPressTheWindowOrTheGame) {
    // A key pushed from another thread while the wait runs (on this thread).
    std::thread pusher([] {
        // Gives the main thread time to enter the wait, so that the press arrives while it is
        // running.
        SDL_Delay(120);
        Key(SDL_SCANCODE_K, SDLK_k, true);
    });
    auto start = std::chrono::steady_clock::now();
    Call("keyboard_wait");
    pusher.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // No step has run since the press, so it is looked for in the pending state.
    EXPECT_EQ(IO_PendingState.lastKey, 'K');

    std::thread clicker([] {
        SDL_Delay(120);
        Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT);
    });
    Call("mouse_wait");
    clicker.join();
    EXPECT_EQ(IO_PendingState.mouseLastButton[0], 2);

    // Closing the window ends a wait that no key ends.
    std::thread closer([] {
        SDL_Delay(120);
        WindowEvent(SDL_WINDOWEVENT_CLOSE);
    });
    Call("keyboard_wait");
    closer.join();
    // The close has cleared the flag set in SetUp. The wait below gets no input at all and returns
    // only because of that.
    EXPECT_FALSE(GameRunning);
    // With the game ended a wait returns at once.
    start = std::chrono::steady_clock::now();
    Call("mouse_wait");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(InputBuiltins, GamepadBuiltinsCheckTheirSlotAndRanges) {
    EXPECT_EQ(Real("gamepad_is_supported"), 1);
    EXPECT_EQ(Real("gamepad_get_device_count"), 12);
    EXPECT_EQ(Real("gamepad_is_connected", {0}), 0);
    // Slot 20 is past the twelve slots; reading it gives an empty or zero result, the same as an
    // unconnected pad.
    EXPECT_EQ(Text("gamepad_get_description", {20}), "");
    EXPECT_EQ(Real("gamepad_button_check", {20, 32769}), 0);
    EXPECT_EQ(Real("gamepad_axis_value", {0, 32785}), 0);
    EXPECT_EQ(Real("gamepad_button_count", {0}), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(Real("gamepad_get_button_threshold", {0})), 0.5f);

    // An out-of-range threshold or dead zone is refused with an error and the old value stays.
    // Vibration further down is clamped instead: 2.0 is stored as 1.
    Call("gamepad_set_button_threshold", {0, 1.5});
    EXPECT_STREQ(Error_LastText(), "Button threshold is outside the accepted range");
    EXPECT_FLOAT_EQ(static_cast<float>(Real("gamepad_get_button_threshold", {0})), 0.5f);
    Call("gamepad_set_axis_deadzone", {1, 0.25});
    EXPECT_FLOAT_EQ(static_cast<float>(Real("gamepad_get_axis_deadzone", {1})), 0.25f);
    Call("gamepad_set_axis_deadzone", {1, -0.1});
    EXPECT_STREQ(Error_LastText(), "Axis dead zone is outside the accepted range");
    EXPECT_FLOAT_EQ(static_cast<float>(Real("gamepad_get_axis_deadzone", {1})), 0.25f);
    Call("gamepad_set_vibration", {0, 2.0, 0.5});
    EXPECT_FLOAT_EQ(Gamepad_Get(0)->vibrationLeft, 1.0f);
    EXPECT_EQ(Builtin_FindIndex("gamepad_set_colour") >= 0, true);
}

TEST_F(InputBuiltins, AbsentJoysticksGiveTheirDefaults) {
    EXPECT_EQ(Real("joystick_exists", {1}), 0);
    EXPECT_EQ(Real("joystick_direction", {1}), 101);
    // The default is -1 because 0 is a real direction, straight up.
    EXPECT_EQ(Real("joystick_pov", {2}), -1);
    EXPECT_EQ(Text("joystick_name", {1}), "");
    EXPECT_EQ(Real("joystick_xpos", {1}), 0);
    EXPECT_EQ(Real("joystick_check_button", {1, 1}), 0);
}

TEST_F(InputBuiltins, TheApplicationTitleIsUtf8) {
    // UTF-8 bytes, compared unchanged below. A hex escape swallows all hex digits after it; n is
    // none, but a letter from a to f there would need the literal split.
    const char* title = "Gorvath \xE2\x80\x94 \xC3\x9Cn\xC3\xAF";
    Call("set_application_title", {title});
    EXPECT_STREQ(SDL_GetWindowTitle(Platform_GetSDLWindow()), title);
    ScriptValue handle = Call("window_handle");
    EXPECT_EQ(handle.kind, ValueKind::Pointer);
    EXPECT_EQ(handle.ptr, Platform_GetSDLWindow());
    EXPECT_EQ(Call("window_device").ptr, nullptr);
}

TEST_F(InputBuiltins, ClipboardKeepsUnicodeTextAndIgnoresNonText) {
    const char* text = "h\xC3\xA9llo \xE2\x9C\x93";
    Call("clipboard_set_text", {text});
    EXPECT_EQ(Real("clipboard_has_text"), 1);
    EXPECT_EQ(Text("clipboard_get_text"), text);
    EXPECT_EQ(Real("clipboard_set_text", {42}), 0);  // not a text: nothing changes
    EXPECT_EQ(Text("clipboard_get_text"), text);
    // An empty text counts as having no text.
    Call("clipboard_set_text", {""});
    EXPECT_EQ(Real("clipboard_has_text"), 0);
    EXPECT_EQ(Text("clipboard_get_text"), "");
}

TEST_F(InputBuiltins, ProgramPriorityLevels) {
    // An unknown level such as 7 counts as normal, nice 0. The two scales run in opposite
    // directions: the lowest level -3 is nice 19, the highest 3 is nice -20.
    EXPECT_EQ(Priority_NiceOfLevel(7), 0);
    EXPECT_EQ(Priority_NiceOfLevel(0), 0);
    EXPECT_EQ(Priority_NiceOfLevel(-3), 19);
    EXPECT_EQ(Priority_NiceOfLevel(3), -20);
    // On a thread of its own: the lowest level takes effect, and a raise the
    // system refuses is ignored.
    std::thread([this] {
        Call("set_program_priority", {-3});
        errno = 0;
        // Linux keeps the nice value per thread, so it is asked for by thread id. The lowered
        // priority also ends with this thread, where an unprivileged process could not raise it
        // again.
        int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        EXPECT_EQ(nice, 19);
        Call("set_program_priority", {3});
    }).join();
}

TEST_F(InputBuiltins, InputVariablesReadTheStepState) {
    // Variables have a table of their own that the fixture does not fill, so this test clears it
    // at both ends.
    BuiltinVar_Clear();
    Input_RegisterVariables();
    Key(SDL_SCANCODE_Q, SDLK_q, true);
    pushed::Text("q\xC3\xA9");  // the fixture's own Text calls a built-in
    Step();
    // Reads a variable through its getter, as a script would; a string result belongs to the
    // caller, who frees it.
    auto get = [](const char* name) {
        ScriptValue v;
        ScriptValue_InitUndefined(&v);
        int id = BuiltinVar_Find(name);
        EXPECT_GE(id, 0) << name;
        BuiltinVarTable[id].getter(nullptr, 0, &v);
        return v;
    };
    EXPECT_EQ(get("keyboard_lastkey").real, 'Q');
    EXPECT_EQ(get("keyboard_key").real, 'Q');
    ScriptValue s = get("keyboard_string");
    EXPECT_STREQ(ScriptValue_GetText(&s), "q\xC3\xA9");
    ScriptValue_Free(&s);
    ScriptValue c = get("keyboard_lastchar");
    // The last whole character, both its bytes, not the last byte.
    EXPECT_STREQ(ScriptValue_GetText(&c), "\xC3\xA9");
    ScriptValue_Free(&c);
    ScriptValue zero;
    ScriptValue_InitReal(&zero, 0);
    // The written 0 must survive the next step instead of Q coming back, and keyboard_key follows
    // it although no release of Q was pushed.
    BuiltinVarTable[BuiltinVar_Find("keyboard_lastkey")].setter(nullptr, 0, &zero);
    Step();
    EXPECT_EQ(get("keyboard_lastkey").real, 0);
    EXPECT_EQ(get("keyboard_key").real, 0);
    BuiltinVar_Clear();
}

}  // namespace
