#pragma once
// Instances placed as a room places them: scaled before their Create runs,
// which for the stage objects sets their size.

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"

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

}  // namespace gametest
