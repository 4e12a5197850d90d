// The map built-ins and the helpers through which other subsystems build
// the maps of asynchronous events. Every map operation holds "DsMutex":
// HTTP worker threads add response headers to maps while scripts run.
#include "Function/Function_Args.h"
#include "Function/DS_Builtins.h"
#include "Function/Function_DS_SecureMap.h"

#include "Code/ErrorReport.h"

namespace {

// Bucket counts above this would only exhaust memory.
constexpr int32_t kMaxBuckets = 1 << 24;

// Resolves argument 0 to its map, or gives null, in which case the bad id has already been
// reported. Call it with DsMutex held and drop the pointer before the lock ends: F_MapDestroy
// frees maps under the same lock, so a pointer kept longer could be left dangling.
CDS_Map* ArgMap(ScriptValue* args) { return Ds_ArgStructure(g_DsMaps, args, 0); }

void ReportInvalid(const char* text) { Error_ReportRuntime(text, false); }

void SetMarked(ScriptValue* v, int32_t id, uint32_t mark) {
    ScriptValue_InitReal(v, id);
    // Must follow ScriptValue_InitReal, which sets the kind itself; in the other order the mark
    // would be lost. The payload stays the id as a real.
    v->kind = static_cast<ValueKind>(mark);
}

DS_BUILTIN(F_MapCreate) {
    int32_t buckets = DS_MAP_DEFAULT_BUCKETS;
    if (argc >= 1) {
        buckets = Arg_GetInt32(args, 0);
        // A request for 20000000 buckets gets 16777216 (1 << 24).
        if (buckets > kMaxBuckets) buckets = kMaxBuckets;
    }
    ScriptValue_SetReal(result, DsMap_Register(new CDS_Map(buckets)));
}

DS_BUILTIN(F_MapDestroy) {
    DsMutexScope lock;
    Ds_Destroy(g_DsMaps, args);
}

DS_BUILTIN(F_MapClear) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) map->Clear();
}

DS_BUILTIN(F_MapCopy) {
    DsMutexScope lock;
    Ds_Copy(g_DsMaps, args);
}

DS_BUILTIN(F_MapSize) {
    DsMutexScope lock;
    // With a bad id the result stays as the caller left it, rather than being set to 0 as for an
    // empty map.
    if (CDS_Map* map = ArgMap(args)) ScriptValue_SetReal(result, map->GetCount());
}

DS_BUILTIN(F_MapEmpty) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) ScriptValue_SetReal(result, map->IsEmpty());
}

DS_BUILTIN(F_MapAdd) {
    DsMutexScope lock;
    // Set first so that a bad id also answers 0.
    ScriptValue_SetReal(result, 0);
    if (CDS_Map* map = ArgMap(args)) ScriptValue_SetReal(result, map->Add(&args[1], &args[2]));
}

DS_BUILTIN(F_MapSet) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) map->Set(&args[1], &args[2], nullptr);
}

DS_BUILTIN(F_MapSetPre) {
    DsMutexScope lock;
    CDS_Map* map = ArgMap(args);
    if (!map) return;
    map->Set(&args[1], &args[2], nullptr);
    // The result is the new value, copied from the argument, so no second lookup is needed.
    ScriptValue_Assign(result, &args[2]);
}

DS_BUILTIN(F_MapSetPost) {
    DsMutexScope lock;
    // Set gets the result slot itself here, where the pre form passes null and copies the new
    // value afterwards.
    if (CDS_Map* map = ArgMap(args)) map->Set(&args[1], &args[2], result);
}

