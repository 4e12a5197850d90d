#pragma once
// Drawing the running room once for the view the frame has just set up:
// the clear, Draw Begin, the legacy backgrounds, the instances (with their
// Draw events), tiles and particle systems merged by depth, the
// foregrounds, and Draw End. Also the dispatch of the frame's other Draw
// event subtypes.

class CInstance;

// Draw event subtypes (event type 8).
enum : int {
    DRAW_NORMAL = 0,
    DRAW_GUI = 64,
    DRAW_BEGIN = 72,
    DRAW_END = 73,
    DRAW_GUI_BEGIN = 74,
    DRAW_GUI_END = 75,
    DRAW_PRE = 76,
    DRAW_POST = 77,
};

// The instance whose Draw event or default sprite draw is running (draw_self
// reads it); null otherwise.
extern CInstance* g_DrawingInstance;

// viewRect: left, top, right, bottom in room coordinates; it becomes the
// current view rectangle.
void Room_DrawView(const int* viewRect);
void Room_PerformDrawEvent(const int* viewRect, int type, int subtype);
// Clears the current target to the window colour just before the first
// handler runs when `clearFirst` is set; true when it cleared.
bool Room_PerformPreDrawEvent(const int* viewRect, int type, int subtype, bool clearFirst);
void Room_DrawByDepth(const int* viewRect);
// An instance's Draw event, or its sprite when its object has none.
void Instance_Draw(CInstance* inst);
// The sprite of an instance without a Draw event (the asset module's draw).
void Instance_DrawDefault(CInstance* inst);
