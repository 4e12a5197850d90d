/*
 * Takes the game from one room to the next, and through its restart and its end. Room_Switch runs
 * Room_EndCurrent and then Room_Start; in between no room is running, and persistent instances
 * exist only as copies in the carry list, which the first fills and the second empties. The table
 * of room states decides whether a room starts anew or resumes: a persistent room stays in it,
 * another is deleted and its slot cleared.
 */
#include "Run/Room_Switch.h"
#include "Variable/RunState.h"

#include <cstdlib>
#include <string>

#include "Core/GameData.h"
#include "Extension/Extension_Main.h"
#include "Graphics/Graphics_Text.h"
#include "IO/IO_Main.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Main.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Particle/Particle_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_LayerLifecycle.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Script/Code_Class.h"
#include "Sound/Audio_Main.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/VM_Debugger.h"
#include "Platform/Timing.h"
#include "Variable/Variable_Access.h"

namespace {
// Owns the carrier copies from Room_EndCurrent until Room_Start or Instance_FreeCarried frees
// them.
PointerArray g_CarryList;
}

int CarryList_Count() { return g_CarryList.count; }

void Instance_FreeCarried() {
    for (int i = 0; i < g_CarryList.count; i++) Instance_Free(g_CarryList.items[i]);
    g_CarryList.Free();
}

void Room_Switch(int index) {
    if (g_Debugger.connected) {
        const std::string text = std::string("Room switch from ") + Room_GetName(CurrentRoomIndex) + " to " + Room_GetName(index);
        Debugger_FrameEvent(2, text.c_str());
    }
    g_DebugConsole.Output("SwitchRoom to %s\n", Room_GetName(index));
    Room_EndCurrent(false);
    Room_Start(index, false);
}

void Room_EndCurrent(bool endingGame) {
    CRoomClass* room = RunningRoom;
    if (!room) return;
    Room_RemoveDestroyed(room);
    // The pending request is set aside while the end events run and put back afterwards, so a
    // request made by those events is dropped. With room 5 pending, a Room End event that asks for
    // room 7 still leads to 5.
    int32_t saved = PendingRoomCode;
    PendingRoomCode = ROOM_CODE_NONE;
    Event_PerformAll(EVENT_OTHER, OTHER_ROOM_END);
    Room_RemoveDestroyed(room);
    if (endingGame) {
        room->CleanUpPersistent();
        Event_PerformAll(EVENT_OTHER, OTHER_GAME_END);
        Room_RemoveDestroyed(room);
    }
    PendingRoomCode = saved;
    // Virtual buttons belong to the room that made them.
    VirtualKey_ClearAll();
    Particles_RoomEnd();

    // Carriers left from an earlier end are freed first, so that the list holds only what this
    // room hands over.
    Instance_FreeCarried();
    for (CInstance* inst = room->instances.head; inst; inst = inst->next) {
        // A deactivated instance is not carried, even when it is persistent.
        if (!inst->persistent || inst->destroyed || inst->deactivated) continue;
        // The carrier takes over the instance's id, by which Room_Start matches it to an instance
        // in the next room.
        auto* carrier = new CInstance(inst->x, inst->y, inst->id, inst->object_index, false);
        carrier->CopyFrom(inst, false);
        g_CarryList.Add(carrier);
        // The original is only marked, without going through Command_DestroyInstance, so this step
        // performs no Destroy event: the instance lives on in its carrier.
        inst->destroyed = true;
    }
    Room_RemoveDestroyed(room);
    Layer_EndRoom(room);

    // A persistent room keeps its instances but takes them out of the object lists and the id map,
    // so lookups in the next room do not meet them. Room_Start enters them again when the room
    // resumes.
    if (room->persistent) {
        for (CInstance* inst = room->instances.head; inst; inst = inst->next) {
            if (inst->destroyed || inst->deactivated || inst->persistent) continue;
            if (inst->object) Object_RemoveInstance(inst->object, inst);
            InstanceIdMap_RemoveInstance(inst);
        }
    } else {
        // The table must let go of the room before it is deleted; Room_Start takes a null slot as
        // a room to be built anew.
        for (int i = 0; i < RoomStates_Count(); i++)
            if (RoomStates_Get(i) == room) RoomStates_Set(i, nullptr);
        RunningRoom = nullptr;
        delete room;
    }
    RunningRoom = nullptr;
    ActivationList.Clear();
    if (g_FrameHooks.room_end) g_FrameHooks.room_end();
}

