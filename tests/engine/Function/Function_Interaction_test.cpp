// The interaction built-ins and the dialogs behind them, answered through
// the test dialog sink: modal answers, asynchronous requests served one at
// a time with their maps, the login's password left nowhere, the stubs,
// the file dialogs and the family's registration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Core/RunFlags.h"
#include "Debug/InputQuery.h"
#include "Function/Function_File.h"
#include "Function/Function_Interaction.h"
#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "Support/Async_Request.h"
#include "support/AsyncEvents.h"
#include "support/ConsoleCapture.h"
#include "support/DialogCapture.h"
#include "support/ScriptCall.h"
#include "support/StandInProgram.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kKeyA = 65;

// The key held as the game's input state sees it.
void HoldKey() {
    // The key event alone is not enough: IO_Update takes it over into the state that IO_GetKeyDown
    // reads. The assertion below ends only this helper, not the test that called it.
    IO_OnKeyDown(kKeyA, 0, false);
    IO_Update();
    ASSERT_TRUE(IO_GetKeyDown(kKeyA));
}

// Base for tests that script a person's answers: Answer queues them, Call opens dialogs through
// the test sink, Step hands answers over and log collects the resulting events. The dialog lists
// and the input state are shared by the whole process, so each test starts and ends by emptying
// them.
class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering appends to the built-in table, so a second run in the same process would add
        // the family again. One known name tells whether it is already there.
        if (Builtin_FindIndex("get_login_async") < 0) Interaction_RegisterBuiltins();
        // Dialogs without a title of their own show the window's caption, which the tests expect
        // to be "Quest".
        Window_ApplyCaption("Quest");
        ShownDialogs().clear();
        QueuedDialogAnswers().clear();
        IO_Init();
        IO_Update();   // the first take-over starts from the step state
    }
    void TearDown() override {
        QueuedDialogAnswers().clear();
        // A request left waiting would otherwise be served in the next test and land in its log.
        Async_ClearRequests();
        IO_Shutdown();
    }

    // Button 1 accepts the dialog and 0 declines it. Queue the answer before the call that opens
    // the dialog, since a modal call does not return until it is over.
    static void Answer(int button, const std::string& text = "", const std::string& password = "") {
        QueuedDialogAnswers().push_back({button, text, password});
    }
    // A frame: the shown dialog's answer, then the asynchronous pass.
    static void Step() {
        // The answer must be handed in before the pass that collects it; the other way round the
        // event would come one Step later.
        Dialog_ServeFrame();
        Async_ProcessRequests();
    }
    // Comparing whole key sets catches a surplus key as well as a missing one.
    static std::set<std::string> Keys(const AsyncEvent& e) {
        std::set<std::string> keys;
        for (const auto& [key, value] : e.values) keys.insert(key);
        return keys;
    }

    AsyncEventLog log;
};

// Two requests are made at once, but the second dialog may only appear when the first has been
// answered and its event sent. Ids must grow with each request, and each event must carry the id
// its own call returned.
TEST_F(InteractionTest, AsynchronousInputsAreShownOneAtATimeOldestFirst) {
    Answer(1, "Ann");
    Answer(1, "42abc");
    const double first = Call("get_string_async", {Val("Name?"), Val("Bob")}).Real();
    const double second = Call("get_integer_async", {Val("Age?"), Val(7)}).Real();
    EXPECT_GT(second, first);
    // Both requests exist by now, yet only the older one is on screen.
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].kind, DialogKind::Input);
    EXPECT_EQ(ShownDialogs()[0].caption, "Quest");
    EXPECT_EQ(ShownDialogs()[0].text, "Name?");
    EXPECT_EQ(ShownDialogs()[0].defaultText, "Bob");

    Async_ProcessRequests();   // no answer handed in yet
    EXPECT_TRUE(log.events.empty());
    Step();
    ASSERT_EQ(log.events.size(), 1u);
    ASSERT_EQ(ShownDialogs().size(), 2u);   // the second once the first was collected
    // The numeric default 7 is shown as the text "7".
    EXPECT_EQ(ShownDialogs()[1].defaultText, "7");
    const AsyncEvent& a = log.events[0];
    EXPECT_EQ(a.kind, kDialogEventSubtype);
    EXPECT_EQ(Keys(a), (std::set<std::string>{"id", "result", "value", "status"}));
    EXPECT_EQ(a.Real("id"), first);
    EXPECT_EQ(a.Text("result"), "Ann");
    // The typed text is also read as a number: "Ann" has no leading digits and gives 0, while
    // "42abc" below gives 42 and keeps its full text in "result".
    EXPECT_EQ(a.Real("value"), 0);
    EXPECT_EQ(a.Real("status"), 1);

    Step();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].Real("id"), second);
    EXPECT_EQ(log.events[1].Text("result"), "42abc");
    EXPECT_EQ(log.events[1].Real("value"), 42);
}

