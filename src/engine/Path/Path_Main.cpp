#include "Path/Path_Main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"
#include "Object/ChunkReader.h"
#include "Path/Path_Class.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_Form.h"

namespace {

// Parallel arrays by slot; an empty slot has neither path nor name.
CPathClass** g_Paths = nullptr;
char** g_Names = nullptr;
int g_Count = 0;

constexpr uint32_t kRecordHeader = 20;
constexpr uint32_t kPointSize = 12;

void Resize(int count) {
    g_Paths = (CPathClass**)MemRealloc(g_Paths, sizeof(CPathClass*) * (size_t)(count > 0 ? count : 1));
    g_Names = (char**)MemRealloc(g_Names, sizeof(char*) * (size_t)(count > 0 ? count : 1));
    for (int i = g_Count; i < count; i++) {
        g_Paths[i] = nullptr;
        g_Names[i] = nullptr;
    }
    g_Count = count;
}

// Appends a slot holding a new empty path named "__newpath<index>".
int AppendSlot() {
    const int index = g_Count;
    Resize(g_Count + 1);
    g_Paths[index] = new CPathClass;
    char name[64];
    std::snprintf(name, sizeof name, "__newpath%d", index);
    g_Names[index] = String_Duplicate(name);
    return index;
}

// One record: name, kind, closed, precision, point count, points.
bool LoadRecord(ChunkReader& r, int slot, uint32_t at) {
    if (!r.Require(at, kRecordHeader, "path record")) return false;
    const int32_t count = r.S32(at + 16);
    if (count < 0) return r.Fail("path record at offset %u has a negative point count %d", at, count);
    if (!r.InChunk(at + kRecordHeader, (size_t)count * kPointSize))
        return r.Fail("path record at offset %u has %d points that run past the chunk", at, count);
    std::string name;
    if (!r.Text(r.U32(at), &name, "path name")) return false;
    auto* path = new CPathClass;
    path->LoadFromChunk(r.U32(at + 4), r.U32(at + 8) != 0, r.S32(at + 12), count, r.base() + at + kRecordHeader);
    g_Paths[slot] = path;
    MemFree(g_Names[slot]);
    g_Names[slot] = String_Duplicate(name.c_str());
    return true;
}

}  // namespace

void Path_Free() {
    for (int i = 0; i < g_Count; i++) {
        delete g_Paths[i];
        MemFree(g_Names[i]);
    }
    MemFree(g_Paths);
    MemFree(g_Names);
    g_Paths = nullptr;
    g_Names = nullptr;
    g_Count = 0;
}

// The list starts empty; emptying it here also frees what an earlier pass
// of the restart loop may have left.
void Path_ResetList() { Path_Free(); }

bool Path_LoadChunk(const GameDataChunk& chunk) {
    Path_Free();
    std::string error;
    ChunkReader r(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, "PATH", &error);
    const int n = r.ok() ? r.List(chunk.offset, "path list") : -1;
    if (n < 0) return ChunkReader::Report(chunk, error);
    Resize(n);
    for (int i = 0; i < n; i++) {
        const uint32_t at = r.U32(chunk.offset + 4 + 4 * (size_t)i);
        if (at != 0 && !LoadRecord(r, i, at)) {
            Path_Free();
            return ChunkReader::Report(chunk, error);
        }
    }
    return true;
}

int Path_Count() { return g_Count; }
bool Path_Exists(int index) { return index >= 0 && index < g_Count && g_Paths[index]; }
CPathClass* Path_Get(int index) { return index >= 0 && index < g_Count ? g_Paths[index] : nullptr; }

const char* Path_GetName(int index) { return Path_Exists(index) ? g_Names[index] : "<undefined>"; }

int Path_Find(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < g_Count; i++)
        if (g_Paths[i] && g_Names[i] && std::strcmp(g_Names[i], name) == 0) return i;
    return -1;
}

int Path_Add() { return AppendSlot(); }

int Path_Duplicate(int index) {
    if (!Path_Exists(index)) return -1;
    const int copy = AppendSlot();
    g_Paths[copy]->Assign(g_Paths[index]);
    return copy;
}

bool Path_Assign(int target, int source) {
    if (!Path_Exists(source) || target < 0 || target >= g_Count) return false;
    if (target == source) {
        Error_ReportRuntime("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    if (!g_Paths[target]) g_Paths[target] = new CPathClass;
    g_Paths[target]->Assign(g_Paths[source]);
    return true;
}

bool Path_Delete(int index) {
    if (!Path_Exists(index)) return false;
    delete g_Paths[index];
    MemFree(g_Names[index]);
    g_Paths[index] = nullptr;
    g_Names[index] = nullptr;
    return true;
}

void Path_RegisterChunkReader() { GameData_RegisterChunk("PATH", Path_LoadChunk, Path_Free); }
