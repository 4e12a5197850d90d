// The rooms' creation code, in room order: the start-up room's controllers,
// the pass-through rooms, where each stage room lies in its stage (the
// global roomCode) and whether fencers who respawn there get a sword (the
// global swords), the rooms with fencers outside the stages, and the codes
// of placed instances, each run right after its instance's Create event.
// A room's code runs after its instances' Create events and codes and
// before their Room Start events.
#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"
#include "presentation/ScreenTransition.h"

using namespace ksl;

namespace {

// The position of the room in its stage (4 and 7 the ends, 8 sudden death,
// 1 the centre, 2, 3, 11 leftward and 5, 6, 9 rightward; 1 also for the
// rooms with fencers outside the stages), then swords for the fencers who
// respawn there where the room gives them.
void StageRoom(double roomCode, bool swords) {
    SetGlobal(kslVar_roomCode, roomCode);
    if (swords) SetGlobal(kslVar_swords, 1);
}

// The screen next to an end room shows "Final Screen".
void FinalScreen(CInstance* self, CInstance* other) { make(self, other, obj::LastScreenText); }

void SetBackgroundIndex(CInstance* self, double index) { Set(self, kslVar_backgroundIndex, index); }

}  // namespace

// A room that sets only its position code and, where it gives them, swords.
#define KSL_ROOM_CODE(room, roomCode, swords)                  \
    void ksl_Room_##room##_Create(CInstance*, CInstance*) {    \
        ScriptTraceScope trace(__func__);                      \
        StageRoom(roomCode, swords);                           \
    }

// The screen next to an end room: its position code, no swords, and
// "Final Screen".
#define KSL_FINAL_ROOM_CODE(room, roomCode)                            \
    void ksl_Room_##room##_Create(CInstance* self, CInstance* other) { \
        ScriptTraceScope trace(__func__);                              \
        StageRoom(roomCode, false);                                    \
        FinalScreen(self, other);                                      \
    }

// A placed instance's code that only picks the background it drives.
#define KSL_BACKGROUND_REFERENCE(room, code, index)                  \
    void ksl_RoomCC_##room##_##code##_Create(CInstance* self, CInstance*) { \
        ScriptTraceScope trace(__func__);                            \
        SetBackgroundIndex(self, index);                             \
    }

// A placed instance's code that only sets its rain's intensity.
#define KSL_RAIN(room, code, intensity)                                    \
    void ksl_RoomCC_##room##_##code##_Create(CInstance* self, CInstance*) { \
        ScriptTraceScope trace(__func__);                                  \
        Set(self, kslVar_intensity, intensity);                            \
    }

// A placed instance's code that sets its alpha.
#define KSL_ALPHA(room, code, alpha)                                       \
    void ksl_RoomCC_##room##_##code##_Create(CInstance* self, CInstance*) { \
        ScriptTraceScope trace(__func__);                                  \
        Set(self, kslVar_image_alpha, alpha);                              \
    }

// A wind surface's other motion.
#define KSL_SWIRLY(room, code)                                             \
    void ksl_RoomCC_##room##_##code##_Create(CInstance* self, CInstance*) { \
        ScriptTraceScope trace(__func__);                                  \
        Set(self, kslVar_type, Value("swirly"));                           \
    }

// ---- The start-up room and the menus -------------------------------------------------------------

// The persistent controllers, System last: its create event leaves for the
// next room.
void ksl_Room___Setup_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    make(self, other, obj::zq);
    Call(kslFunc_instance_create, self, other, 0, 0, obj::InputForPlayer1);
    Call(kslFunc_instance_create, self, other, 0, 0, obj::InputForPlayer2);
    make(self, other, obj::System);
}

// The logos' own code is empty.
void ksl_RoomCC_rLogos_1118_Create(CInstance*, CInstance*) { ScriptTraceScope trace(__func__); }

KSL_ALPHA(rMultiMenu, 1119, 0.1)
KSL_ALPHA(rShowLobbies, 1120, 0.1)

