// zq: the netplay library's controller object, made first by the start-up
// room and persistent. Each of its events calls one of the library's entry
// points.
#include "GameCode.h"
#include "netplay/NetplaySetUpAndLocalInput.h"
#include "zq/core/EngineEventEntryPoints.h"

using namespace ksl;

// The library's set-up, a reset library, then its per-step timer.
void ksl_Object_zq_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_setup(self, other);
    zq_event_create(self, other);
    Set(self, kslVar_alarm, 1, At(11));
}

// Once per engine step, after the begin step: one frame of the library.
void ksl_Object_zq_Alarm_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 1, At(11));
    zq_event_update(self, other);
}

void ksl_Object_zq_Other_69(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_steam(self, other);
}

void ksl_Object_zq_Other_68(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_network(self, other);
}

// Every room runs at the library's frame rate.
void ksl_Object_zq_Other_4(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_room_start(self, other);
}

void ksl_Object_zq_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_game_end(self, other);
}