// Each case runs one request to its end and compares the whole map. A declined question and an
// unanswered one must look the same to the script.
TEST_F(InteractionTest, QuestionAndMessageMapsHoldTheirKeys) {
    struct Case {
        const char* builtin;
        int button;   // -1: nobody answers
        std::set<std::string> keys;
        std::string result;
        double value, status;
    };
    const Case cases[] = {
        {"show_question_async", 1, {"id", "result", "value", "status"}, "1", 1, 1},
        {"show_question_async", 0, {"id", "result", "value", "status"}, "", 0, 0},
        {"show_question_async", -1, {"id", "result", "value", "status"}, "", 0, 0},
        {"show_message_async", -1, {"id", "status"}, "<none>", -999, 1},
        {"get_string_async", -1, {"id", "result", "value", "status"}, "", 0, 0},
    };
    for (const Case& c : cases) {
        log.events.clear();
        // With -1 nothing is queued, and the request must still finish in the same Step instead of
        // waiting forever.
        if (c.button >= 0) Answer(c.button);
        // The same two arguments go to every built-in, so the message built-ins get one more than
        // they are registered with.
        const double id = Call(c.builtin, {Val("Sure?"), Val("x")}).Real();
        Step();
        ASSERT_EQ(log.events.size(), 1u) << c.builtin << c.button;
        const AsyncEvent& e = log.events[0];
        EXPECT_EQ(Keys(e), c.keys) << c.builtin << c.button;
        EXPECT_EQ(e.Real("id"), id);
        EXPECT_EQ(e.Text("result"), c.result) << c.builtin << c.button;
        EXPECT_EQ(e.Real("value"), c.value) << c.builtin << c.button;
        EXPECT_EQ(e.Real("status"), c.status) << c.builtin << c.button;
    }
}

bool Holds(const char* buffer, const char* secret) {
    // The search covers the full buffer and does not stop at a zero byte, so a password left
    // behind a shortened string is found too. The buffer must be at least kDialogBufferSize bytes
    // long.
    return memmem(buffer, kDialogBufferSize, secret, std::strlen(secret)) != nullptr;
}

