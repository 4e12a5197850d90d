#pragma once
// For the fuzz targets that load whole game data: what one input's load
// made is freed before the input ends. libFuzzer counts each run's
// allocations and frees, and a run that frees fewer than it made is run a
// second time under the leak check, whose scan of the whole process cost
// ten to twenty times the run itself when every load kept its tables
// until the next input's load replaced them.
#include "Background/Background_Main.h"
#include "Core/GameData.h"
#include "Font/Font_Main.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Collector.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Main.h"
#include "Path/Path_Main.h"
#include "Room/Room_Main.h"
#include "Runner/Runner_Form.h"
#include "Script/Code_Class.h"
#include "Script/Script_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Timeline/Timeline_Main.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

inline void FuzzGameData_Release() {
    Room_FreeAll();
    // Most inputs make no instance: the walk of the id map's empty buckets,
    // every compare traced for the fuzzer, was some 8 % of such an input.
    if (InstanceIdMap_Count() > 0) Instance_FreeAll();
    Object_FreeAll();
    Script_FreeAll();
    CodeList_FreeAll();
    TimeLine_FreeAll();
    Sprite_Shutdown();
    Background_Shutdown();
    Font_Shutdown();
    Path_Free();
    Variable_FreeGlobals();
    // A game of script objects starts their runtime on its globals: with
    // the globals gone and the runtime's own roots dropped, the collector
    // gives back every object the load made.
    if (GameData_State().scriptObjectMode) {
        g_JSGlobalScope = nullptr;
        g_JSPrototypes = JS_Prototypes{};
        JS_ResetExceptionState();
        Object_CollectGarbage();
    }
    GameData_Release();
    Variable_FreeNames();
}
