// OrangePlayer: player 2's fencer; it starts facing left.
#include "objects/PlayerFencer.h"

void ksl_Object_OrangePlayer_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PlayerFencer_Create(self, other, kOrangeFencer);
}

void ksl_Object_OrangePlayer_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PlayerFencer_Destroy(self, other, kOrangeFencer);
}
