#pragma once
// The benchmarks' way to the instance they time: the first of an object in
// the running room.

#include <cstdint>

#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"

inline CInstance* FirstOf(int32_t object) {
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        if (inst->object_index == object) return inst;
    }
    return nullptr;
}
