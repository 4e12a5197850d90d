// DialogBox: a message box.
#include "GameCode.h"

// A stand-in until the dialog box lands: user event 0 lays out no text.
void ksl_Object_DialogBox_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("DialogBox.user0", ksl::Id(self));
}