// The password may reach the script's map and nothing else. Two secrets are followed: the one
// typed and the default one passed by the script.
TEST_F(InteractionTest, LoginsGiveNameAndPasswordAndLeaveThePasswordNowhere) {
    struct Case {
        int button;
        const char* name;
        double status;
        const char* password;   // in the map
    };
    // Accepting with a name gives status 3. Accepting with an empty name gives 0, though the map
    // still holds the password. Declining gives 0 and an empty password, even though the queued
    // answer carried one.
    const Case cases[] = {
        {1, "ab", 3, "s3cret-pass"},
        {1, "", 0, "s3cret-pass"},
        {0, "", 0, ""},
    };
    for (const Case& c : cases) {
        log.events.clear();
        // Emptied for each case, so that entry 0 below is the dialog of this case and not of an
        // earlier one.
        ShownDialogs().clear();
        Answer(c.button, c.name, "s3cret-pass");
        Call("get_login_async", {Val("user0"), Val("default-pw")});
        ASSERT_EQ(ShownDialogs().size(), 1u);
        EXPECT_EQ(ShownDialogs()[0].kind, DialogKind::Login);
        // Logins have a fixed title and do not use the window's caption.
        EXPECT_EQ(ShownDialogs()[0].caption, "Login");
        EXPECT_EQ(ShownDialogs()[0].defaultText, "user0");
        Step();
        ASSERT_EQ(log.events.size(), 1u);
        const AsyncEvent& e = log.events[0];
        EXPECT_EQ(Keys(e), (std::set<std::string>{"id", "username", "password", "status"}));
        EXPECT_EQ(e.Real("status"), c.status) << c.name;
        EXPECT_EQ(e.Text("username"), c.name);
        EXPECT_EQ(e.Text("password"), c.password) << c.name;

        // Checked only after the event was sent, since the buffers have to hold the password until
        // the map is filled and must be wiped by then.
        for (const char* secret : {"s3cret-pass", "default-pw"}) {
            EXPECT_FALSE(Holds(Dialog_AnswerBuffer(), secret)) << secret;
            EXPECT_FALSE(Holds(Dialog_PasswordBuffer(), secret)) << secret;
            // The default password must not have been passed to the sink in any text field either,
            // so every field of the shown dialog is searched.
            for (const ShownDialog& d : ShownDialogs()) {
                for (const std::string& field : {d.caption, d.text, d.defaultText, d.filter, d.directory})
                    EXPECT_EQ(field.find(secret), std::string::npos) << secret;
            }
        }
    }
}

// A modal dialog swallows the key release, so a key held when it opens must read as up once the
// call returns, whatever the answer was.
TEST_F(InteractionTest, ModalAnswersAndTheHeldKeyIsLetGo) {
    struct Case {
        const char* builtin;
        int button;   // -1: nobody answers
        const char* typed;
        Val expected;
    };
    // Despite its name get_integer keeps fractions: "-3.5" gives -3.5, "12ab" gives 12 and text
    // without digits gives 0. Declining gives undefined for get_integer, an empty string for
    // get_string and 0 for show_question, and so does no answer where it is tried.
    const Case cases[] = {
        {"show_question", 1, "", Val(1)},
        {"show_question", 0, "", Val(0)},
        {"show_question", -1, "", Val(0)},
        {"get_integer", 1, "12ab", Val(12)},
        {"get_integer", 1, "-3.5", Val(-3.5)},
        {"get_integer", 1, "none", Val(0)},
        {"get_integer", 0, "12", Val()},
        {"get_integer", -1, "", Val()},
        {"get_string", 1, "typed", Val("typed")},
        {"get_string", 0, "typed", Val("")},
    };
    for (const Case& c : cases) {
        // The previous case let the key go, so it has to be pressed again for each one.
        HoldKey();
        if (c.button >= 0) Answer(c.button, c.typed);
        const Val got = Call(c.builtin, {Val("Number?"), Val(5)});
        // The kind is compared first, because undefined, 0 and an empty string are different
        // results to a script and an undefined value has no content to compare.
        EXPECT_EQ(got.Kind(), c.expected.Kind()) << c.builtin << " " << c.typed;
        if (c.expected.IsString()) {
            EXPECT_EQ(got.Text(), c.expected.Text()) << c.builtin;
        } else if (!c.expected.IsUndefined()) {
            EXPECT_EQ(got.Real(), c.expected.Real()) << c.builtin << " " << c.typed;
        }
        EXPECT_FALSE(IO_GetKeyDown(kKeyA)) << c.builtin;
    }
    ASSERT_FALSE(ShownDialogs().empty());
    // The last case is a get_string call, whose numeric default 5 is shown as "5".
    EXPECT_EQ(ShownDialogs().back().defaultText, "5");
}

// The counterpart of the modal case: the game keeps running behind an asynchronous dialog, so held
// keys must stay held.
TEST_F(InteractionTest, AsynchronousRequestsLeaveTheKeyboardAlone) {
    HoldKey();
    Call("get_string_async", {Val("?"), Val("")});
    Call("get_integer_async", {Val("?"), Val("")});
    EXPECT_TRUE(IO_GetKeyDown(kKeyA));
}

