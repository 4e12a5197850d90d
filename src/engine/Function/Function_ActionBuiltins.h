#pragma once
// What the action built-in families share: the table of the 136 action
// built-ins (script name, function, argument count) in registration order,
// the form of an action, and the argument, relative-flag and text helpers.
// Private to Function/: each family file (Function_Action*.cpp) defines its
// functions in namespace act; Function_Action.cpp registers the table.

#include <cstdint>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"

// X(script name, function, argument count). A `color` spelling names the
// function of its `colour` twin; the eight names the runner keeps for old
// games share action_nothing.
#define ACTION_BUILTIN_TABLE(X) \
    X(action_path_old, action_nothing, 3) \
    X(action_set_sprite, action_set_sprite, 2) \
    X(action_draw_font, action_nothing, 1) \
    X(action_draw_font_old, action_nothing, 6) \
    X(action_fill_color, action_nothing, 1) \
    X(action_fill_colour, action_nothing, 1) \
    X(action_line_color, action_nothing, 1) \
    X(action_line_colour, action_nothing, 1) \
    X(action_highscore, action_nothing, 0) \
    X(action_set_relative, action_set_relative, 1) \
    /* Motion */ \
    X(action_move, action_move, 2) \
    X(action_set_motion, action_set_motion, 2) \
    X(action_set_hspeed, action_set_hspeed, 1) \
    X(action_set_vspeed, action_set_vspeed, 1) \
    X(action_set_gravity, action_set_gravity, 2) \
    X(action_set_friction, action_set_friction, 1) \
    X(action_move_point, action_move_point, 3) \
    X(action_move_to, action_move_to, 2) \
    X(action_move_start, action_move_start, 0) \
    X(action_move_random, action_move_random, 2) \
    X(action_snap, action_snap, 2) \
    X(action_wrap, action_wrap, 1) \
    X(action_reverse_xdir, action_reverse_xdir, 0) \
    X(action_reverse_ydir, action_reverse_ydir, 0) \
    X(action_move_contact, action_move_contact, 3) \
    X(action_bounce, action_bounce, 2) \
    X(action_path, action_path, 4) \
    X(action_path_end, action_path_end, 0) \
    X(action_path_position, action_path_position, 1) \
    X(action_path_speed, action_path_speed, 1) \
    X(action_linear_step, action_linear_step, 4) \
    X(action_potential_step, action_potential_step, 4) \
    /* Objects, sprites and sounds */ \
    X(action_kill_object, action_kill_object, 0) \
    X(action_create_object, action_create_object, 3) \
    X(action_create_object_motion, action_create_object_motion, 5) \
    X(action_create_object_random, action_create_object_random, 6) \
    X(action_change_object, action_change_object, 2) \
    X(action_kill_position, action_kill_position, 2) \
    X(action_sprite_set, action_sprite_set, 3) \
    X(action_sprite_transform, action_sprite_transform, 4) \
    X(action_sprite_color, action_sprite_colour, 2) \
    X(action_sprite_colour, action_sprite_colour, 2) \
    X(action_sound, action_sound, 2) \
    X(action_end_sound, action_end_sound, 1) \
    X(action_if_sound, action_if_sound, 1) \
    /* Rooms, timing, time lines and the game */ \
    X(action_another_room, action_another_room, 1) \
    X(action_current_room, action_current_room, 0) \
    X(action_previous_room, action_previous_room, 0) \
    X(action_next_room, action_next_room, 0) \
    X(action_if_previous_room, action_if_previous_room, 0) \
    X(action_if_next_room, action_if_next_room, 0) \
    X(action_set_alarm, action_set_alarm, 2) \
    X(action_sleep, action_sleep, 2) \
    X(action_set_timeline, action_set_timeline, 2) \
    X(action_set_timeline_position, action_set_timeline_position, 1) \
    X(action_set_timeline_speed, action_set_timeline_speed, 1) \
    X(action_timeline_set, action_timeline_set, 4) \
    X(action_timeline_start, action_timeline_start, 0) \
    X(action_timeline_pause, action_timeline_pause, 0) \
    X(action_timeline_stop, action_timeline_stop, 0) \
    X(action_message, action_message, 1) \
    X(action_show_info, action_show_info, 0) \
    X(action_show_video, action_show_video, 3) \
    X(action_end_game, action_end_game, 0) \
    X(action_restart_game, action_restart_game, 0) \
    X(action_save_game, action_save_game, 1) \
    X(action_load_game, action_load_game, 1) \
    X(action_replace_sprite, action_replace_sprite, 3) \
    X(action_replace_sound, action_replace_sound, 2) \
    X(action_replace_background, action_replace_background, 2) \
    /* Questions */ \
    X(action_if_empty, action_if_empty, 3) \
    X(action_if_collision, action_if_collision, 3) \
    X(action_if, action_if, 1) \
    X(action_if_number, action_if_number, 3) \
    X(action_if_object, action_if_object, 3) \
    X(action_if_question, action_if_question, 1) \
    X(action_if_dice, action_if_dice, 1) \
    X(action_if_mouse, action_if_mouse, 1) \
    X(action_if_aligned, action_if_aligned, 2) \
    /* Code */ \
    X(action_execute_script, action_execute_script, 6) \
    X(action_inherited, action_inherited, 0) \
    X(action_if_variable, action_if_variable, 3) \
    X(action_draw_variable, action_draw_variable, 3) \
    /* Score, lives and health */ \
    X(action_set_score, action_set_score, 1) \
    X(action_if_score, action_if_score, 2) \
    X(action_draw_score, action_draw_score, 3) \
    X(action_highscore_show, action_highscore_show, 11) \
    X(action_highscore_clear, action_highscore_clear, 0) \
    X(action_set_life, action_set_life, 1) \
    X(action_if_life, action_if_life, 2) \
    X(action_draw_life, action_draw_life, 3) \
    X(action_draw_life_images, action_draw_life_images, 3) \
    X(action_set_health, action_set_health, 1) \
    X(action_if_health, action_if_health, 2) \
    X(action_draw_health, action_draw_health, 6) \
    X(action_set_caption, action_set_caption, 6) \
    /* Particles */ \
    X(action_partsyst_create, action_partsyst_create, 1) \
    X(action_partsyst_destroy, action_partsyst_destroy, 0) \
    X(action_partsyst_clear, action_partsyst_clear, 0) \
    X(action_parttype_create_old, action_parttype_create_old, 6) \
    X(action_parttype_create, action_parttype_create, 6) \
    X(action_parttype_color, action_parttype_colour, 6) \
    X(action_parttype_colour, action_parttype_colour, 6) \
    X(action_parttype_life, action_parttype_life, 3) \
    X(action_parttype_speed, action_parttype_speed, 6) \
    X(action_parttype_gravity, action_parttype_gravity, 3) \
    X(action_parttype_secondary, action_parttype_secondary, 5) \
    X(action_partemit_create, action_partemit_create, 6) \
    X(action_partemit_destroy, action_partemit_destroy, 1) \
    X(action_partemit_burst, action_partemit_burst, 3) \
    X(action_partemit_stream, action_partemit_stream, 3) \
    /* CD music */ \
    X(action_cd_play, action_cd_play, 2) \
    X(action_cd_stop, action_cd_stop, 0) \
    X(action_cd_pause, action_cd_pause, 0) \
    X(action_cd_resume, action_cd_resume, 0) \
    X(action_cd_present, action_cd_present, 0) \
    X(action_cd_playing, action_cd_playing, 0) \
    /* The window and the desktop */ \
    X(action_set_cursor, action_set_cursor, 2) \
    X(action_webpage, action_webpage, 1) \
    /* Drawing */ \
    X(action_draw_sprite, action_draw_sprite, 4) \
    X(action_draw_background, action_draw_background, 4) \
    X(action_draw_text, action_draw_text, 3) \
    X(action_draw_text_transformed, action_draw_text_transformed, 6) \
    X(action_draw_rectangle, action_draw_rectangle, 5) \
    X(action_draw_gradient_hor, action_draw_gradient_hor, 6) \
    X(action_draw_gradient_vert, action_draw_gradient_vert, 6) \
    X(action_draw_ellipse, action_draw_ellipse, 5) \
    X(action_draw_ellipse_gradient, action_draw_ellipse_gradient, 6) \
    X(action_draw_line, action_draw_line, 4) \
    X(action_draw_arrow, action_draw_arrow, 5) \
    X(action_color, action_colour, 1) \
    X(action_colour, action_colour, 1) \
    X(action_font, action_font, 2) \
    X(action_fullscreen, action_fullscreen, 1) \
    X(action_snapshot, action_snapshot, 1) \
    X(action_effect, action_effect, 6)

