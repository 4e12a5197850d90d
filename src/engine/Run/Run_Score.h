#pragma once
// The table of the ten best scores with player names, kept between runs in
// "hiscore.dat" in the save area, and the look a high-score window would
// have (stored for the built-ins; nothing on this platform shows the
// window).
//
// "hiscore.dat", little-endian: the magic "HISC", the file's total length
// (32 bits), then ten entries from place 1: the name's length n (32 bits),
// its n bytes, padding with 0xF0 to a multiple of 4, the value (signed 32
// bits).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CInstance;
struct ScriptValue;

constexpr int kHighscorePlaces = 10;
constexpr uint32_t kHighscoreMaxNameLength = 256;

// Every place becomes (the empty-place text, 0).
void Highscore_Clear();
// Places 1..10; other places do nothing. A null name stores the empty text.
void Highscore_SetEntry(int place, const char* name, int32_t value);
// Puts the entry at the first place whose value is lower (a tie stays
// above the new entry); the entry at place 10 drops out. Nothing changes
// when no place is lower.
void Highscore_Add(const char* name, int32_t value);
// Places outside 1..10 read as 0 and no name.
int32_t Highscore_GetValue(int place);
const char* Highscore_GetName(int place);   // null when the place has none
bool Highscore_Changed();

// "hiscore.dat" read into the table; a missing, short or foreign file
// leaves it as it was. Clears the changed flag.
void Highscore_Load();
void Highscore_LoadBytes(const uint8_t* bytes, size_t size);
// The file's bytes for the table as it stands.
std::vector<uint8_t> Highscore_FileBytes();
// Writes the file when the table changed; a failed write keeps the flag,
// so a later save tries again.
void Highscore_SaveIfChanged();

// The stored look of the window.
struct HighscoreLook {
    std::string caption = "Top Ten Players";
    std::string emptyPlace = "<nobody>";
    std::string closeHint = "press <Escape> to close";
    std::string fontName = "Times New Roman";
    int32_t fontSize = 12;
    int32_t background = -1;
    bool border = true;
    uint32_t backgroundColour = 0xF0FBFF;   // red 255, green 251, blue 240
    uint32_t newestColour = 0x0000FF;       // pure red
    uint32_t otherColour = 0;
};
const HighscoreLook& Highscore_Look();
// Puts the look back to its start values (tests, a restarted engine).
void Highscore_ResetLook();

// The built-ins, registered by the interaction family.
namespace highscore_builtins {
void highscore_show(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_set_background(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_set_border(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_set_font(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_set_strings(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_set_colors(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_show_ext(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_clear(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_add(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_add_current(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_value(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void highscore_name(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
void draw_highscore(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
}  // namespace highscore_builtins