// Each answer is queued just before the dialog it is meant for. The modal call must return its own
// 0 without finishing or altering the request underneath, whose text and status 1 arrive with the
// next Step.
TEST_F(InteractionTest, AModalDialogOverAnAsynchronousOneAnswersOnlyItsOwnCall) {
    Answer(1, "for the request");
    Call("get_string_async", {Val("?"), Val("")});
    Answer(0);
    EXPECT_EQ(Call("show_question", {Val("Quit?")}).Real(), 0);
    Step();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].Text("result"), "for the request");
    EXPECT_EQ(log.events[0].Real("status"), 1);
}

TEST_F(InteractionTest, MessagesShowTheTextFormOfTheirValue) {
    // LayerMode is a program-wide switch that other tests read too, so the old value is kept and
    // put back at the end.
    const bool layerMode = LayerMode;
    LayerMode = false;
    // Whole numbers show no decimals, 2.5 shows two, and a # becomes a carriage return. The first
    // pair is spelled out because the list's element type is taken from it; the others are built
    // as that type.
    for (const auto& [value, shown] : {std::pair{Val(3), "3"}, {Val(2.5), "2.50"}, {Val("a#b"), "a\rb"}}) {
        ShownDialogs().clear();
        Call("show_message", {value});
        ASSERT_EQ(ShownDialogs().size(), 1u);
        EXPECT_EQ(ShownDialogs()[0].kind, DialogKind::Message);
        EXPECT_EQ(ShownDialogs()[0].text, shown);
    }
    ShownDialogs().clear();
    // The question text gets the same treatment of # as a message.
    Call("show_question", {Val("Sure#really?")});
    EXPECT_EQ(ShownDialogs()[0].text, "Sure\rreally?");
    EXPECT_EQ(ShownDialogs()[0].caption, "Quest");
    LayerMode = layerMode;
}

// Stubs do nothing but write a fixed text and return a fixed value, and some of them also let go
// of held input as a real dialog would.
TEST_F(InteractionTest, StubsWriteTheirTextAndGiveTheirResult) {
    struct Case {
        const char* name;
        const char* text;
        Val result;
        bool clearsInput;
    };
    // The texts are compared exactly, odd spellings and spacing included. An empty text means that
    // the stub must write nothing at all.
    const Case cases[] = {
        {"show_info", "show_info(str) not supported\n", Val(), true},
        {"load_info", "load_info(str) not supported\n", Val(0), false},
        {"show_message_ext", "show_message_ext(str,but1,but2,but3) not impleneted\n", Val(1), true},
        {"message_background", "message_background(back) not impleneted\n", Val(), false},
        {"message_button", "message_button(spr) not impleneted\n", Val(), false},
        {"message_alpha", "message_alpha(alpha) not impleneted\n", Val(), false},
        {"message_text_font", "message_text_font(name,size,color,style) not impleneted\n", Val(), false},
        {"message_button_font", "message_button_font(name,size,color,style) not impleneted\n", Val(), false},
        {"message_input_font", "message_input_font(name,size,color,style) not impleneted\n", Val(), false},
        {"message_mouse_color", "message_mouse_color(col) not impleneted\n", Val(), false},
        {"message_input_color", "message_input_color(col) not impleneted\n", Val(), false},
        {"message_position", "message_position(x,y) not impleneted\n", Val(), false},
        {"message_size", "message_size(w,h)not impleneted\n", Val(), false},
        {"message_caption", "message_caption(show,str) not impleneted\n", Val(), false},
        {"show_menu", "show_menu(str,default) not implemented.\n", Val(0), true},
        {"show_menu_pos", "show_menu_pos(X,Y,str,default) not implemented.\n", Val(0), true},
        {"get_color", "get_color(def) is not implemented\n", Val(0), true},
        {"get_directory", "get_directory(dname) not implemented.\n", Val(""), true},
        {"get_directory_alt", "get_directory_alt(capt,root) not implemented.\n", Val(""), true},
        {"gpio_get", "", Val(), false},
        {"browser_input_capture", "", Val(), false},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so its text holds the output of this one stub.
        ConsoleCapture console;
        HoldKey();
        const Val got = Call(c.name);
        EXPECT_EQ(console.text, c.text) << c.name;
        EXPECT_EQ(got.Kind(), c.result.Kind()) << c.name;
        if (c.result.IsString()) {
            EXPECT_EQ(got.Text(), "") << c.name;
        } else if (!c.result.IsUndefined()) {
            EXPECT_EQ(got.Real(), c.result.Real()) << c.name;
        }
        // The key must be up after a stub that clears input and still down after one that does
        // not.
        EXPECT_EQ(IO_GetKeyDown(kKeyA), !c.clearsInput) << c.name;
        // Releases the key where the stub left it held, so that the next case starts from the same
        // state.
        IO_Clear();
    }
    EXPECT_TRUE(ShownDialogs().empty());
}

