#pragma once
// Instances placed as a room places them: scaled before their Create runs,
// which for the stage objects sets their size; and driven by hand: the
// match frame counter set, one step, taken out of the room.

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "game/GameRun.h"

namespace gametest {

inline CInstance* Placed(int32_t object, double x, double y, double xscale = 1, double yscale = 1) {
    CInstance* inst = RunningRoom->CreateInstance(static_cast<float>(x), static_cast<float>(y), object);
    inst->SetImageXScale(static_cast<float>(xscale));
    inst->SetImageYScale(static_cast<float>(yscale));
    Event_Perform(inst, inst, EVENT_PRECREATE, 0);
    Event_Perform(inst, inst, EVENT_CREATE, 0);
    inst->create_done = true;
    return inst;
}

inline void SetFrame(double frame) { ksl::SetOf(obj::System, kslVar_frame, frame); }
inline void Step(CInstance* inst) { Event_Perform(inst, inst, EVENT_STEP, 0); }
inline void Gone(CInstance* inst) { Builtin("instance_deactivate_object", inst->id); }

}  // namespace gametest