// A direct start into the second castle stage, with a match and the
// screen transition already there.
void ksl_Room_rForceStartLevel_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    make(self, other, obj::Match);
    stripTransitionTo(self, other, rm::rCastleBCenter);
}

KSL_ROOM_CODE(rCastleBCenter, 1, true)
KSL_ROOM_CODE(rCaslteBRightA, 5, true)

void ksl_Room_rChallengeMode_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetGlobal(kslVar_roomCode, 1);
    Call(kslFunc_show_debug_message, self, other, "waiting room");
    SetGlobal(kslVar_swords, 1);
}

KSL_ROOM_CODE(rControlsRoom, 1, true)

// The right-hand title is player 2's, in orange.
void ksl_RoomCC_rControlsRoom_1126_Create(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_blend, kOrange);
    Set(self, kslVar_text, Value("player 2"));
}

// A fencer who respawns or warps in here gets no sword.
void ksl_Room_rTutorial_Create(CInstance*, CInstance*) {
    ScriptTraceScope trace(__func__);
    SetGlobal(kslVar_roomCode, 1);
    SetGlobal(kslVar_swords, 0);
}

// Every visit starts a fresh tournament, then shows the ladder.
void ksl_Room_rTournamentIntro_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    kill(self, other, obj::Tournament);
    make(self, other, obj::Tournament);
    Call(kslFunc_room_goto_next, self, other);
}

KSL_ROOM_CODE(rPreMatch, 1, true)

// ---- The castle ------------------------------------------------------------------------------------

KSL_ROOM_CODE(rCastleLeftEnd, 4, false)
KSL_FINAL_ROOM_CODE(rCastleLeftB, 3)
KSL_ROOM_CODE(rCastleLeftA, 2, false)
KSL_ROOM_CODE(rCastleCenter, 1, true)
KSL_ROOM_CODE(rCastleRightA, 5, false)
KSL_FINAL_ROOM_CODE(rCastleRightB, 6)
KSL_ROOM_CODE(rCastleRightEnd, 7, false)
KSL_ROOM_CODE(rCastleSuddenDeath, 8, true)

// ---- The mines -------------------------------------------------------------------------------------

KSL_ROOM_CODE(rMinesLeftEnd, 4, false)
KSL_ROOM_CODE(rMinesLeftC, 11, true)
KSL_ROOM_CODE(rMinesLeftB, 3, true)
KSL_ROOM_CODE(rMinesLeftA, 2, true)
KSL_ROOM_CODE(rMinesCenter, 1, true)

// The right-hand crusher stands 16 pixels lower than placed; its Create has
// already taken its position.
void ksl_RoomCC_rMinesCenter_1143_Create(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_y, 16);
}

KSL_ROOM_CODE(rMinesRightA, 5, true)
KSL_ROOM_CODE(rMinesRightB, 6, true)
KSL_ROOM_CODE(rMinesRightC, 9, true)
KSL_ROOM_CODE(rMinesRightEnd, 7, false)
KSL_ROOM_CODE(rMinesSuddenDeath, 8, true)

// ---- The test room ---------------------------------------------------------------------------------

void ksl_Room_rPlayground_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetGlobal(kslVar_roomCode, 1);
    SetGlobal(kslVar_swords, 1);
    Call(kslFunc_instance_create, self, other, 0, 0, obj::Match);
}

// ---- The sky ---------------------------------------------------------------------------------------

KSL_ROOM_CODE(rSkyLeftEnd, 4, false)
KSL_ROOM_CODE(rSkyLeftB, 3, true)
KSL_ROOM_CODE(rSkyLeftA, 2, true)
KSL_SWIRLY(rSkyLeftA, 1153)

// Its first background shows only faintly.
void ksl_Room_rSkyCenter_Create(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StageRoom(1, true);
    Set(self, kslVar_background_alpha, 0.1, 0);
}

KSL_ROOM_CODE(rSkyRightA, 5, true)