// Without a person to ask, file dialogs answer Cancel.
TEST_F(InteractionTest, FileDialogsAskTheSinkAndWhitelistTheChosenPath) {
    // The picked file lies under the sandbox root but in neither the program nor the save folder,
    // so writing there depends on the path having been chosen in a dialog.
    TempSandbox box;
    const std::string outside = box.root + "/elsewhere/picked";
    File_CreateDirectoryTree(box.root + "/elsewhere/");
    Answer(1, outside);
    // The arguments are filter, proposed name, starting folder and title, and the checks below
    // follow each one into its own field of the dialog.
    const Val path = Call("get_save_filename_ext", {Val("Saves|*.sav|All|*.*"), Val("slot"), Val("/tmp"), Val("Keep")});
    // The picked name has no extension, so the one from the first filter entry, *.sav, is added.
    EXPECT_EQ(path.Text(), outside + ".sav");
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].kind, DialogKind::SaveFile);
    EXPECT_EQ(ShownDialogs()[0].caption, "Keep");
    EXPECT_EQ(ShownDialogs()[0].defaultText, "slot");
    EXPECT_EQ(ShownDialogs()[0].filter, "Saves|*.sav|All|*.*");
    EXPECT_EQ(ShownDialogs()[0].directory, "/tmp");
    // The chosen path resolves to itself and is not moved into the save folder. It is the
    // completed path with .sav that has to be let through.
    EXPECT_EQ(LoadSave_ResolveSavePath(path.Text().c_str()), outside + ".sav");

    Answer(0);
    EXPECT_EQ(Call("get_open_filename", {Val("All|*.*"), Val("")}).Text(), "");
    ConsoleCapture console;
    // No answer is queued here: the result is empty as with a declined dialog, and the console
    // must say so.
    EXPECT_EQ(Call("get_open_filename", {Val("All|*.*"), Val("")}).Text(), "");
    EXPECT_TRUE(console.Contains("Cancel"));
}

// The desktop's chooser, with the sink taken away and a stand-in in its
// place: nothing here waits on a person.
class ChooserTest : public InteractionTest {
protected:
    // The base runs first so that its own state is ready, then the sink is removed, which sends
    // file dialogs on to the desktop's chooser program.
    void SetUp() override {
        InteractionTest::SetUp();
        // The tests write through the picked path with the text file built-ins, which the base
        // does not register.
        if (Builtin_FindIndex("file_text_open_write") < 0) File_RegisterFunctions();
        sink = Platform_GetDialogSink();
        Platform_SetDialogSink(nullptr);
        const char* display = std::getenv("DISPLAY");
        // Copied into a string before setenv runs, since the pointer from getenv need not stay
        // valid after the environment changes.
        oldDisplay = display != nullptr ? display : "";
        if (oldDisplay.empty()) setenv("DISPLAY", ":stand-in", 1);
    }
    void TearDown() override {
        // The sink goes back before the base cleans up, so later tests do not meet the real
        // chooser.
        Platform_SetDialogSink(sink);
        if (oldDisplay.empty()) unsetenv("DISPLAY");
        InteractionTest::TearDown();
    }
    DialogSink sink = nullptr;
    // Empty when there was no usable DISPLAY, which also tells TearDown that the value set here
    // must be removed.
    std::string oldDisplay;
    StandInPrograms programs;
    TempSandbox box;
};