// The nested forms: ds_map_add_list, ds_map_add_map and their replace kin.
void AddNested(ScriptValue* result, ScriptValue* args, uint32_t mark, bool replace) {
    DsMutexScope lock;
    // Each early return below leaves this 0 as the answer.
    ScriptValue_SetReal(result, 0);
    CDS_Map* map = ArgMap(args);
    if (!map) return;
    bool isMap = mark == DS_MARK_MAP;
    int32_t id;
    if (replace) {
        // The replace forms take whatever Arg_GetInt32 can convert. The add forms are stricter, so
        // a string holding a number is refused there.
        id = Arg_GetInt32(args, 2);
    } else {
        // Only a plain real names a structure here.
        if (DsKindWord(&args[2]) != 0) {
            ReportInvalid(isMap ? "Invalid map index for value" : "Invalid list index for value");
            return;
        }
        id = Real_TruncateInt32(args[2].real);
    }
    // Only the id is stored, so it must be live in the table that its mark refers to: id 5 with
    // the list mark needs a list 5, even if a map 5 exists.
    bool exists = isMap ? g_DsMaps.Get(id) != nullptr : g_DsLists.Get(id) != nullptr;
    if (!exists) {
        ReportInvalid(isMap ? "Invalid map index for value" : "Invalid list index for value");
        return;
    }
    // On replace, refuses to nest a map in itself, which would make a nesting without end. It
    // compares the looked-up maps, so it does not matter in what form the two ids were passed.
    if (replace && isMap && g_DsMaps.Get(id) == map) {
        ReportInvalid("Unable to use same map for replace");
        return;
    }
    ScriptValue value;
    // A marked real owns no memory, so this local value needs no release.
    SetMarked(&value, id, mark);
    bool done = replace ? map->Replace(&args[1], &value) : map->Add(&args[1], &value);
    ScriptValue_SetReal(result, done);
}

DS_BUILTIN(F_MapAddList) { AddNested(result, args, DS_MARK_LIST, false); }
DS_BUILTIN(F_MapAddMap) { AddNested(result, args, DS_MARK_MAP, false); }
DS_BUILTIN(F_MapReplaceList) { AddNested(result, args, DS_MARK_LIST, true); }
DS_BUILTIN(F_MapReplaceMap) { AddNested(result, args, DS_MARK_MAP, true); }

DS_BUILTIN(F_MapReplace) {
    DsMutexScope lock;
    ScriptValue_SetReal(result, 0);
    if (CDS_Map* map = ArgMap(args)) ScriptValue_SetReal(result, map->Replace(&args[1], &args[2]));
}

DS_BUILTIN(F_MapDelete) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) map->Delete(&args[1]);
}

DS_BUILTIN(F_MapExists) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) ScriptValue_SetReal(result, map->Exists(&args[1]));
}

DS_BUILTIN(F_MapFindValue) {
    DsMutexScope lock;
    CDS_Map* map = ArgMap(args);
    if (!map) return;
    if (DsMapEntry* e = map->Find(&args[1])) {
        // The result is released only once the key is found; a missing key leaves it untouched.
        // The entry may carry a nested mark from AddNested, hence the unmarked copy instead of
        // ScriptValue_Assign.
        ScriptValue_Free(result);
        DsValue_CopyUnmarked(result, &e->value);
    }
}

// A null entry, as when there is no neighbour in that direction, leaves the result untouched. The
// key is copied while the caller still holds the lock, so the entry cannot go away meanwhile.
void SetKeyResult(ScriptValue* result, const DsMapEntry* e) {
    if (e) ScriptValue_Assign(result, &e->key);
}

DS_BUILTIN(F_MapFindPrevious) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) SetKeyResult(result, map->FindPrevious(&args[1]));
}

DS_BUILTIN(F_MapFindNext) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) SetKeyResult(result, map->FindNext(&args[1]));
}

DS_BUILTIN(F_MapFindFirst) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) SetKeyResult(result, map->FindFirst());
}

DS_BUILTIN(F_MapFindLast) {
    DsMutexScope lock;
    if (CDS_Map* map = ArgMap(args)) SetKeyResult(result, map->FindLast());
}

DS_BUILTIN(F_MapWrite) {
    DsMutexScope lock;
    // WriteText hands over a buffer, which Ds_SetTextResult frees once the result holds the text.
    if (CDS_Map* map = ArgMap(args)) Ds_SetTextResult(result, map->WriteText());
}

