// The score, lives and health actions: setting and testing them, drawing
// them with their captions, lives as images, the health bar, and the
// high-score table.
#include <cstdio>
#include <string>

#include "Function/Function_ActionBuiltins.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Text.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Run/Run_Score.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Variable/BuiltinVar_Global.h"

namespace {

// The caption (an argument's text) followed by the number, drawn at (x, y).
void DrawCaptioned(CInstance* self, int argc, ScriptValue* args, int number) {
    act::ActionText caption(argc, args, 2);
    std::string text = caption.text() + std::to_string(number);
    Text_Draw(act::RelX(self, act::F(argc, args, 0)), act::RelY(self, act::F(argc, args, 1)), text.c_str(), -1, -1);
}

// The back colours by code (code 0 draws no back; 17 and above are black).
// A bar code from 2 to 17 gives one colour for all three stops: the back
// colour of the code before it.
constexpr uint32_t kHealthColour[18] = {0,       0,        8421504, 12632256, 16777215, 128,
                                        32768,   32896,    8388608, 8388736,  8421376,  255,
                                        65280,   65535,    16711680, 16711935, 16776960, 0};
struct BarColours {
    uint32_t empty, half, full;
};
BarColours HealthBarColours(int code) {
    if (code == 0) return {255, 65535, 65280};
    if (code == 1) return {0, 8421504, act::kWhite};
    uint32_t c = code >= 2 && code <= 17 ? kHealthColour[code - 1] : 0;
    return {c, c, c};
}

}  // namespace

namespace act {

ACTION_BUILTIN(action_set_score) { RunState_SetScore(RelValue(Score, R(argc, args, 0))); }
ACTION_BUILTIN(action_if_score) { Truth(result, Compare(Score, R(argc, args, 0), I(argc, args, 1))); }
ACTION_BUILTIN(action_draw_score) { DrawCaptioned(self, argc, args, Score); }

ACTION_BUILTIN(action_set_life) { RunState_SetLives(RelValue(Lives, R(argc, args, 0))); }
ACTION_BUILTIN(action_if_life) { Truth(result, Compare(Lives, R(argc, args, 0), I(argc, args, 1))); }
ACTION_BUILTIN(action_draw_life) { DrawCaptioned(self, argc, args, Lives); }
// One copy of the sprite's first frame per life, side by side.
ACTION_BUILTIN(action_draw_life_images) {
    int sprite = I(argc, args, 2);
    if (!Sprite_Exists(sprite)) return;
    CSprite* s = Sprite_Get(sprite);
    float x = RelX(self, F(argc, args, 0)), y = RelY(self, F(argc, args, 1));
    for (int i = 0; i < Lives; i++) s->DrawExt(0, x + static_cast<float>(i * s->width), y, 1, 1, 0, kWhite, 1);
}

ACTION_BUILTIN(action_set_health) { RunState_SetHealth(RelValue(Health, R(argc, args, 0))); }
ACTION_BUILTIN(action_if_health) { Truth(result, Compare(Health, R(argc, args, 0), I(argc, args, 1))); }
// Grows from the left, with a border always and a back unless its code is 0.
ACTION_BUILTIN(action_draw_health) {
    int back = I(argc, args, 4);
    BarColours bar = HealthBarColours(I(argc, args, 5));
    Box b = RelBox(self, argc, args);
    Draw_Healthbar(b.x1, b.y1, b.x2, b.y2, static_cast<float>(Health),
                   back >= 0 && back <= 17 ? kHealthColour[back] : 0, bar.empty, bar.half, bar.full, 0,
                   B(argc, args, 4), true);
}

// The table in a 200 x 200 box at the middle of the running room; the
// arguments (the old table window's looks) are not used.
ACTION_BUILTIN(action_highscore_show) {
    if (RunningRoom == nullptr) return;
    int cx = RunningRoom->width / 2, cy = RunningRoom->height / 2;
    ScriptValue box[4];
    const int corners[4] = {cx - 100, cy - 100, cx + 100, cy + 100};
    for (int i = 0; i < 4; i++) ScriptValue_InitReal(&box[i], corners[i]);
    ScriptValue none;
    ScriptValue_InitUndefined(&none);
    highscore_builtins::draw_highscore(&none, self, other, 4, box);
}
ACTION_BUILTIN(action_highscore_clear) { Highscore_Clear(); }

}  // namespace act
