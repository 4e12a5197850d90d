// The rooms' creation code: the start-up room's controllers and the test
// room rPlayground's match. The other rooms' codes come with their stages
// and screens.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

// The persistent controllers, System last: its create event leaves for the
// next room.
void ksl_Room___Setup_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (int32_t object : {obj::zq, obj::InputForPlayer1, obj::InputForPlayer2, obj::System}) make(self, other, object);
}

void ksl_Room_rPlayground_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetGlobal(kslVar_roomCode, 1);
    SetGlobal(kslVar_swords, 1);
    Call(kslFunc_instance_create, self, other, 0, 0, obj::Match);
}