TEST_F(ChooserTest, APathPickedOutsideTheSaveAreaCanBeWritten) {
    const std::string args = box.root + "/args.txt";
    const std::string picked = box.root + "/outside/notes";
    File_CreateDirectoryTree(box.root + "/outside/");
    programs.Add("zenity", "printf '%s\\n' \"$@\" > '" + args + "'\necho '" + picked + "'");
    const Val path = Call("get_save_filename", {Val("Text|*.txt"), Val("notes")});
    EXPECT_EQ(path.Text(), picked + ".txt");
    const std::string given = TempSandbox::ReadFile(args);
    // The newline in each expected text makes the argument match to its very end. The filter
    // "Text|*.txt" has to arrive as "Text | *.txt".
    for (const char* expected : {"--file-selection\n", "--save\n", "--confirm-overwrite\n", "--filename=notes\n",
                                 "--file-filter=Text | *.txt\n"})
        EXPECT_NE(given.find(expected), std::string::npos) << expected << " in " << given;

    // The whole way from dialog to disk: the picked path goes unchanged into the ordinary file
    // built-in, and the text must end up in that very file.
    const double file = Call("file_text_open_write", {path}).Real();
    ASSERT_GE(file, 0);
    Call("file_text_write_string", {Val(file), Val("kept")});
    Call("file_text_close", {Val(file)});
    EXPECT_EQ(TempSandbox::ReadFile(picked + ".txt"), "kept");
}

TEST_F(ChooserTest, CancelAndAMissingChooserGiveNothing) {
    // A failing exit status with no output counts as Cancel.
    programs.Add("zenity", "exit 1");
    EXPECT_EQ(Call("get_open_filename", {Val("All|*"), Val("")}).Text(), "");
    programs.Add("zenity", "echo /etc/passwd");
    // The filter * names no extension, so the path comes back just as it was printed. The file
    // itself is not opened.
    EXPECT_EQ(Call("get_open_filename_ext", {Val("All|*"), Val(""), Val("/etc"), Val("Pick")}).Text(), "/etc/passwd");
    const bool headless = g_HeadlessMode;
    g_HeadlessMode = true;
    EXPECT_EQ(Call("get_open_filename", {Val("All|*"), Val("")}).Text(), "");
    g_HeadlessMode = headless;
}

// The family in the order scripts' ids depend on.
std::vector<std::pair<std::string, int>> RegisteredFamily(bool layerMode) {
    // Registration reads LayerMode to decide which entries to add, so it is switched only around
    // that one call.
    const bool saved = LayerMode;
    LayerMode = layerMode;
    // Registration appends, so the entries from this count up to the new one are exactly this
    // run's family, whatever was registered before.
    const int32_t before = BuiltinCount;
    Interaction_RegisterBuiltins();
    LayerMode = saved;
    std::vector<std::pair<std::string, int>> names;
    for (int32_t i = before; i < BuiltinCount; ++i) names.emplace_back(BuiltinTable[i].name, BuiltinTable[i].argumentCount);
    return names;
}