void ksl_RoomCC_rSkyRightA_1156_Create(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    SetBackgroundIndex(self, 0);
    Set(self, kslVar_depth, 300);
}

void ksl_RoomCC_rSkyRightA_1157_Create(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    SetBackgroundIndex(self, 1);
    Set(self, kslVar_depth, 200);
}

KSL_SWIRLY(rSkyRightA, 1158)
KSL_ROOM_CODE(rSkyRightB, 6, true)
KSL_ROOM_CODE(rSkyRightEnd, 7, false)
KSL_ROOM_CODE(rSkySuddenDeath, 8, true)

// ---- The wilds -------------------------------------------------------------------------------------

KSL_ROOM_CODE(rWildsLeftEnd, 4, false)
KSL_FINAL_ROOM_CODE(rWildsLeftB, 3)
KSL_RAIN(rWildsLeftB, 1164, 0.2)
KSL_BACKGROUND_REFERENCE(rWildsLeftB, 1165, 0)
KSL_BACKGROUND_REFERENCE(rWildsLeftB, 1166, 1)
KSL_ROOM_CODE(rWildsLeftA, 2, false)
KSL_RAIN(rWildsLeftA, 1168, 0.05)
KSL_BACKGROUND_REFERENCE(rWildsLeftA, 1169, 0)
KSL_BACKGROUND_REFERENCE(rWildsLeftA, 1170, 1)
KSL_ROOM_CODE(rWildsCenter, 1, true)
KSL_ROOM_CODE(rWildsRightA, 5, false)
KSL_RAIN(rWildsRightA, 1173, 0.05)
KSL_BACKGROUND_REFERENCE(rWildsRightA, 1174, 0)
KSL_BACKGROUND_REFERENCE(rWildsRightA, 1175, 1)
KSL_FINAL_ROOM_CODE(rWildsRightB, 6)
KSL_RAIN(rWildsRightB, 1177, 0.2)

// The pedestal is drawn behind the scenery.
void ksl_RoomCC_rWildsRightB_1178_Create(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_depth, 200);
}

KSL_BACKGROUND_REFERENCE(rWildsRightB, 1179, 0)
KSL_BACKGROUND_REFERENCE(rWildsRightB, 1180, 1)
KSL_ROOM_CODE(rWildsRightEnd, 7, false)
// As in the other wilds rooms, the second reference drives background 1.
KSL_BACKGROUND_REFERENCE(rWildsRightEnd, 1182, 0)
KSL_BACKGROUND_REFERENCE(rWildsRightEnd, 1183, 1)
KSL_ROOM_CODE(rWildsSuddenDeath, 8, true)

// ---- The input library's example -------------------------------------------------------------------

// Four input managers (the numbers after those that exist), then on to the
// example room.
void ksl_Room_rInitInputManager_Create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (int32_t object :
         {obj::InputForPlayer1, obj::InputForPlayer2, obj::InputForPlayer3, obj::InputForPlayer4}) {
        Call(kslFunc_instance_create, self, other, 0, 0, object);
    }
    Call(kslFunc_room_goto_next, self, other);
}

// No player's bindings are being edited here.
void ksl_Room_rExampleRoom_Create(CInstance*, CInstance*) {
    ScriptTraceScope trace(__func__);
    SetGlobal(kslVar_editPlayerSlot, -1);
}

// The players of the second to fourth remap buttons and dogs.
#define KSL_PLAYER_SLOT(code, player)                                           \
    void ksl_RoomCC_rExampleRoom_##code##_Create(CInstance* self, CInstance*) { \
        ScriptTraceScope trace(__func__);                                       \
        Set(self, kslVar_playerSlot, player);                                   \
    }

KSL_PLAYER_SLOT(1187, 2)
KSL_PLAYER_SLOT(1188, 2)
KSL_PLAYER_SLOT(1189, 3)
KSL_PLAYER_SLOT(1190, 4)
KSL_PLAYER_SLOT(1191, 3)
KSL_PLAYER_SLOT(1192, 4)