void Room_Start(int index, bool startingGame) {
    PendingRoomCode = ROOM_CODE_NONE;
    if (startingGame && g_FrameHooks.io_clear) g_FrameHooks.io_clear();
    if (index >= RoomStates_Count()) RoomStates_Set(index, nullptr);
    CurrentRoomIndex = index;
    CRoomClass* room = RoomStates_Get(index);
    bool isNew = room == nullptr;
    if (room) {
        for (CInstance* inst = room->instances.head; inst; inst = inst->next) {
            if (inst->object) Object_AddInstance(inst->object, inst);
            InstanceIdMap_Insert(inst);
        }
    } else {
        room = new CRoomClass();
        RoomStates_Set(index, room);
        RunningRoom = room;
        room->CopyFrom(Room_Get(index), true);
    }
    RunningRoom = room;
    if (g_FrameHooks.room_start) g_FrameHooks.room_start(startingGame);

    // A resumed or newly built room may already hold an instance with the carrier's id. That one
    // is overwritten, which avoids two instances with one id; otherwise a new instance is
    // inserted.
    for (int i = 0; i < g_CarryList.count; i++) {
        CInstance* carrier = g_CarryList.items[i];
        CInstance* target = nullptr;
        for (CInstance* inst = room->instances.head; inst && !target; inst = inst->next)
            if (inst->id == carrier->id) target = inst;
        if (target) {
            target->CopyFrom(carrier, true);
        } else {
            target = new CInstance(carrier->x, carrier->y, carrier->id, carrier->object_index, false);
            target->CopyFrom(carrier, true);
            InstanceList_Insert(&room->instances, target);
            InstanceIdMap_Insert(target);
        }
        target->RebuildPhysicsBody(room);
        // The layer belonged to the previous room, so the link is cleared before Layer_StartRoom
        // runs.
        target->on_layer = false;
        target->layer_id = -1;
        target->carried = true;
        Instance_Free(carrier);
    }
    g_CarryList.Free();
    Layer_StartRoom(room);
    Particles_RoomStart();

    if (isNew) {
        for (int i = 0; i < room->created_count; i++) {
            CInstance* inst = Instance_FindById(room->created_ids[i]);
            if (!inst) continue;
            // A carried instance had its creation events in an earlier room, so only the mark is
            // cleared here.
            if (inst->carried) {
                inst->carried = false;
                continue;
            }
            if (inst->destroyed) continue;
            // The order matters to scripts: the instance's creation code runs last and can
            // override what its Create event set.
            Event_PerformChecked(inst, inst, inst->object_index, EVENT_PRECREATE, 0);
            Code_RunChecked(inst, inst, inst->pre_creation_code, nullptr, false);
            Event_PerformChecked(inst, inst, inst->object_index, EVENT_CREATE, 0);
            Code_RunChecked(inst, inst, inst->creation_code, nullptr, false);
            inst->create_done = true;
        }
        MemFree(room->created_ids);
        room->created_ids = nullptr;
        room->created_count = 0;
    }
    Room_RemoveDestroyed(room);

    if (startingGame) {
        Event_PerformAll(EVENT_OTHER, OTHER_GAME_START);
        Room_RemoveDestroyed(room);
    }
    if (isNew && room->creation_code) {
        if (GameData_State().scriptObjectMode) {
            // The script-object runtime's room code runs in the global object.
            Code_RunChecked(GlobalVariablesObject, GlobalVariablesObject, room->creation_code, nullptr, false);
        } else {
            auto* scratch = new CInstance(0, 0, 0, 0, false);
            Code_RunChecked(scratch, scratch, room->creation_code, nullptr, false);
            delete scratch;
        }
    }
    // A headless run ends here: the room's instances exist, its start events
    // have not run.
    if (HeadlessExit) {
        if (g_FrameHooks.before_exit) g_FrameHooks.before_exit();
        exit(0);
    }
    Event_PerformAll(EVENT_OTHER, OTHER_ROOM_START);
    Room_RemoveDestroyed(room);
}

void Game_Restart() {
    ObjectLists_Rebuild();
    RunState_Restart();
    StepCounter = 0;
    if (!Extension_RunInitFunctions()) return;
    if (g_FrameHooks.reset_cursor) g_FrameHooks.reset_cursor();
    RoomStates_Reset(Room_Count());
    Instance_FreeCarried();
    if (WaitingForDebugger) return;
    PendingRoomCode = RoomOrder_First();
    Room_Start(PendingRoomCode, true);
    // Room_Start cleared the request on entry, so a room number found here was asked for by the
    // first room's own events or codes.
    if (PendingRoomCode >= 0) Room_Switch(PendingRoomCode);
    MemoryManager::DumpTotal();
}

void Runner_EndGame() {
    // Every voice at once, before the rooms are torn down.
    Audio_StopAll(true);
    Room_EndCurrent(true);
    RoomStates_Reset(0);
    RunningRoom = nullptr;
    // Room_EndCurrent gathers carriers even when the game is ending, and no room will take them
    // in.
    Instance_FreeCarried();
    // The resets after it run only when the finalisation succeeded.
    if (!Extension_RunFinalFunctions()) return;
    Text_ResetDrawState();
}
