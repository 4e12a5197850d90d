// The online menus' engine. The host (the multiplayer menu object) keeps
// every variable: the selection of each definition ever shown in a map,
// the definition handled last, and the connection watch that turns the
// selected label into "Connecting" and lets "back" cancel it.
#include "menus/MenuEngine.h"

#include <cmath>
#include <string>

#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "presentation/Colours.h"
#include "presentation/SoundEffectScripts.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/sessions/Lobby.h"

namespace ksl {

namespace {

// Text is drawn centred, so the margin, half the width, is also the distance from the column's
// left edge to its middle.
constexpr int kColumnMargin = 70, kColumnWidth = 2 * kColumnMargin, kRowPitch = 10;
constexpr double kConnectingDelay = 10;  // frames before "Connecting" shows and back cancels
constexpr double kBlinkPeriod = 700, kBlinkShown = 350;  // ms of the netplay clock
constexpr double kKeyControl = 17, kKeyC = 67, kKeyV = 86;

// The library knows the game's buttons by their input numbers.
bool PressedAny(CInstance* self, CInstance* other, const char* button) {
    return True(keyweave_pressed_any_player(self, other, input_constant_from_string(Value(button))));
}

void PlayAtEar(CInstance* self, CInstance* other, double sound, bool varied) {
    const double x = RealOf(obj::Ear, kslVar_x), y = RealOf(obj::Ear, kslVar_y);
    if (varied)
        playSoundAtLoopEffect(self, other, sound, x, y, 0, 2);
    else
        playSoundAtLoopEffect(self, other, sound, x, y, 0);
}

// The kind of an item, learnt by asking its label.
double KindOf(CInstance* self, CInstance* other, double item) {
    // Asks with action 0, so nothing is activated, but the definition may still change the draw
    // colour; menu_handle sets it to white again before drawing.
    Set(self, kslVar_menu_type, kMenuButton);
    menu_call(self, other, item, 0);
    return Real(self, kslVar_menu_type);
}

// Writes both the current selection and its copy in the map, from which menu_handle restores it
// when the definition is shown again.
void StoreSelection(CInstance* self, CInstance* other, double definition, double item) {
    Set(self, kslVar_menu_opt, item);
    Call(kslFunc_ds_map_replace, self, other, Get(self, kslVar_menu_opts), definition, item);
}

// Moves the selection by `move`, wrapping and skipping captions in its
// direction. An all-caption list has nowhere to stop: the selection stays.
void MoveSelection(CInstance* self, CInstance* other, double definition, double count, double move) {
    const double start = Real(self, kslVar_menu_opt);
    double opt = start;
    // At most one full round, which ends on the starting item itself. In a list of five with
    // captions at 1 to 4, a move from 0 passes them all and stops at 0 again.
    for (double tries = 0; tries < count; ++tries) {
        // The upper bound is not reached: with five items, 4 + 1 gives 0.
        opt = cycle(opt + move, 0, count);
        StoreSelection(self, other, definition, opt);
        if (!Eq(KindOf(self, other, opt), kMenuCaption)) return;
    }
    StoreSelection(self, other, definition, start);
}

// The typed text without "#" and cut to the limit; pastes go the same way.
void EditText(CInstance* self, CInstance* other) {
    if (Call(kslFunc_keyboard_check, self, other, kKeyControl).True()) {
        if (Call(kslFunc_keyboard_check_pressed, self, other, kKeyC).True())
            Call(kslFunc_clipboard_set_text, self, other, Get(self, kslVar_keyboard_string));
        // A paste replaces the whole text instead of adding to it.
        if (Call(kslFunc_keyboard_check_pressed, self, other, kKeyV).True())
            Set(self, kslVar_keyboard_string, Call(kslFunc_clipboard_get_text, self, other));
    }
    std::string text = Get(self, kslVar_keyboard_string).Text();
    std::string kept;
    // Going byte by byte is sound in UTF-8, where "#" never occurs inside a longer character. The
    // cut below is left to string_copy, which counts characters.
    for (char c : text) {
        if (c != '#') kept += c;
    }
    const Value cut = Call(kslFunc_string_copy, self, other, Value(kept.c_str()), 1, kMenuTextLimit);
    // Written back so that the next key press adds to the cleaned text.
    Set(self, kslVar_keyboard_string, cut);
}

// Frames a choice as "<label>" and gives a text entry a cursor for the first 350 of every 700 ms.
// A connection attempt that has lasted long enough replaces all of that.
Value Decorated(double kind, const Value& label, double connectTime) {
    Value shown = label.IsString() ? label : Value("");
    if (Eq(kind, kMenuChoice)) {
        Value framed("<");
        framed += shown;
        framed += Value(">");
        shown = framed;
    } else if (Eq(kind, kMenuTextEntry) && Lt(Mod(GlobalReal(kslVar_g_zq_current_time), kBlinkPeriod), kBlinkShown)) {
        shown += Value("_");
    }
    if (Ge(connectTime, kConnectingDelay)) {
        static const char* const kDots[] = {"   ", ".  ", ".. ", "..."};
        // Advances every ten frames: 10 gives phase 0, 20 gives 1, 50 is back to 0. The dots are
        // padded to three characters so the text keeps its length.
        int phase = static_cast<int>(std::floor(connectTime / kConnectingDelay - 1)) % 4;
        shown = Value((std::string("Connecting") + kDots[phase]).c_str());
    }
    return shown;
}

}  // namespace

// Runs the current definition for one item and returns its label, or for item -1 returns the
// number of items. The count is complete only for -1, since a definition returns at the item that
// matches.
Value menu_call(CInstance* self, CInstance* other, double item, double action) {
    ScriptTraceScope trace("ksl_Script_menu_call");
    Set(self, kslVar_menu_items, 0);
    Set(self, kslVar_menu_item, item);
    Value label = Call(kslFunc_script_execute, self, other, Get(self, kslVar_menu_func), item, action);
    if (item >= 0) return label;
    return Get(self, kslVar_menu_items);
}

// Gives each declaration the next number and tells whether it is the one asked about. The kind is
// stored even without a match; as the definition returns on a match, the last kind stored is that
// of the item asked for.
bool menu_add(CInstance* self, CInstance*, double kind) {
    ScriptTraceScope trace("ksl_Script_menu_add");
    Set(self, kslVar_menu_type, kind);
    const double declared = Real(self, kslVar_menu_items);
    Set(self, kslVar_menu_items, declared + 1);
    return Eq(Real(self, kslVar_menu_item), declared);
}

// Puts the definition's stored selection back to the first item; menu_handle picks it up from the
// map.
void menu_change(CInstance* self, CInstance* other, double definition) {
    ScriptTraceScope trace("ksl_Script_menu_change");
    Set(self, kslVar_menu, definition);
    Call(kslFunc_ds_map_replace, self, other, Get(self, kslVar_menu_opts), definition, 0);
}

// Handles one frame: restores the selection, counts the items, moves, draws every row and only
// then acts. The action goes by the kind noted while drawing, so it fits the row just shown.
void menu_handle(CInstance* self, CInstance* other, double definition) {
    ScriptTraceScope trace("ksl_Script_menu_handle");
    Call(kslFunc_draw_set_halign, self, other, 1);
    Call(kslFunc_draw_set_valign, self, other, 1);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);

