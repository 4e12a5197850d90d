#include "Object/Instance_Husk.h"

#include "Core/GameData.h"
#include "Object/Instance_Class.h"

void Instance_Free(CInstance* inst) {
    if (!inst) return;
    if (!GameData_State().scriptObjectMode || inst->table_index < 0) {
        delete inst;
        return;
    }
    Instance_ReleaseEngineParts(inst);
    // Whatever still reads it sees a destroyed instance on no list.
    inst->destroyed = true;
    inst->next = inst->prev = nullptr;
    inst->object_kind = INSTANCE_HUSK_KIND;
}

void Instance_DeleteHusk(VXObjectBase* husk) {
    if (Instance_IsHusk(husk)) delete static_cast<CInstance*>(husk);
}
