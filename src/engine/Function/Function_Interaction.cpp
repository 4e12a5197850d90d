#include "Function/Function_Interaction.h"

#include <cstring>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Core/ErrorSink.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Core/ShellServices.h"
#include "Debug/DebugLink.h"
#include "Debug/InputQuery.h"
#include "Function/Function_Args.h"
#include "Function/Function_Graphics.h"
#include "Graphics/Graphics_Window.h"
#include "IO/IO_Builtins.h"
#include "IO/IO_Gesture.h"
#include "IO/IO_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Platform/Text.h"
#include "Run/Run_Score.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

namespace {

using Args = ScriptValue*;

// What the splash and show built-ins set; nothing on this platform shows
// them.
struct SplashSettings {
    bool fullScreen = false;
    uint32_t colour = 0;
};
SplashSettings s_splash;

// The text of a value as dialogs show it: its text form with "#" as a line
// break. Freed on leaving the scope.
class MessageText {
public:
    explicit MessageText(ScriptValue* value) : text(Graphics_ValueToText(value)) {
        if (text != nullptr) Text_ConvertHashNewlines(text, LayerMode);
    }
    ~MessageText() { MemFree(text); }
    MessageText(const MessageText&) = delete;
    MessageText& operator=(const MessageText&) = delete;
    const char* get() const { return text != nullptr ? text : ""; }

private:
    char* text;
};

// The argument as a value; a missing one reads as undefined.
ScriptValue* ArgValue(int argc, Args args, int index) {
    static ScriptValue undefined{};
    return index < argc ? &args[index] : &undefined;
}

const char* Caption() { return Window_GetCaption(); }

// Around a modal dialog: while the remote debugger is connected it keeps
// the debugger's link served, and at its end the input the dialog took is
// dropped.
class ModalScope {
public:
    ModalScope() : connected(g_Debugger.connected) {
        if (!connected) return;
        Debug_AddFrameEvent(1, "Show modal dialog");
        Debug_BeginModalDialog();
    }
    ~ModalScope() {
        if (connected) Debug_EndModalDialog();
        IO_Clear();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    bool connected;
};

void InteractionReal(ScriptValue* result, double value) { ScriptValue_SetReal(result, value); }

// ---- Splash and show-file built-ins --------------------------------------------------------

// The displays of images and texts, like the video one, show nothing.
bool ShowImageFile(const char*, bool) { return true; }
bool ShowTextFile(const char*, bool, uint32_t) { return true; }

void ReadOnly(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    for (int i = 0; i < argc; ++i) Arg_GetReal(args, i);
}
void splash_set_fullscreen(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    s_splash.fullScreen = Arg_GetBool(argc, args, 0);
}
void splash_set_color(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    s_splash.colour = uint32_t(Arg_GetInt32(argc, args, 0));
}
void splash_set_caption(ScriptValue*, CInstance*, CInstance*, int argc, Args args) { Arg_GetString(argc, args, 0); }

void ReportIfFailed(bool shown, const char* message) {
    if (!shown) Error_ReportRuntime(message, false);
    IO_Clear();
}

void splash_show_video(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    ReportIfFailed(Interaction_ShowVideo(Arg_GetText(args, 0), s_splash.fullScreen, Arg_GetBool(argc, args, 1)),
                   "Video file not found (or name too long).");
}
void splash_show_image(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    Arg_GetInt32(argc, args, 1);
    ReportIfFailed(ShowImageFile(Arg_GetText(args, 0), s_splash.fullScreen), "Image file not found.");
}
void splash_show_text(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    Arg_GetInt32(argc, args, 1);
    ReportIfFailed(ShowTextFile(Arg_GetText(args, 0), s_splash.fullScreen, s_splash.colour), "Text file not found.");
}
void show_video(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    s_splash.fullScreen = Arg_GetBool(argc, args, 1);
    ReportIfFailed(Interaction_ShowVideo(Arg_GetText(args, 0), s_splash.fullScreen, Arg_GetBool(argc, args, 2)),
                   "Video file not found (or name too long).");
}
void show_image(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    s_splash.fullScreen = Arg_GetBool(argc, args, 1);
    Arg_GetInt32(argc, args, 2);
    ReportIfFailed(ShowImageFile(Arg_GetText(args, 0), s_splash.fullScreen), "Image file not found.");
}
void show_text(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    s_splash.fullScreen = Arg_GetBool(argc, args, 1);
    s_splash.colour = uint32_t(Arg_GetInt32(argc, args, 2));
    Arg_GetInt32(argc, args, 3);
    ReportIfFailed(ShowTextFile(Arg_GetText(args, 0), s_splash.fullScreen, s_splash.colour), "Text file not found.");
}

// ---- Messages, questions and input -----------------------------------------------------------

void show_message(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    MessageText text(ArgValue(argc, args, 0));
    ModalScope modal;
    Win32_ShowMessageBox(text.get());
}

void show_question(ScriptValue* result, CInstance*, CInstance*, int argc, Args args) {
    MessageText text(ArgValue(argc, args, 0));
    ModalScope modal;
    InteractionReal(result, Dialog_ShowQuestion(Caption(), text.get()) ? 1.0 : 0.0);
}

void show_message_async(ScriptValue* result, CInstance*, CInstance*, int argc, Args args) {
    MessageText text(ArgValue(argc, args, 0));
    const int32_t id = Dialog_RequestMessageAsync(Caption(), text.get());
    IO_Clear();
    InteractionReal(result, id);
}

void show_question_async(ScriptValue* result, CInstance*, CInstance*, int argc, Args args) {
    MessageText text(ArgValue(argc, args, 0));
    const int32_t id = Dialog_RequestQuestionAsync(Caption(), text.get());
    IO_Clear();
    InteractionReal(result, id);
}

void show_error(ScriptValue*, CInstance*, CInstance*, int argc, Args args) {
    const char* text = Arg_GetText(args, 0);
    Error_ReportRuntime(text != nullptr ? text : "", Arg_GetBool(argc, args, 1));
}

// The modal input; false after Cancel.
bool AskForText(int argc, Args args, std::string* answer) {
    MessageText defaultText(ArgValue(argc, args, 1));
    const char* prompt = Arg_GetText(args, 0);
    ModalScope modal;
    return Dialog_InputQuery(Caption(), prompt, defaultText.get(), answer);
}

void get_string(ScriptValue* result, CInstance*, CInstance*, int argc, Args args) {
    std::string answer;
    AskForText(argc, args, &answer);
    ScriptValue_SetString(result, answer.c_str());
}

void get_integer(ScriptValue* result, CInstance*, CInstance*, int argc, Args args) {
    std::string answer;
    if (AskForText(argc, args, &answer)) InteractionReal(result, Dialog_LeadingNumber(answer.c_str()));
}

// get_string_async and get_integer_async make the same request; the
// latter's scripts read its "value".
void get_string_async(ScriptValue* result, CInstance*, CInstance*, int argc, Args args) {
    MessageText defaultText(ArgValue(argc, args, 1));
    InteractionReal(result, Dialog_RequestInputAsync(Caption(), Arg_GetText(args, 0), defaultText.get()));
}

void get_login_async(ScriptValue* result, CInstance*, CInstance*, int argc, Args args) {
    const char* user = Arg_GetText(args, 0);
    const char* password = argc > 1 ? Arg_GetText(args, 1) : nullptr;
    InteractionReal(result, Dialog_RequestLoginAsync(user, password));
}

// ---- File dialogs ----------------------------------------------------------------------------

void SetPath(ScriptValue* result, const std::string& path) {
    ScriptValue_SetString(result, path.c_str());
    IO_Clear();
}
void get_open_filename(ScriptValue* result, CInstance*, CInstance*, int, Args args) {
    SetPath(result, FileDialog_Open(Arg_GetText(args, 0), Arg_GetText(args, 1), nullptr, nullptr));
}
void get_save_filename(ScriptValue* result, CInstance*, CInstance*, int, Args args) {
    SetPath(result, FileDialog_Save(Arg_GetText(args, 0), Arg_GetText(args, 1), nullptr, nullptr));
}
void get_open_filename_ext(ScriptValue* result, CInstance*, CInstance*, int, Args args) {
    SetPath(result, FileDialog_Open(Arg_GetText(args, 0), Arg_GetText(args, 1), Arg_GetText(args, 2),
                                    Arg_GetText(args, 3)));
}
void get_save_filename_ext(ScriptValue* result, CInstance*, CInstance*, int, Args args) {
    SetPath(result, FileDialog_Save(Arg_GetText(args, 0), Arg_GetText(args, 1), Arg_GetText(args, 2),
                                    Arg_GetText(args, 3)));
}

// ---- Stubs -----------------------------------------------------------------------------------

enum class StubResult { None, Zero, One, Empty };

struct Stub {
    const char* name;
    const char* text;
    StubResult result;
    bool clearsInput;
};

// The built-ins that exist for old games only: a console line each.
constexpr Stub kStubs[] = {
    {"show_info", "show_info(str) not supported\n", StubResult::None, true},
    {"load_info", "load_info(str) not supported\n", StubResult::Zero, false},
    {"show_message_ext", "show_message_ext(str,but1,but2,but3) not impleneted\n", StubResult::One, true},
    {"message_background", "message_background(back) not impleneted\n", StubResult::None, false},
    {"message_button", "message_button(spr) not impleneted\n", StubResult::None, false},
    {"message_alpha", "message_alpha(alpha) not impleneted\n", StubResult::None, false},
    {"message_text_font", "message_text_font(name,size,color,style) not impleneted\n", StubResult::None, false},
    {"message_button_font", "message_button_font(name,size,color,style) not impleneted\n", StubResult::None,
     false},
    {"message_input_font", "message_input_font(name,size,color,style) not impleneted\n", StubResult::None, false},
    {"message_mouse_color", "message_mouse_color(col) not impleneted\n", StubResult::None, false},
    {"message_input_color", "message_input_color(col) not impleneted\n", StubResult::None, false},
    {"message_position", "message_position(x,y) not impleneted\n", StubResult::None, false},
    {"message_size", "message_size(w,h)not impleneted\n", StubResult::None, false},
    {"message_caption", "message_caption(show,str) not impleneted\n", StubResult::None, false},
    {"show_menu", "show_menu(str,default) not implemented.\n", StubResult::Zero, true},
    {"show_menu_pos", "show_menu_pos(X,Y,str,default) not implemented.\n", StubResult::Zero, true},
    {"get_color", "get_color(def) is not implemented\n", StubResult::Zero, true},
    {"get_directory", "get_directory(dname) not implemented.\n", StubResult::Empty, true},
    {"get_directory_alt", "get_directory_alt(capt,root) not implemented.\n", StubResult::Empty, true},
};

// Finds its console text by the name it was called under.
void RunStub(ScriptValue* result, CInstance*, CInstance*, int, Args) {
    for (const Stub& stub : kStubs) {
        if (Builtin_Current == nullptr || std::strcmp(Builtin_Current->name, stub.name) != 0) continue;
        g_DebugConsole.Output("%s", stub.text);
        switch (stub.result) {
            case StubResult::None: break;
            case StubResult::Zero: InteractionReal(result, 0.0); break;
            case StubResult::One: InteractionReal(result, 1.0); break;
            case StubResult::Empty: ScriptValue_SetString(result, ""); break;
        }
        if (stub.clearsInput) IO_Clear();
        return;
    }
}

void Nothing(ScriptValue*, CInstance*, CInstance*, int, Args) {}


// ---- The file chooser ------------------------------------------------------------------------

void PumpWhileChoosing() { Service_Do(g_ShellServices.processMessages); }

// "name|pattern|name|pattern" as the chooser's filters; ';' between
// patterns becomes its blank.
std::vector<std::string> ChooserFilters(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::string> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        filters.push_back("--file-filter=" + parts[i] + " | " + patterns);
    }
    return filters;
}

// The text after the first '.' past the first '|', to the end of that
// pattern; none when it holds a wildcard.
std::string DefaultExtension(const std::string& filter) {
    const size_t bar = filter.find('|');
    if (bar == std::string::npos) return std::string();
    const size_t dot = filter.find('.', bar + 1);
    if (dot == std::string::npos) return std::string();
    const size_t end = filter.find_first_of("|;", dot + 1);
    std::string extension = filter.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
    if (extension.find_first_of("*?") != std::string::npos) return std::string();
    return extension;
}

bool HasExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// The chooser's answer: 1 chosen, 0 cancelled, kDialogNotShown when no
// chooser could be asked.
int AskChooser(bool save, const char* filter, const char* fileName, const char* directory, const char* title,
               std::string* path) {
    DialogAnswer answer;
    DialogRequest request{save ? DialogKind::SaveFile : DialogKind::OpenFile, MessageBoxKind::Info,
                          title != nullptr ? title : "", "", false};
    request.defaultText = fileName != nullptr ? fileName : "";
    request.filter = filter != nullptr ? filter : "";
    request.directory = directory != nullptr ? directory : "";
    request.answer = &answer;
    if (g_HeadlessMode) return kDialogNotShown;
    if (const DialogSink sink = Platform_GetDialogSink()) {
        const int given = sink(request);
        if (given == 1) *path = answer.text;
        return given == kDialogNotShown ? kDialogNotShown : (given == 1 ? 1 : 0);
    }
    if (!Platform_HasDisplay()) return kDialogNotShown;

    std::vector<std::string> argv = {"zenity", "--file-selection"};
    if (save) {
        argv.push_back("--save");
        argv.push_back("--confirm-overwrite");
    }
    if (title != nullptr && *title != '\0') argv.push_back(std::string("--title=") + title);
    std::string start = directory != nullptr && *directory != '\0' ? directory : "";
    if (!start.empty() && start.back() != '/') start += '/';
    start += request.defaultText;
    if (!start.empty()) argv.push_back("--filename=" + start);
    for (std::string& f : ChooserFilters(request.filter)) argv.push_back(std::move(f));

    std::string chosen;
    int exitCode = -1;
    if (!Process_Capture(argv, &chosen, &exitCode, PumpWhileChoosing)) return kDialogNotShown;
    if (exitCode != 0) return 0;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    *path = chosen;
    return chosen.empty() ? 0 : 1;
}

std::string RunFileDialog(bool save, const char* filter, const char* fileName, const char* directory,
                          const char* title) {
    std::string path;
    const int given = AskChooser(save, filter, fileName, directory, title, &path);
    if (given == kDialogNotShown) {
        g_DebugConsole.Output("No file dialog can be shown here: the answer is Cancel\n");
        return std::string();
    }
    if (given != 1 || path.empty()) return std::string();
    if (save && !HasExtension(path)) {
        const std::string extension = DefaultExtension(filter != nullptr ? filter : "");
        if (!extension.empty()) path += "." + extension;
    }
    // The player chose the path: the file built-ins may use it wherever it is.
    Whitelist_Add(save ? SaveWhitelist : ReadWhitelist, LoadSave_MakeAbsolute(path.c_str()).c_str(), false);
    return path;
}

}  // namespace