    const bool wasConnecting = Is(self, kslVar_is_connecting);
    const bool connecting = zq_get_is_connecting(self, other);
    Set(self, kslVar_is_connecting, connecting ? 1 : 0);
    // The first connecting frame counts as 0, and any frame without a connection attempt starts
    // the count over.
    if (connecting && wasConnecting)
        Add(self, kslVar_connect_time, 1);
    else
        Set(self, kslVar_connect_time, 0);
    const double connectTime = Real(self, kslVar_connect_time);

    const double x = Real(self, kslVar_x);
    const double left = x + Int((Real(self, kslVar_room_width) - x - kColumnWidth) / 2);
    const double textHeight = Call(kslFunc_string_height, self, other, "Q").Real();
    const bool inputAllowed = !connecting && !paused(self, other);

    const Value opts = Get(self, kslVar_menu_opts);
    if (Call(kslFunc_ds_map_exists, self, other, opts, definition).True()) {
        Set(self, kslVar_menu_opt, Call(kslFunc_ds_map_find_value, self, other, opts, definition));
    } else {
        StoreSelection(self, other, definition, 0);
    }
    // Compared before menu_func is overwritten, and menu_func is set before the first menu_call,
    // which runs whatever it names.
    const bool changed = !Same(Get(self, kslVar_menu_func), Value(definition));
    Set(self, kslVar_menu_func, definition);

    const double count = menu_call(self, other, -1, 0).Real();
    const double roomHeight = Real(self, kslVar_room_height);
    // The last row's gap is left out: five rows of text 8 high make 50 - 2 = 48.
    const double listHeight = kRowPitch * count - (kRowPitch - textHeight);
    double rowY = Int(roomHeight - listHeight) >> 1;

    double move = 0;
    if (count > 1) {
        if (inputAllowed && PressedAny(self, other, "down")) move += 1;
        if (inputAllowed && PressedAny(self, other, "up")) move -= 1;
        if (move != 0) PlayAtEar(self, other, snd::sfxChangeLevel1, true);
        // A fresh menu, or a list that has changed, may leave the selection on a caption; it then
        // moves down by itself. The sound was decided above, so this move is silent.
        if (Eq(KindOf(self, other, Real(self, kslVar_menu_opt)), kMenuCaption) && move == 0) move = 1;
        if (move != 0) MoveSelection(self, other, definition, count, move);
    }
    const double opt = Real(self, kslVar_menu_opt);
    // A list nearly as tall as the room scrolls instead: the selected row stays in the middle and
    // the others move around it. With item 3 selected, the first row starts 30 higher.
    if (Ge(listHeight, roomHeight - 40)) rowY = (Int(roomHeight - textHeight) >> 1) - opt * kRowPitch;

