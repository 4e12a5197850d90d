/*
 * Keeps the game's paths in one list of slots, filled from the PATH chunk and changed later by
 * index. A load empties the list, sizes it to the chunk's table and puts a path into each slot
 * whose table entry is not zero; the first bad record empties the list again and fails the load.
 * Instances ask for lengths and positions through two functions that a static object installs at
 * the end.
 */
#include "Path/Path_Main.h"

#include <string>

#include "Code/ErrorReport.h"
#include "Core/AssetSlots.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Object/Instance_Services.h"
#include "Path/Path_Class.h"
#include "Platform/ServiceTable.h"

namespace {

// Constant initialised, so the list is ready before the constructor of a static object in another
// source can use it.
constinit AssetList<CPathClass> g_Paths("__newpath");

constexpr uint32_t kRecordHeader = 20;
constexpr uint32_t kPointSize = 12;

// One record: name, kind, closed, precision, point count, points.
bool LoadRecord(ChunkReader& r, int slot, uint32_t at) {
    if (!r.Require(at, kRecordHeader, "path record")) return false;
    const int32_t count = r.S32(at + 16);
    if (count < 0) return r.Fail("path record at offset %u has a negative point count %d", at, count);
    // Three points need 3 * 12 = 36 bytes behind the 20 of the header. The sign was tested first
    // because a negative count would turn into a huge size in the cast. LoadFromChunk is given no
    // size and relies on this test.
    if (!r.InChunk(at + kRecordHeader, (size_t)count * kPointSize))
        return r.Fail("path record at offset %u has %d points that run past the chunk", at, count);
    // The name is read before the path is allocated, so a bad name leaves nothing to free.
    std::string name;
    if (!r.Text(r.U32(at), &name, "path name")) return false;
    auto* path = new CPathClass;
    path->LoadFromChunk(r.U32(at + 4), r.U32(at + 8) != 0, r.S32(at + 12), count, r.base() + at + kRecordHeader);
    g_Paths.Put(slot, path);
    g_Paths.SetName(slot, name.c_str());
    return true;
}

}  // namespace

void Path_Free() { g_Paths.Clear(); }

// The list starts empty; emptying it here also frees what an earlier pass
// of the restart loop may have left.
void Path_ResetList() { Path_Free(); }

bool Path_LoadChunk(const GameDataChunk& chunk) {
    Path_Free();
    std::string error;
    ChunkReader r(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, "PATH", &error);
    const int n = r.ok() ? r.List(chunk.offset, "path list") : -1;
    if (n < 0) return ChunkReader::Report(chunk, error);
    g_Paths.Resize(n);
    for (int i = 0; i < n; i++) {
        // The offsets start 4 bytes into the chunk, so entry 2 is read at chunk.offset + 12. A
        // zero entry leaves its slot empty, which keeps the indices of the paths after it.
        const uint32_t at = r.U32(chunk.offset + 4 + 4 * (size_t)i);
        if (at != 0 && !LoadRecord(r, i, at)) {
            Path_Free();
            return ChunkReader::Report(chunk, error);
        }
    }
    return true;
}

int Path_Count() { return g_Paths.Count(); }
bool Path_Exists(int index) { return g_Paths.Exists(index); }
CPathClass* Path_Get(int index) { return g_Paths.Get(index); }

// A live path without a name (filled by an assign) gives null.
const char* Path_GetName(int index) { return Path_Exists(index) ? g_Paths.Name(index) : "<undefined>"; }

int Path_Find(const char* name) { return g_Paths.Find(name); }

int Path_Add() { return g_Paths.Append(new CPathClass); }

int Path_Duplicate(int index) {
    if (!Path_Exists(index)) return -1;
    const int copy = Path_Add();
    g_Paths.Get(copy)->Assign(g_Paths.Get(index));
    return copy;
}

bool Path_Assign(int target, int source) {
    if (!Path_Exists(source) || !g_Paths.InRange(target)) return false;
    if (target == source) {
        Error_ReportRuntime("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    if (!Path_Exists(target)) g_Paths.Put(target, new CPathClass);
    g_Paths.Get(target)->Assign(g_Paths.Get(source));
    return true;
}

bool Path_Delete(int index) { return g_Paths.Delete(index); }

void Path_RegisterChunkReader() { GameData_RegisterChunk("PATH", Path_LoadChunk, Path_Free); }

namespace {
// Instances follow paths from the start of the program.
const ServiceInstaller s_pathMainServices([] {
    // A path that is not live has length 0 here; pathPosition below has no such answer and needs a
    // live index.
    g_InstanceServices.pathLength = [](int path) {
        const CPathClass* p = Path_Get(path);
        return p ? p->GetLength() : 0.0f;
    };
    g_InstanceServices.pathPosition = [](int path, float f, float* x, float* y, float* speed) {
        Path_Get(path)->GetPosition(f, x, y, speed);
    };
});
}  // namespace
