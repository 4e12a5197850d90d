// Shell, programs, the temporary folder and the game-file dialog. Every
// program starts from an argument vector (platform/Process.h); no text is
// ever handed to a shell.
#include "Function/Function_Shell.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Core/RunFlags.h"
#include "Core/ShellServices.h"
#include "Function/Function_Args.h"
#include "Function/Function_File.h"
#include "Platform/ServiceTable.h"
#include "Platform/Thread.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

namespace {

// Turns two script calls into started processes and asks for a game file through a dialog program.
// execute_shell trims its text, resolves it to a web address or an existing path and hands that to
// the desktop's opener; execute_program joins and trims its two texts, splits them into arguments
// and may block until the child ends. The built-ins only translate arguments and results around
// the File_ functions. No state is kept between calls.
constexpr size_t kMaxShellText = 1023;
constexpr size_t kMaxCommandLine = 1024;
constexpr int kWaitPollMillis = 50;

// Null becomes empty text. The limit counts bytes, so a text of exactly `limit` bytes passes
// whole.
std::string Cut(const char* text, size_t limit) {
    std::string s = text != nullptr ? text : "";
    if (s.size() > limit) s.resize(limit);
    return s;
}

bool IsWebAddress(const std::string& text) {
    return strncasecmp(text.c_str(), "http://", 7) == 0 || strncasecmp(text.c_str(), "https://", 8) == 0;
}

// What xdg-open is given: a web address as it is, a file that exists as its
// absolute path (so it is never read as an option or an address); empty
// for anything else.
std::string ShellTarget(const std::string& file) {
    if (IsWebAddress(file)) return file;
    std::string path = LoadSave_MakeAbsolute(file.c_str());
    struct stat st;
    // An empty name is refused even when its absolute form names something that exists.
    return !file.empty() && stat(path.c_str(), &st) == 0 ? path : std::string();
}

void ReportCannotExecute(const std::string& what) { g_OutputConsole.Output("Cannot execute %s\n", what.c_str()); }

FILE_BUILTIN(F_ExecuteProgram) {
    const char* program = Arg_GetText(arg, 0);
    bool ok = File_ExecuteProgram(program, Arg_GetText(arg, 1), Arg_GetBool(arg, 2));
    if (!ok) ReportCannotExecute(program != nullptr ? program : "");
    ScriptValue_SetReal(result, ok ? 0 : -1);
}

// A missing file argument gives 0 and no console line; otherwise 0 means started and -1 means not
// started.
FILE_BUILTIN(F_ExecuteShell) {
    const char* file = Arg_GetText(arg, 0);
    if (file == nullptr) {
        ScriptValue_SetReal(result, 0);
        return;
    }
    bool ok = File_ExecuteShell(file, Arg_GetText(arg, 1));
    if (!ok) ReportCannotExecute(file);
    ScriptValue_SetReal(result, ok ? 0 : -1);
}

}  // namespace

bool File_ExecuteShell(const char* file, const char* parameters) {
    std::string target = ShellTarget(Cut(file, kMaxShellText));
    if (target.empty()) return false;
    if (parameters != nullptr && parameters[0] != '\0') {
        g_OutputConsole.Output("execute_shell: the parameters \"%s\" cannot be passed on and are ignored\n",
                               Cut(parameters, kMaxShellText).c_str());
    }
    // No process id is asked for, so the call returns without waiting for the handler to end.
    return Process_Start({"xdg-open", target}, nullptr);
}

bool File_ExecuteProgram(const char* program, const char* arguments, bool wait) {
    if (program == nullptr) return false;
    // Program and arguments become one text before the split, so a program path with a blank in it
    // needs its own double quotes: my game would arrive as two arguments, my and game.
    std::string command = Cut((std::string(program) + " " + (arguments != nullptr ? arguments : "")).c_str(),
                              kMaxCommandLine);
    std::vector<std::string> argv = File_SplitCommandLine(command);
    int pid = 0;
    if (!Process_Start(argv, wait ? &pid : nullptr)) return false;
    // The game does not step meanwhile; the window stays responsive.
    int exitCode = 0;
    // Without `wait` the body never runs. The child's exit code is collected but does not alter
    // the result.
    while (wait && !Process_HasEnded(pid, &exitCode)) {
        Service_Do(g_ShellServices.processMessages);
        Thread_SleepMillis(kWaitPollMillis);
    }
    return true;
}

std::vector<std::string> File_SplitCommandLine(const std::string& text) {
    std::vector<std::string> args;
    std::string current;
    // inArgument is kept apart from `current` so that an empty pair of quotes still yields an
    // argument: a "b c" "" gives a, then b c, then an empty one.
    bool quoted = false, inArgument = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) args.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // Ends the last argument, also when a quote was left open.
    if (inArgument) args.push_back(current);
    return args;
}

std::string File_ChooseGameFile() {
    // Tests install a dialog sink: there no dialog may wait on a person.
    if (g_HeadlessMode || !Platform_HasDisplay() || Platform_GetDialogSink() != nullptr) return std::string();
    std::string chosen;
    int exitCode = -1;
    // A failed start and any exit code but 0 both count as no choice.
    if (!Process_Capture({"zenity", "--file-selection", "--file-filter=All Files (*.*) | *"}, &chosen, &exitCode) ||
        exitCode != 0) {
        return std::string();
    }
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    return chosen;
}

void File_RegisterShellFunctions() {
    Builtin_Register("execute_program", F_ExecuteProgram, 3, 0);
    Builtin_Register("execute_shell", F_ExecuteShell, 2, 0);
}