// Names, argument counts and order are compared together. A built-in added or removed in the
// middle would shift the index of all those after it.
TEST(InteractionRegistration, TheFamilyComesInItsOrder) {
    const std::vector<std::pair<std::string, int>> family = {
        {"splash_set_caption", 1}, {"splash_set_fullscreen", 1}, {"splash_set_border", 1}, {"splash_set_size", 2},
        {"splash_set_adapt", 1}, {"splash_set_top", 1}, {"splash_set_color", 1}, {"splash_set_main", 1},
        {"splash_set_scale", 1}, {"splash_set_cursor", 1}, {"splash_set_interrupt", 1}, {"splash_set_stop_key", 1},
        {"splash_set_stop_mouse", 1}, {"splash_show_video", 2}, {"splash_show_image", 2}, {"splash_show_text", 2},
        {"show_image", 3}, {"show_video", 3}, {"show_text", 4}, {"show_message", 1}, {"show_question", 1},
        {"show_message_async", 1}, {"show_question_async", 1}, {"show_error", 2}, {"show_info", 0}, {"load_info", 1},
        {"highscore_show", 1}, {"highscore_set_background", 1}, {"highscore_set_border", 1},
        {"highscore_set_font", 3}, {"highscore_set_strings", 3}, {"highscore_set_colors", 3},
        {"highscore_show_ext", 7}, {"highscore_clear", 0}, {"highscore_add", 2}, {"highscore_add_current", 0},
        {"highscore_value", 1}, {"highscore_name", 1}, {"draw_highscore", 4}, {"show_message_ext", 4},
        {"message_background", 1}, {"message_button", 1}, {"message_alpha", 1}, {"message_text_font", 4},
        {"message_button_font", 4}, {"message_input_font", 4}, {"message_mouse_color", 1},
        {"message_input_color", 1}, {"message_position", 2}, {"message_size", 2}, {"message_caption", 2},
        {"show_menu", 2}, {"show_menu_pos", 4}, {"get_integer", 2}, {"get_integer_async", 2}, {"get_string", 2},
        {"get_string_async", 2}, {"get_login_async", 2}, {"get_color", 1}, {"get_open_filename", 2},
        {"get_save_filename", 2}, {"get_open_filename_ext", 4}, {"get_save_filename_ext", 4}, {"get_directory", 1},
        {"get_directory_alt", 2}, {"keyboard_get_numlock", 0}, {"keyboard_set_numlock", 1},
        {"keyboard_key_press", 1}, {"keyboard_key_release", 1}, {"keyboard_set_map", 2}, {"keyboard_get_map", 1},
        {"keyboard_unset_map", 0}, {"keyboard_check", 1}, {"keyboard_check_pressed", 1},
        {"keyboard_check_released", 1}, {"keyboard_check_direct", 1}, {"mouse_check_button", 1},
        {"mouse_check_button_pressed", 1}, {"mouse_check_button_released", 1}, {"mouse_wheel_up", 0},
        {"mouse_wheel_down", 0}, {"joystick_exists", 1}, {"joystick_direction", 1}, {"joystick_name", 1},
        {"joystick_axes", 1}, {"joystick_buttons", 1}, {"joystick_has_pov", 1}, {"joystick_check_button", 2},
        {"joystick_xpos", 1}, {"joystick_ypos", 1}, {"joystick_zpos", 1}, {"joystick_rpos", 1},
        {"joystick_upos", 1}, {"joystick_vpos", 1}, {"joystick_pov", 1}, {"keyboard_clear", 1}, {"mouse_clear", 1},
        {"io_clear", 0}, {"io_handle", 0}, {"device_mouse_dbclick_enable", 0}, {"keyboard_wait", 0},
        {"mouse_wait", 0}, {"browser_input_capture", 1}, {"gpio_set", 2}, {"gpio_clear", 1}, {"gpio_get", 1},
        {"gpio_set_mode", 2}, {"F_GPIO_Set_Function", 2},
    };
    // Guards the expected list itself, so that an entry lost while editing it is noticed before
    // the comparison.
    ASSERT_EQ(family.size(), 108u);
    EXPECT_EQ(RegisteredFamily(false), family);

    // The newer data: no joysticks, and the gesture settings after the rest.
    std::vector<std::pair<std::string, int>> newer;
    // rfind with position 0 matches only at the start, so just the names beginning with
    // "joystick_" are left out.
    for (const auto& entry : family)
        if (entry.first.rfind("joystick_", 0) != 0) newer.push_back(entry);
    const char* const settings[] = {"drag_time", "drag_distance", "flick_speed", "double_tap_time",
                                    "double_tap_distance", "pinch_distance", "pinch_angle_towards",
                                    "pinch_angle_away", "rotate_time", "rotate_angle", "tap_count"};
    // All 11 setters come first, with one argument each, then the 11 getters with none. With the
    // 14 joystick entries gone that makes 108 - 14 + 22 = 116 entries.
    for (const char* setting : settings) newer.emplace_back(std::string("gesture_") + setting, 1);
    for (const char* setting : settings) newer.emplace_back(std::string("gesture_get_") + setting, 0);
    EXPECT_EQ(RegisteredFamily(true), newer);
}

}  // namespace
