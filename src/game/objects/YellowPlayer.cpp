// YellowPlayer: player 1's fencer.
#include "objects/PlayerFencer.h"

void ksl_Object_YellowPlayer_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Create and Destroy pass the same kYellowFencer, so the shared fencer code sets up and clears
    // one fencer.
    PlayerFencer_Create(self, other, kYellowFencer);
}

void ksl_Object_YellowPlayer_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PlayerFencer_Destroy(self, other, kYellowFencer);
}
