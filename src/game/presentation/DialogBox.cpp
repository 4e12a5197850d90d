// DialogBox: a message box.
#include "GameCode.h"

// Stand-in: user event 0, laying out its text, comes with its Part.
void ksl_Object_DialogBox_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("DialogBox.user0", ksl::Id(self));
}