std::string FileDialog_Open(const char* filter, const char* fileName, const char* directory, const char* title) {
    return RunFileDialog(false, filter, fileName, directory, title);
}

std::string FileDialog_Save(const char* filter, const char* fileName, const char* directory, const char* title) {
    return RunFileDialog(true, filter, fileName, directory, title);
}

bool Interaction_ShowVideo(const char*, bool, bool) { return true; }

void Interaction_RegisterBuiltins() {
    const char* name = GameData_Header().displayName;
    Window_ApplyCaption(name != nullptr ? name : "");

    namespace hb = highscore_builtins;
    static const BuiltinSpec kFamily[] = {
        {"splash_set_caption", splash_set_caption, 1},
        {"splash_set_fullscreen", splash_set_fullscreen, 1},
        {"splash_set_border", ReadOnly, 1},
        {"splash_set_size", ReadOnly, 2},
        {"splash_set_adapt", ReadOnly, 1},
        {"splash_set_top", ReadOnly, 1},
        {"splash_set_color", splash_set_color, 1},
        {"splash_set_main", ReadOnly, 1},
        {"splash_set_scale", ReadOnly, 1},
        {"splash_set_cursor", ReadOnly, 1},
        {"splash_set_interrupt", ReadOnly, 1},
        {"splash_set_stop_key", ReadOnly, 1},
        {"splash_set_stop_mouse", ReadOnly, 1},
        {"splash_show_video", splash_show_video, 2},
        {"splash_show_image", splash_show_image, 2},
        {"splash_show_text", splash_show_text, 2},
        {"show_image", show_image, 3},
        {"show_video", show_video, 3},
        {"show_text", show_text, 4},
        {"show_message", show_message, 1},
        {"show_question", show_question, 1},
        {"show_message_async", show_message_async, 1},
        {"show_question_async", show_question_async, 1},
        {"show_error", show_error, 2},
        {"show_info", RunStub, 0},
        {"load_info", RunStub, 1},
        {"highscore_show", hb::highscore_show, 1},
        {"highscore_set_background", hb::highscore_set_background, 1},
        {"highscore_set_border", hb::highscore_set_border, 1},
        {"highscore_set_font", hb::highscore_set_font, 3},
        {"highscore_set_strings", hb::highscore_set_strings, 3},
        {"highscore_set_colors", hb::highscore_set_colors, 3},
        {"highscore_show_ext", hb::highscore_show_ext, 7},
        {"highscore_clear", hb::highscore_clear, 0},
        {"highscore_add", hb::highscore_add, 2},
        {"highscore_add_current", hb::highscore_add_current, 0},
        {"highscore_value", hb::highscore_value, 1},
        {"highscore_name", hb::highscore_name, 1},
        {"draw_highscore", hb::draw_highscore, 4},
        {"show_message_ext", RunStub, 4},
        {"message_background", RunStub, 1},
        {"message_button", RunStub, 1},
        {"message_alpha", RunStub, 1},
        {"message_text_font", RunStub, 4},
        {"message_button_font", RunStub, 4},
        {"message_input_font", RunStub, 4},
        {"message_mouse_color", RunStub, 1},
        {"message_input_color", RunStub, 1},
        {"message_position", RunStub, 2},
        {"message_size", RunStub, 2},
        {"message_caption", RunStub, 2},
        {"show_menu", RunStub, 2},
        {"show_menu_pos", RunStub, 4},
        {"get_integer", get_integer, 2},
        {"get_integer_async", get_string_async, 2},
        {"get_string", get_string, 2},
        {"get_string_async", get_string_async, 2},
        {"get_login_async", get_login_async, 2},
        {"get_color", RunStub, 1},
        {"get_open_filename", get_open_filename, 2},
        {"get_save_filename", get_save_filename, 2},
        {"get_open_filename_ext", get_open_filename_ext, 4},
        {"get_save_filename_ext", get_save_filename_ext, 4},
        {"get_directory", RunStub, 1},
        {"get_directory_alt", RunStub, 2},
    };
    static const BuiltinSpec kNothing[] = {
        {"browser_input_capture", Nothing, 1}, {"gpio_set", Nothing, 2},     {"gpio_clear", Nothing, 1},
        {"gpio_get", Nothing, 1},              {"gpio_set_mode", Nothing, 2}, {"F_GPIO_Set_Function", Nothing, 2},
    };

    Builtin_RegisterTable(kFamily);
    // Joysticks have built-ins only in the older data mode.
    Input_RegisterBuiltins(!LayerMode);
    Builtin_RegisterTable(kNothing);
    if (LayerMode) Gesture_RegisterBuiltins();
}