DS_BUILTIN(F_MapRead) {
    DsMutexScope lock;
    CDS_Map* map = ArgMap(args);
    // The text argument is read only when the map exists. The format flag is fixed at false here,
    // while ds_priority_read lets the script choose it.
    if (map && map->ReadText(Arg_GetText(args, 1), false) == DsReadResult::Corrupt) Ds_ReportCorrupt("ds_map_read");
}

// Runs a map built-in on arguments the helper builds, then releases them.
using Builtin = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);
// Calls the built-in directly with null instances, so it suits only built-ins that ignore them.
// The lock is taken inside the built-in. Its result is dropped, so a refused add is noticed only
// if the built-in reports it.
void CallMap(Builtin builtin, int32_t id, const char* key, ScriptValue* value) {
    ScriptValue args[3], result;
    ScriptValue_InitReal(&args[0], id);
    ScriptValue_InitUndefined(&args[1]);
    ScriptValue_SetString(&args[1], key);
    // A plain assignment, not ScriptValue_CopyNew as in CallQueue, and the argument is released
    // below. The caller must not release its own value afterwards.
    args[2] = *value;
    ScriptValue_InitUndefined(&result);
    builtin(&result, nullptr, nullptr, 3, args);
    ScriptValue_Free(&args[1]);
    ScriptValue_Free(&args[2]);
    ScriptValue_Free(&result);
}

} // namespace

// Being routed through F_MapAddList, it needs a live list and stores the same mark as the script
// call. The list id has to be a plain real, since AddNested turns away other kinds on add.
void DsMap_AddList(int32_t id, const char* key, int32_t listId) {
    ScriptValue v;
    ScriptValue_InitReal(&v, listId);
    CallMap(F_MapAddList, id, key, &v);
}

void DS_RegisterMapFunctions() {
    Builtin_Register("ds_map_create", F_MapCreate, 0, 1);
    Builtin_Register("ds_map_destroy", F_MapDestroy, 1, 1);
    Builtin_Register("ds_map_clear", F_MapClear, 1, 1);
    Builtin_Register("ds_map_copy", F_MapCopy, 2, 1);
    Builtin_Register("ds_map_size", F_MapSize, 1, 1);
    Builtin_Register("ds_map_empty", F_MapEmpty, 1, 1);
    Builtin_Register("ds_map_add", F_MapAdd, 3, 1);
    Builtin_Register("ds_map_set", F_MapSet, 3, 1);
    Builtin_Register("ds_map_set_pre", F_MapSetPre, 3, 1);
    Builtin_Register("ds_map_set_post", F_MapSetPost, 3, 1);
    Builtin_Register("ds_map_add_list", F_MapAddList, 3, 1);
    Builtin_Register("ds_map_add_map", F_MapAddMap, 3, 1);
    Builtin_Register("ds_map_replace", F_MapReplace, 3, 1);
    Builtin_Register("ds_map_replace_list", F_MapReplaceList, 3, 1);
    Builtin_Register("ds_map_replace_map", F_MapReplaceMap, 3, 1);
    Builtin_Register("ds_map_delete", F_MapDelete, 2, 1);
    Builtin_Register("ds_map_exists", F_MapExists, 2, 1);
    Builtin_Register("ds_map_find_value", F_MapFindValue, 2, 1);
    Builtin_Register("ds_map_find_previous", F_MapFindPrevious, 2, 1);
    Builtin_Register("ds_map_find_next", F_MapFindNext, 2, 1);
    Builtin_Register("ds_map_find_first", F_MapFindFirst, 1, 1);
    Builtin_Register("ds_map_find_last", F_MapFindLast, 1, 1);
    Builtin_Register("ds_map_write", F_MapWrite, 1, 1);
    Builtin_Register("ds_map_read", F_MapRead, 2, 1);
    // The secure map built-ins are registered from here, so DS_RegisterFunctions needs no call of
    // its own for them.
    DS_RegisterSecureMapFunctions();
}
