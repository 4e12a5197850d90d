// Letter: one character of a spelled sentence. It flies in from where it
// was made and eases into its place, a tenth of the remaining way each
// step, in coordinates relative to the view, so that it keeps its place on
// screen while the camera moves. The sentence draws it.
#include "GameCode.h"
#include "fencer/Camera.h"

using namespace ksl;

void ksl_Object_Letter_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_char, Value("A"));
    Set(self, kslVar_camX, Real(self, kslVar_x) - cameraLeft(self, other));
    Set(self, kslVar_camY, Real(self, kslVar_y) - cameraTop(self, other));
    Set(self, kslVar_camDestX, screenWidth(self, other) * 0.5);
    Set(self, kslVar_camDestY, screenHeight(self, other) * 0.5);
    Set(self, kslVar_camXPrevious, Get(self, kslVar_camX));
    Set(self, kslVar_font, fnt::fMenu);
}

void ksl_Object_Letter_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    double camX = Real(self, kslVar_camX), camY = Real(self, kslVar_camY);
    Set(self, kslVar_camXPrevious, camX);
    Set(self, kslVar_camX, camX + (Real(self, kslVar_camDestX) - camX) * 0.1);
    Set(self, kslVar_camY, camY + (Real(self, kslVar_camDestY) - camY) * 0.1);
}
