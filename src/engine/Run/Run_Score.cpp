#include "Run/Run_Score.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "Base/LoadSave.h"
#include "Code/BuiltinArgs.h"
#include "Code/ScriptValue.h"
#include "Graphics/Graphics_Text.h"
#include "IO/IO_Main.h"
#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"
#include "Variable/RunState.h"

namespace {

constexpr const char* kFileName = "hiscore.dat";
constexpr uint8_t kMagic[4] = {'H', 'I', 'S', 'C'};
constexpr uint8_t kPadding = 0xF0;

struct Entry {
    std::optional<std::string> name;
    int32_t value = 0;
};

Entry s_table[kHighscorePlaces];
bool s_changed = false;
HighscoreLook s_look;

Entry* PlaceEntry(int place) { return place >= 1 && place <= kHighscorePlaces ? &s_table[place - 1] : nullptr; }

void AppendWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(word >> shift));
}

}  // namespace

void Highscore_Clear() {
    for (Entry& e : s_table) e = Entry{s_look.emptyPlace, 0};
}

void Highscore_SetEntry(int place, const char* name, int32_t value) {
    Entry* e = PlaceEntry(place);
    if (e == nullptr) return;
    *e = Entry{std::string(name != nullptr ? name : ""), value};
}

void Highscore_Add(const char* name, int32_t value) {
    int at = 0;
    while (at < kHighscorePlaces && s_table[at].value >= value) ++at;
    if (at == kHighscorePlaces) return;
    for (int i = kHighscorePlaces - 1; i > at; --i) s_table[i] = std::move(s_table[i - 1]);
    s_table[at] = Entry{std::string(name != nullptr ? name : ""), value};
    s_changed = true;
}

int32_t Highscore_GetValue(int place) {
    const Entry* e = PlaceEntry(place);
    return e != nullptr ? e->value : 0;
}

const char* Highscore_GetName(int place) {
    const Entry* e = PlaceEntry(place);
    return e != nullptr && e->name ? e->name->c_str() : nullptr;
}

bool Highscore_Changed() { return s_changed; }

// Each entry is checked against the bytes there are: one that would run
// past them ends the load at its place, as a name longer than 256 bytes
// does; that place keeps its value and loses its name, and the places
// below it keep theirs.
void Highscore_LoadBytes(const uint8_t* bytes, size_t size) {
    s_changed = false;
    if (bytes == nullptr || size < 8 || std::memcmp(bytes, kMagic, 4) != 0 || LittleEndian_Read32(bytes + 4) > size)
        return;
    size_t at = 8;
    for (Entry& e : s_table) {
        if (size - at < 4) {
            e.name.reset();
            return;
        }
        const uint32_t n = LittleEndian_Read32(bytes + at);
        const size_t padded = (size_t(n) + 3) & ~size_t(3);
        if (n > kHighscoreMaxNameLength || size - at - 4 < padded + 4) {
            e.name.reset();
            return;
        }
        at += 4;
        if (n == 0) {
            e.name.reset();
        } else {
            e.name.emplace(reinterpret_cast<const char*>(bytes + at), n);
        }
        at += padded;
        e.value = int32_t(LittleEndian_Read32(bytes + at));
        at += 4;
    }
}

void Highscore_Load() {
    int size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(kFileName, &size);
    Highscore_LoadBytes(bytes, bytes != nullptr && size > 0 ? size_t(size) : 0);
    MemFree(bytes);
}

// A place without a name is written as the empty name with its value, so
// a loaded place that had no name keeps its value through the next save.
std::vector<uint8_t> Highscore_FileBytes() {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    AppendWord(out, 0);
    for (const Entry& e : s_table) {
        const std::string& name = e.name ? *e.name : std::string();
        AppendWord(out, uint32_t(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), (4 - name.size() % 4) % 4, kPadding);
        AppendWord(out, uint32_t(e.value));
    }
    const uint32_t total = uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(total >> (8 * i));
    return out;
}

void Highscore_SaveIfChanged() {
    if (!s_changed) return;
    const std::vector<uint8_t> bytes = Highscore_FileBytes();
    if (LoadSave_WriteSaveFile(kFileName, bytes.data(), int(bytes.size()))) s_changed = false;
}

const HighscoreLook& Highscore_Look() { return s_look; }
void Highscore_ResetLook() { s_look = HighscoreLook{}; }

namespace highscore_builtins {

void highscore_show(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Arg_GetInt32(argc, args, 0);
    IO_Clear();
}

void highscore_set_background(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    s_look.background = Arg_GetInt32(argc, args, 0);
}

void highscore_set_border(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    s_look.border = Arg_GetReal(argc, args, 0) > 0.5;
}

void highscore_set_font(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const char* name = Arg_GetString(argc, args, 0);
    if (name == nullptr || *name == '\0') return;
    s_look.fontName = name;
    s_look.fontSize = Arg_GetInt32(argc, args, 1);
}

void highscore_set_strings(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    std::string* texts[3] = {&s_look.caption, &s_look.emptyPlace, &s_look.closeHint};
    for (int i = 0; i < 3; ++i) {
        const char* text = Arg_GetString(argc, args, i);
        *texts[i] = text != nullptr ? text : "";
    }
}

void highscore_set_colors(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    s_look.backgroundColour = uint32_t(Arg_GetInt32(argc, args, 0));
    s_look.newestColour = uint32_t(Arg_GetInt32(argc, args, 1));
    s_look.otherColour = uint32_t(Arg_GetInt32(argc, args, 2));
}

void highscore_show_ext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    s_look.background = Arg_GetInt32(argc, args, 1);
    s_look.border = Arg_GetReal(argc, args, 2) > 0.5;
    s_look.newestColour = uint32_t(Arg_GetInt32(argc, args, 3));
    s_look.otherColour = uint32_t(Arg_GetInt32(argc, args, 4));
    const char* font = Arg_GetString(argc, args, 5);
    s_look.fontName = font != nullptr ? font : "";
    s_look.fontSize = Arg_GetInt32(argc, args, 6);
    highscore_show(result, self, other, argc, args);
}

void highscore_clear(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) { Highscore_Clear(); }

void highscore_add(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Highscore_Add(Arg_GetString(argc, args, 0), Arg_GetInt32(argc, args, 1));
}

void highscore_add_current(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
    Highscore_Add("DEFAULT", Score);
    IO_Clear();
}

void highscore_value(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetReal(result, Highscore_GetValue(Arg_GetInt32(argc, args, 0)));
}

void highscore_name(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const char* name = Highscore_GetName(Arg_GetInt32(argc, args, 0));
    ScriptValue_SetString(result, name != nullptr ? name : "");
}

void draw_highscore(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const int32_t x1 = Arg_GetInt32(argc, args, 0), y1 = Arg_GetInt32(argc, args, 1);
    const int32_t x2 = Arg_GetInt32(argc, args, 2), y2 = Arg_GetInt32(argc, args, 3);
    const int32_t rowStep = int32_t((int64_t(y2) - y1) / kHighscorePlaces);
    int64_t y = y1;
    for (int place = 1; place <= kHighscorePlaces; ++place, y += rowStep) {
        const char* name = Highscore_GetName(place);
        Text_Draw(float(x1), float(y), name != nullptr ? name : "", -1, -1);
        char value[16];
        std::snprintf(value, sizeof value, "%d", Highscore_GetValue(place));
        Text_Draw(float(int64_t(x2) - Text_Width(value, -1, -1)), float(y), value, -1, -1);
    }
}

}  // namespace highscore_builtins
