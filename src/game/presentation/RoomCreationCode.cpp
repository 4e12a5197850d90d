// The rooms' creation code: the start-up room's controllers, the stage
// rooms' position in their stage and their swords, and the test room
// rPlayground's match. The other rooms' codes come with their screens.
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

namespace {

// A stage room: its position code (4 and 7 the ends, 8 sudden death, 1 the
// centre, 2, 3, 11 leftward and 5, 6, 9 rightward), then swords for the
// fencers who respawn there where the stage gives them.
void StageRoom(double roomCode, bool swords) {
    SetGlobal(kslVar_roomCode, roomCode);
    if (swords) SetGlobal(kslVar_swords, 1);
}

}  // namespace

#define KSL_STAGE_ROOM(room, roomCode, swords)                 \
    void ksl_Room_##room##_Create(CInstance*, CInstance*) {    \
        ScriptTraceScope trace(__func__);                      \
        StageRoom(roomCode, swords);                           \
    }

KSL_STAGE_ROOM(rCastleBCenter, 1, true)
KSL_STAGE_ROOM(rCaslteBRightA, 5, true)
KSL_STAGE_ROOM(rCastleLeftEnd, 4, false)
KSL_STAGE_ROOM(rCastleLeftB, 3, false)
KSL_STAGE_ROOM(rCastleLeftA, 2, false)
KSL_STAGE_ROOM(rCastleCenter, 1, true)
KSL_STAGE_ROOM(rCastleRightA, 5, false)
KSL_STAGE_ROOM(rCastleRightB, 6, false)
KSL_STAGE_ROOM(rCastleRightEnd, 7, false)
KSL_STAGE_ROOM(rCastleSuddenDeath, 8, true)
KSL_STAGE_ROOM(rMinesLeftEnd, 4, false)
KSL_STAGE_ROOM(rMinesLeftC, 11, true)
KSL_STAGE_ROOM(rMinesLeftB, 3, true)
KSL_STAGE_ROOM(rMinesLeftA, 2, true)
KSL_STAGE_ROOM(rMinesCenter, 1, true)
KSL_STAGE_ROOM(rMinesRightA, 5, true)
KSL_STAGE_ROOM(rMinesRightB, 6, true)
KSL_STAGE_ROOM(rMinesRightC, 9, true)
KSL_STAGE_ROOM(rMinesRightEnd, 7, false)
KSL_STAGE_ROOM(rMinesSuddenDeath, 8, true)
KSL_STAGE_ROOM(rSkyLeftEnd, 4, false)
KSL_STAGE_ROOM(rSkyLeftB, 3, true)
KSL_STAGE_ROOM(rSkyLeftA, 2, true)
KSL_STAGE_ROOM(rSkyCenter, 1, true)
KSL_STAGE_ROOM(rSkyRightA, 5, true)
KSL_STAGE_ROOM(rSkyRightB, 6, true)
KSL_STAGE_ROOM(rSkyRightEnd, 7, false)
KSL_STAGE_ROOM(rSkySuddenDeath, 8, true)
KSL_STAGE_ROOM(rWildsLeftEnd, 4, false)
KSL_STAGE_ROOM(rWildsLeftB, 3, false)
KSL_STAGE_ROOM(rWildsLeftA, 2, false)
KSL_STAGE_ROOM(rWildsCenter, 1, true)
KSL_STAGE_ROOM(rWildsRightA, 5, false)
KSL_STAGE_ROOM(rWildsRightB, 6, false)
KSL_STAGE_ROOM(rWildsRightEnd, 7, false)
KSL_STAGE_ROOM(rWildsSuddenDeath, 8, true)
