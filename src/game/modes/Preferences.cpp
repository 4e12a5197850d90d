/*
 * Moves settings between the System's variables and two files. prefs.txt is positional: loadPrefs
 * and savePrefs both walk kLines, so that table fixes which line holds which value. misc.ini is
 * keyed and yields the two player colours, which go to globals. loadPrefs calls savePrefs when
 * there is no prefs.txt yet, and only savePrefs checks for the arcade cabinet.
 */
#include "modes/Preferences.h"

#include <iterator>

#include "presentation/StringUtilities.h"

namespace ksl {

namespace {

constexpr const char* kPrefs = "prefs.txt";
constexpr const char* kMisc = "misc.ini";
constexpr const char* kSection = "Visual";
// What a user who opens misc.ini reads under a key: no colour.
constexpr const char* kHint = "(color name or hex, e.g. \"red\" or \"#FF4040\")";

// The file's lines in order; each but `detail` is kept within 0 to 1.
struct Line {
    const CompiledNameCell& var;
    bool clamped;
};
// Lines in the file carry no names, so reordering or inserting entries here would make existing
// files load into the wrong variables.
const Line kLines[] = {{kslVar_musicVol, true}, {kslVar_sfxVol, true}, {kslVar_detail, false},
                       {kslVar_windowed, true}, {kslVar_vsync, true},  {kslVar_flashing, true}};
// The index of windowed in kLines; the two must change together.
constexpr int kWindowedLine = 3;

bool Cabinet() { return IsOf(obj::System, kslVar_arcadeCabinet); }

// The colour of a key, writing the hint first when the key is missing.
Value Colour(CInstance* self, CInstance* other, const char* key) {
    if (!Call(kslFunc_ini_key_exists, self, other, kSection, key).True()) {
        Call(kslFunc_ini_write_string, self, other, kSection, key, kHint);
    }
    return color_find(self, other, Call(kslFunc_ini_read_string, self, other, kSection, key, ""));
}

}  // namespace

void loadPrefs(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_loadPrefs");
    if (!Call(kslFunc_file_exists, self, other, kPrefs).True()) {
        // Nothing is read on this path: the System keeps the values it already has, and they are
        // only written out.
        savePrefs(self, other);
    } else {
        Value file = Call(kslFunc_file_text_open_read, self, other, kPrefs);
        for (int i = 0; i < static_cast<int>(std::size(kLines)); ++i) {
            // A shorter file leaves the remaining variables as they were.
            if (Call(kslFunc_file_text_eof, self, other, file).True()) break;
            double value = Call(kslFunc_file_text_read_real, self, other, file).Real();
            if (kLines[i].clamped) value = value < 0 ? 0 : (value > 1 ? 1 : value);
            SetOf(obj::System, kLines[i].var, value);
            if (i == kWindowedLine) Call(kslFunc_window_set_fullscreen, self, other, True(value) ? 0 : 1);
            // Reading a number stays on its line; this steps to the next one.
            Call(kslFunc_file_text_readln, self, other, file);
        }
        Call(kslFunc_file_text_close, self, other, file);
    }
    // Reached on both paths, so the vsync is applied even when nothing was read.
    Call(kslFunc_display_reset, self, other, 0, Of(obj::System, kslVar_vsync));
}

// Each value as "%g " on its own line, the last without a line break.
void savePrefs(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_savePrefs");
    if (Cabinet()) return;
    Value file = Call(kslFunc_file_text_open_write, self, other, kPrefs);
    for (int i = 0; i < static_cast<int>(std::size(kLines)); ++i) {
        if (i > 0) Call(kslFunc_file_text_writeln, self, other, file);
        Call(kslFunc_file_text_write_real, self, other, file, Of(obj::System, kLines[i].var));
    }
    Call(kslFunc_file_text_close, self, other, file);
}

void loadMiscPrefs(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_loadMiscPrefs");
    // Colour works on whichever ini file is open, so both calls must stay between the open and the
    // close.
    Call(kslFunc_ini_open, self, other, kMisc);
    SetGlobal(kslVar_miscPref_p2color, Colour(self, other, "p2color"));
    SetGlobal(kslVar_miscPref_p1color, Colour(self, other, "p1color"));
    Call(kslFunc_ini_close, self, other);
}

}  // namespace ksl

KSL_SCRIPT(loadPrefs)
KSL_SCRIPT(savePrefs)
KSL_SCRIPT(loadMiscPrefs)
