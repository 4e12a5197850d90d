// The drawing actions: sprites, backgrounds, texts, values and shapes,
// the draw colour and the font. Every position is relative while the
// relative flag is on.
#include <cmath>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/ErrorReport.h"
#include "Function/Function_ActionBuiltins.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_String.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Text.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace act {

// A negative subimage draws self's current image.
ACTION_BUILTIN(action_draw_sprite) {
    int sprite = I(argc, args, 0);
    if (!Sprite_Exists(sprite)) {
        Error_Show("Trying to draw a non-existing sprite.", false);
        return;
    }
    double subimage = R(argc, args, 3);
    if (subimage < 0) subimage = self ? self->image_index : 0;
    Sprite_Get(sprite)->DrawExt(Real_TruncateInt32(std::floor(subimage)), RelX(self, F(argc, args, 1)),
                                RelY(self, F(argc, args, 2)), 1, 1, 0, kWhite, 1);
}
// Tiled: repeated both ways over the running room.
ACTION_BUILTIN(action_draw_background) {
    int index = I(argc, args, 0);
    if (!Background_Exists(index)) {
        Error_Show("Trying to draw a non-existing background.", false);
        return;
    }
    CBackgroundClass* b = Background_Get(index);
    float x = RelX(self, F(argc, args, 1)), y = RelY(self, F(argc, args, 2));
    if (R(argc, args, 3) > 0) {
        float w = RunningRoom ? static_cast<float>(RunningRoom->width) : 0;
        float h = RunningRoom ? static_cast<float>(RunningRoom->height) : 0;
        b->DrawTiled(x, y, 1, 1, true, true, 0, 0, w, h, kWhite, 1);
    } else {
        b->DrawExt(x, y, 1, 1, 0, kWhite, 1);
    }
}
ACTION_BUILTIN(action_draw_text) {
    ActionText text(argc, args, 0);
    Text_Draw(RelX(self, F(argc, args, 1)), RelY(self, F(argc, args, 2)), text.text(), -1, -1);
}
ACTION_BUILTIN(action_draw_text_transformed) {
    ActionText text(argc, args, 0);
    Text_DrawTransformed(RelX(self, F(argc, args, 1)), RelY(self, F(argc, args, 2)), text.text(), -1, -1,
                         F(argc, args, 3), F(argc, args, 4), F(argc, args, 5));
}
// The value as `string` writes it.
ACTION_BUILTIN(action_draw_variable) {
    if (argc < 1) return;
    char* text = Math_ValueToNewString(&args[0]);
    Text_Draw(RelX(self, F(argc, args, 1)), RelY(self, F(argc, args, 2)), text != nullptr ? text : "", -1, -1);
    if (text != nullptr) MemFree(text);
}

ACTION_BUILTIN(action_draw_rectangle) {
    Box b = RelBox(self, argc, args);
    Draw_Rectangle(b.x1, b.y1, b.x2, b.y2, R(argc, args, 4) > 0);
}
// Colour 1 on the left corners, colour 2 on the right.
ACTION_BUILTIN(action_draw_gradient_hor) {
    Box b = RelBox(self, argc, args);
    uint32_t c1 = C(argc, args, 4), c2 = C(argc, args, 5);
    Draw_RectangleColour(b.x1, b.y1, b.x2, b.y2, c1, c2, c2, c1, false);
}
// Colour 1 on the top corners, colour 2 on the bottom.
ACTION_BUILTIN(action_draw_gradient_vert) {
    Box b = RelBox(self, argc, args);
    uint32_t c1 = C(argc, args, 4), c2 = C(argc, args, 5);
    Draw_RectangleColour(b.x1, b.y1, b.x2, b.y2, c1, c1, c2, c2, false);
}
ACTION_BUILTIN(action_draw_ellipse) {
    Box b = RelBox(self, argc, args);
    Draw_Ellipse(b.x1, b.y1, b.x2, b.y2, B(argc, args, 4));
}
// Colour 1 at the centre, colour 2 at the edge.
ACTION_BUILTIN(action_draw_ellipse_gradient) {
    Box b = RelBox(self, argc, args);
    Draw_EllipseGradient(b.x1, b.y1, b.x2, b.y2, C(argc, args, 4), C(argc, args, 5), false);
}
ACTION_BUILTIN(action_draw_line) {
    Box b = RelBox(self, argc, args);
    Draw_Line(b.x1, b.y1, b.x2, b.y2);
}
ACTION_BUILTIN(action_draw_arrow) {
    Box b = RelBox(self, argc, args);
    Draw_Arrow(b.x1, b.y1, b.x2, b.y2, F(argc, args, 4));
}

ACTION_BUILTIN(action_colour) { Draw_SetColour(C(argc, args, 0)); }
ACTION_BUILTIN(action_font) {
    Draw_SetFont(I(argc, args, 0));
    Draw_SetHAlign(I(argc, args, 1));
}

}  // namespace act
