// CustomColors: the custom colours screen. It shows each player's fencer in
// that player's colour with bars of the colour's hue, saturation and value,
// and keeps the two colours in "custom_colors.txt"; every visit resets the
// file to the defaults.
#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

namespace {

enum UserEvent { kLoad = 0, kSave = 1, kDefaults = 2 };

void UserEvent(CInstance* self, CInstance* other, int n) { Call(kslFunc_event_user, self, other, n); }

Value Colour(CInstance* self, int player) { return Get(self, kslVar_color, At(player)); }

// The hue, saturation and value bars, each over 0 to 255.
struct Bar {
    const char* letter;
    const CompiledNameCell& component;
};
const Bar kBars[] = {{"H", kslFunc_colour_get_hue}, {"S", kslFunc_colour_get_saturation},
                     {"V", kslFunc_colour_get_value}};

}  // namespace

void ksl_Object_CustomColors_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_filename, "custom_colors.txt");
    Set(self, kslVar_color, kYellow, At(1));
    Set(self, kslVar_color, kOrange, At(2));
    UserEvent(self, other, kLoad);
    UserEvent(self, other, kDefaults);
}

// Load, or write the file when it is missing.
void ksl_Object_CustomColors_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value name = Get(self, kslVar_filename);
    if (!Call(kslFunc_file_exists, self, other, name).True()) {
        UserEvent(self, other, kSave);
        return;
    }
    Value file = Call(kslFunc_file_text_open_read, self, other, name);
    Set(self, kslVar_color, Call(kslFunc_file_text_read_real, self, other, file), At(1));
    Call(kslFunc_file_text_readln, self, other, file);
    Set(self, kslVar_color, Call(kslFunc_file_text_read_real, self, other, file), At(2));
    Call(kslFunc_file_text_close, self, other, file);
}

// Save: each colour as "%g " (six significant digits), on two lines.
void ksl_Object_CustomColors_Other_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value file = Call(kslFunc_file_text_open_write, self, other, Get(self, kslVar_filename));
    Call(kslFunc_file_text_write_real, self, other, file, Colour(self, 1));
    Call(kslFunc_file_text_writeln, self, other, file);
    Call(kslFunc_file_text_write_real, self, other, file, Colour(self, 2));
    Call(kslFunc_file_text_close, self, other, file);
}

void ksl_Object_CustomColors_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_color, kYellow, At(1));
    Set(self, kslVar_color, kOrange, At(2));
    UserEvent(self, other, kSave);
}

// Into the System's GUI layer: each player's fencer facing the other side
// of the centre, its sword, and three bars under it.
void ksl_Object_CustomColors_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    constexpr double kBarWidth = 100, kTop = 64;
    Call(kslFunc_surface_set_target, self, other, Of(obj::System, kslVar_gui));
    for (int player = 1; player <= 2; ++player) {
        const double dir = player == 1 ? 1 : -1;
        const double cx = Real(self, kslVar_room_width) / 2 - dir * (32 + kBarWidth / 2);
        const Value colour = Colour(self, player);
        Call(kslFunc_draw_sprite_ext, self, other, spr::sSword, 0, cx + 10 * dir, kTop - 19, dir, 1, 0, kWhite, 1);
        Call(kslFunc_draw_sprite_ext, self, other, spr::sManSwordStandMed, 0, cx, kTop, dir, 1, 0, colour, 1);
        for (int i = 0; i < 3; ++i) {
            const double value = Call(kBars[i].component, self, other, colour).Real() / 255;
            consoleStyle(self, other);
            Call(kslFunc_draw_text, self, other, cx - kBarWidth / 2 - 8, kTop + 5 + 24 * i, kBars[i].letter);
            drawSlider(cx - kBarWidth / 2, kTop + 10 + 24 * i, kBarWidth, 6, value);
        }
    }
    Call(kslFunc_surface_reset_target, self, other);
}