    // Stays -1 for the matchmaking menu, whose rows are drawn without highlight, so there only
    // "back" does anything.
    Set(self, kslVar_curr_type, -1);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    const bool bare = Eq(definition, scr::mdef_mtmk);
    for (double i = 0; i < count; ++i, rowY += kRowPitch) {
        const bool selected = Eq(i, opt);
        Set(self, kslVar_menu_type, kMenuButton);
        // Set before the label is asked for, because some labels differ when selected; the kind is
        // read afterwards, because a definition may change it.
        Set(self, kslVar_menu_selected, selected ? 1 : 0);
        const Value label = menu_call(self, other, i, 0);
        const double kind = Real(self, kslVar_menu_type);
        double textAlpha = 255;
        if (!bare) {
            if (selected) {
                Set(self, kslVar_curr_type, kind);
                Call(kslFunc_draw_set_alpha, self, other, (kind >= 0 ? 30.0 : 15.0) / 255);
                Call(kslFunc_draw_rectangle, self, other, left, rowY + 2, left + kColumnWidth, rowY + kRowPitch, 0);
                textAlpha = kind >= 0 ? 255 : 160;
            } else {
                textAlpha = Eq(kind, kMenuInactive) ? 40 : 80;
            }
        }
        Call(kslFunc_draw_set_alpha, self, other, textAlpha / 255);
        const Value shown = selected ? Decorated(kind, label, connectTime) : label;
        Call(kslFunc_draw_text, self, other, left + kColumnMargin, rowY + 5, shown.IsString() ? shown : Value(""));
    }
    Call(kslFunc_draw_set_alpha, self, other, 1);

    // Takes precedence over every other button. Item -1 with an action runs the definition to its
    // end, where "back" is handled. While connecting, it closes the lobby instead, once the
    // attempt has lasted ten frames.
    if (PressedAny(self, other, "back")) {
        if (inputAllowed)
            menu_call(self, other, -1, 1);
        else if (Ge(connectTime, kConnectingDelay))
            zq_lobby_close(self, other);
    } else {
        const double kind = Real(self, kslVar_curr_type);
        const bool activate = PressedAny(self, other, "start") || PressedAny(self, other, "jump");
        if (Eq(kind, kMenuButton)) {
            if (inputAllowed && activate) {
                menu_call(self, other, opt, 1);
                PlayAtEar(self, other, snd::sndLevel, false);
            }
        } else if (Eq(kind, kMenuChoice)) {
            // The buttons add up: activate and left cancel out, activate and right together give
            // 2.
            double step = (activate ? 1 : 0);
            if (PressedAny(self, other, "left")) step -= 1;
            if (PressedAny(self, other, "right")) step += 1;
            if (inputAllowed && step != 0) {
                menu_call(self, other, opt, step);
                PlayAtEar(self, other, snd::sfxChangeLevel1, true);
            }
        } else if (Eq(kind, kMenuTextEntry)) {
            // On the frame the entry is reached, by a move or with a new definition, it gets -1
            // and no editing takes place. On later frames it gets 1 after each edit, whether or
            // not a key was pressed.
            if (move != 0 || changed) {
                menu_call(self, other, opt, -1);
            } else if (inputAllowed) {
                EditText(self, other);
                menu_call(self, other, opt, 1);
            }
        }
    }
    // Draw settings outlast this function, so these are put back for whatever is drawn next.
    Call(kslFunc_draw_set_halign, self, other, 0);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
}

}  // namespace ksl

// The script forms below unpack their arguments and call the functions above; those without a
// result return 0.
ScriptValue* ksl_Script_menu_handle(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                    ScriptValue** args) {
    ksl::menu_handle(self, other, ksl::ArgReal(argc, args, 0));
    return ksl::Return(result, 0);
}
ScriptValue* ksl_Script_menu_change(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                    ScriptValue** args) {
    ksl::menu_change(self, other, ksl::ArgReal(argc, args, 0));
    return ksl::Return(result, 0);
}
ScriptValue* ksl_Script_menu_call(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                  ScriptValue** args) {
    return ksl::Return(result, ksl::menu_call(self, other, ksl::ArgReal(argc, args, 0), ksl::ArgReal(argc, args, 1)));
}
ScriptValue* ksl_Script_menu_add(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                 ScriptValue** args) {
    // Scripts get the match as a number, 1 or 0.
    return ksl::Return(result, ksl::menu_add(self, other, ksl::ArgReal(argc, args, 0)) ? 1.0 : 0.0);
}