#define ACTION_BUILTIN(name)                                                                              \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                      \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* args)

namespace act {

// Every family's functions, declared once from the table.
#define ACTION_DECLARE(name, function, count) ACTION_BUILTIN(function);
ACTION_BUILTIN_TABLE(ACTION_DECLARE)
#undef ACTION_DECLARE

inline double R(int argc, ScriptValue* args, int i) { return Arg_GetReal(argc, args, i); }
inline float F(int argc, ScriptValue* args, int i) { return Arg_GetFloat(argc, args, i); }
inline int32_t I(int argc, ScriptValue* args, int i) { return Arg_GetInt32(argc, args, i); }
inline bool B(int argc, ScriptValue* args, int i) { return Arg_GetBool(argc, args, i); }
// A colour argument: 24 bits, red in the low byte.
inline uint32_t C(int argc, ScriptValue* args, int i) {
    return i < argc ? Arg_GetUInt32(args, i) : 0;
}
// A string argument's text; null for anything else, without a report.
inline const char* Str(int argc, ScriptValue* args, int i) {
    return i < argc && args[i].kind == ValueKind::String ? Arg_GetString(args, i) : nullptr;
}
inline void Truth(ScriptValue* result, bool yes) { ScriptValue_SetReal(result, yes ? 1 : 0); }
// White: as a blend, an image drawn in its own colours.
constexpr uint32_t kWhite = 16777215;

// Position arguments: offset by self's position while the relative flag is on.
inline float RelX(const CInstance* self, float x) { return ActionRelative && self ? x + self->x : x; }
inline float RelY(const CInstance* self, float y) { return ActionRelative && self ? y + self->y : y; }
// Four position arguments from `first` on as a box (x1, y1, x2, y2), relative
// while the flag is on.
struct Box {
    float x1, y1, x2, y2;
};
inline Box RelBox(const CInstance* self, int argc, ScriptValue* args, int first = 0) {
    return {RelX(self, F(argc, args, first)), RelY(self, F(argc, args, first + 1)),
            RelX(self, F(argc, args, first + 2)), RelY(self, F(argc, args, first + 3))};
}
// A value argument: added to the current value while the relative flag is on.
inline double RelValue(double current, double value) { return ActionRelative ? current + value : value; }

// The text of an argument (any value as text, "#" as a line break); empty
// for a missing argument. Frees itself.
class ActionText {
public:
    ActionText(int argc, ScriptValue* args, int i);
    ~ActionText();
    ActionText(const ActionText&) = delete;
    ActionText& operator=(const ActionText&) = delete;
    const char* text() const { return m_text != nullptr ? m_text : ""; }

private:
    char* m_text = nullptr;
};

// The comparison of the if_score, if_life and if_health actions:
// 1 less, 2 greater, anything else equal.
inline bool Compare(double current, double value, int operation) {
    if (operation == 1) return current < value;
    if (operation == 2) return current > value;
    return current == value;
}

}  // namespace act
