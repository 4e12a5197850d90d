#include "Debug/Debug_Commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Code/DebugHandles.h"
#include "Code/DebugInfo.h"
#include "Code/VMBreakpoint.h"
#include "Code/VM_Debugger.h"
#include "Code/VM_Exec.h"
#include "Core/GameData.h"
#include "Core/PendingRoom.h"
#include "Core/RunFlags.h"
#include "Debug/DebugLink.h"
#include "Debug/DebugSetElement.h"
#include "Debug/DebugWrite.h"
#include "Debug/Debug_Watch.h"
#include "Debug/Profiler.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/TexturesM.h"
#include "IO/Window_Main.h"
#include "Networking/vxServer.h"
#include "Object/Instance_Main.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"

namespace {

constexpr uint32_t kMagic = 0xBE11C0DEu;
constexpr size_t kRequestHeader = 16;
constexpr uint32_t kMissing = 0xFFFFFFFFu;
// Commands and reads of the protocol.
enum : uint32_t {
    CMD_STATUS = 1, CMD_STRUCTURE = 2, CMD_PAUSE = 3, CMD_RESUME = 4, CMD_STEP = 6, CMD_INSTANCES = 7,
    CMD_OBJECTS = 8, CMD_BREAKPOINTS = 9, CMD_WATCHES = 10, CMD_VM_STATE = 11, CMD_ARRAYS = 12,
    CMD_STRUCTURES = 13, CMD_RESTART = 14, CMD_SELECTED = 15, CMD_BUFFERS = 16, CMD_SET_ELEMENT = 17,
    CMD_TEXTURES = 18, CMD_MANY = 19, CMD_QUIT = 20,
};
// A block of a buffer read: 1024 bytes.
constexpr int32_t kBufferBlock = 1024;
// Rows of an array read.
constexpr int32_t kArrayRows = 10;

void BeginReply(IBuffer* reply, uint32_t command) {
    DebugWrite_U32(reply, kMagic);
    DebugWrite_U32(reply, 0);
    DebugWrite_U32(reply, command);
}

// Patches the size word and sends the reply.
void SendReply(vxSocket* connection, IBuffer* reply) {
    const int32_t size = reply->GetPosition();
    reply->Seek(0, 4);
    DebugWrite_U32(reply, uint32_t(size));
    reply->Seek(0, size);
    DebugConnection_Send(connection, reply->GetData(), size);
}

// Memory in use as the memory manager counts it.
uint32_t MemoryInUse() { return uint32_t(std::min<int64_t>(MemoryManager::TotalLarge(), 0xFFFFFFFF)); }

void ReadStatus(DebugRequest& in, IBuffer* reply) {
    const uint32_t echo = in.U32();
    const int32_t switches = in.S32();
    if (!in.ok) return;
    DebugWrite_U32(reply, g_Debugger.paused ? 1 : 0);
    DebugWrite_U32(reply, echo);
    DebugWrite_S32(reply, Debug_TakeAverageFrameRate());
    if (LayerMode) DebugWrite_S32(reply, Fps);
    DebugWrite_U32(reply, MemoryInUse());
    DebugWrite_U64(reply, 0);
    if (LayerMode) Debug_WriteFrameEvents(reply);
    Debug_WriteOutput(reply);
    Profiler_WriteDebugData(reply);
    Profiler_SetDebugMode((switches & 1) != 0);
    Debug_SetFrameTimingWait((switches & 2) == 0);
}

void ReadInstances(DebugRequest& in, IBuffer* reply) {
    const uint32_t count = in.U32();
    if (!in.ok || count > in.left / 4) return;
    DebugWrite_U32(reply, count);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t id = in.S32();
        CInstance* inst = id >= 0 ? Instance_FindById(id) : nullptr;
        DebugWrite_U32(reply, uint32_t(id));
        DebugWrite_U32(reply, inst ? 1 : 0);
        if (inst) Debug_WriteInstanceState(reply, inst);
    }
}

void ReadObjects(DebugRequest& in, IBuffer* reply) {
    const uint32_t count = in.U32();
    if (!in.ok || count > in.left / 8) return;
    DebugWrite_U32(reply, count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t handle = in.U64();
        VXObjectBase* object = DebugHandle_ResolveObject(handle);
        DebugWrite_U64(reply, handle);
        DebugWrite_U32(reply, object ? 1 : 0);
        if (object) Debug_WriteObjectVariables(reply, object, true);
    }
}

void ReadWatches(DebugRequest& in, IBuffer* reply) {
    const uint32_t count = in.U32();
    if (!in.ok) return;
    std::vector<std::pair<uint32_t, ScriptValue>> values;
    for (uint32_t i = 0; i < count && in.ok; ++i) {
        const uint32_t id = in.U32();
        ScriptValue value;
        if (!Debug_EvaluateWatch(in, &value)) break;
        values.emplace_back(id, value);
    }
    DebugWrite_U32(reply, uint32_t(values.size()));
    for (auto& [id, value] : values) {
        DebugWrite_U32(reply, id);
        Debug_WriteValue(&value, reply);
        Debug_ReleaseWatchValue(&value);
    }
}

void ReadVMState(DebugRequest& in, IBuffer* reply) {
    const int32_t flags = in.S32();
    if (!in.ok) return;
    DebugWrite_U32(reply, g_Debugger.paused ? 1 : 0);
    if (g_Debugger.paused) {
        DebugWrite_U32(reply, MemoryInUse());
        DebugWrite_U64(reply, 0);
        Debug_WriteCurrentState(reply, uint32_t(flags));
    } else {
        Debug_WriteVMState(reply, uint32_t(flags));
    }
}

void ReadArrays(DebugRequest& in, IBuffer* reply) {
    const uint32_t count = in.U32();
    if (!in.ok || count > in.left / 12) return;
    DebugWrite_U32(reply, count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t handle = in.U64();
        int32_t first = in.S32();
        const ScriptArray* array = DebugHandle_ResolveArray(handle);
        const int32_t rows = array && array->rows ? array->rowCount : 0;
        int32_t sent;
        if (first < 0) {
            first = 0;
            sent = rows <= kArrayRows ? rows : 0;
        } else {
            sent = std::clamp(rows - first, 0, kArrayRows);
        }
        DebugWrite_U64(reply, handle);
        DebugWrite_U32(reply, uint32_t(rows));
        DebugWrite_U32(reply, uint32_t(first));
        DebugWrite_U32(reply, uint32_t(sent));
        for (int32_t r = first; r < first + sent; ++r) {
            const ArrayRow& row = array->rows[r];
            DebugWrite_U32(reply, uint32_t(row.length));
            for (int32_t k = 0; k < row.length; ++k) Debug_WriteValue(&row.values[k], reply);
        }
    }
}

void ReadDataStructures(DebugRequest& in, IBuffer* reply) {
    const uint32_t count = in.U32();
    if (!in.ok || count > in.left / 12) return;
    DebugWrite_U32(reply, count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = in.U32(), id = in.U32();
        int32_t start = in.S32();
        DebugWrite_U32(reply, kind);
        DebugWrite_U32(reply, id);
        DebugWrite_U32(reply, uint32_t(std::max(start, 0)));
        Debug_WriteRange(reply, int32_t(kind), int32_t(id), start);
    }
}

void ReadBuffers(DebugRequest& in, IBuffer* reply) {
    const int32_t count = in.S32();
    if (!in.ok || count < 0 || uint32_t(count) > in.left / 8) return;
    DebugWrite_U32(reply, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = in.S32();
        const uint32_t block = in.U32();
        DebugWrite_U32(reply, uint32_t(id));
        IBuffer* buffer = Buffer_Get(id);
        if (buffer == nullptr) {
            DebugWrite_U32(reply, kMissing);
            continue;
        }
        const int32_t size = buffer->GetSize();
        int64_t offset = int64_t(block) * kBufferBlock;
        if (offset >= size) offset = size > 0 ? int64_t(size - 1) / kBufferBlock * kBufferBlock : 0;
        const int32_t length = int32_t(std::clamp<int64_t>(size - offset, 0, kBufferBlock));
        DebugWrite_U32(reply, uint32_t(size));
        DebugWrite_U32(reply, uint32_t(buffer->GetType()));
        DebugWrite_U32(reply, uint32_t(buffer->GetAlignment()));
        DebugWrite_U32(reply, uint32_t(buffer->GetPosition()));
        DebugWrite_U32(reply, uint32_t(offset));
        DebugWrite_U32(reply, uint32_t(length));
        if (length > 0) reply->WriteBytes(buffer->GetData() + offset, 1, length);
    }
}

void SetDataStructureElement(DebugRequest& in, IBuffer* reply) {
    const uint32_t kind = in.U32(), id = in.U32(), index = in.U32(), y = in.U32(), type = in.U32();
    ScriptValue value;
    ScriptValue_InitUndefined(&value);
    if (type == 1) {
        std::string text;
        if (!in.String(&text)) return;
        ScriptValue_SetString(&value, text.c_str());
    } else {
        ScriptValue_InitReal(&value, in.F64());
    }
    if (!in.ok) return;
    bool done = false;
    const int32_t i = int32_t(index), d = int32_t(id);
    switch (kind) {
    case DEBUG_RANGE_LIST: done = Debug_SetListElement(d, i, &value); break;
    case DEBUG_RANGE_MAP: done = Debug_SetMapElement(d, i, &value); break;
    case DEBUG_RANGE_STACK: done = Debug_SetStackElement(d, i, &value); break;
    case DEBUG_RANGE_QUEUE: done = Debug_SetQueueElement(d, i, &value); break;
    case DEBUG_RANGE_PRIORITY: done = Debug_SetPriorityElement(d, i, &value); break;
    case DEBUG_RANGE_GRID: done = Debug_SetGridElement(d, i, int32_t(y), &value); break;
    default: break;
    }
    ScriptValue_Free(&value);
    DebugWrite_U32(reply, done ? 1 : 0);
}

// Textures and surfaces read back whole: {texture id, surface id (-1 for a
// texture), width, height, byte count, the pixels}, or -1 alone when there
// is no such texture or surface or no device to read it from.
void ReadTextures(DebugRequest& in, IBuffer* reply) {
    const int32_t count = in.S32();
    if (!in.ok || count < 0 || uint32_t(count) > in.left / 8) return;
    DebugWrite_U32(reply, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = in.S32();
        const bool isTexture = in.U32() != 0;
        int32_t texture = id, surface = -1;
        if (!isTexture) {
            const CSurface* s = Surface_Find(id);
            texture = s ? s->texture : -1;
            surface = id;
        }
        DeviceTexture* device = texture >= 0 ? Texture_GetDevice(texture) : nullptr;
        uint32_t* pixels = nullptr;
        if (device && device->width > 0 && device->height > 0) {
            pixels = isTexture ? Texture_ReadPixelsForward(device, 0, 0, device->width, device->height)
                               : Texture_ReadPixels(device, 0, 0, device->width, device->height);
        }
        if (!pixels) {
            DebugWrite_S32(reply, -1);
            continue;
        }
        const uint32_t bytes = uint32_t(device->width) * uint32_t(device->height) * 4;
        DebugWrite_S32(reply, texture);
        DebugWrite_S32(reply, surface);
        DebugWrite_U32(reply, uint32_t(device->width));
        DebugWrite_U32(reply, uint32_t(device->height));
        DebugWrite_U32(reply, bytes);
        reply->WriteBytes(reinterpret_cast<const uint8_t*>(pixels), 1, int32_t(bytes));
        MemFree(pixels);
    }
}

// One read; false for an id outside the table.
bool ReadCommand(uint32_t read, DebugRequest& in, IBuffer* reply) {
    switch (read) {
    case CMD_STATUS: ReadStatus(in, reply); return true;
    case CMD_INSTANCES: ReadInstances(in, reply); return true;
    case CMD_OBJECTS: ReadObjects(in, reply); return true;
    case CMD_WATCHES: ReadWatches(in, reply); return true;
    case CMD_VM_STATE: ReadVMState(in, reply); return true;
    case CMD_ARRAYS: ReadArrays(in, reply); return true;
    case CMD_STRUCTURES: ReadDataStructures(in, reply); return true;
    case CMD_SELECTED: DebugWrite_U32(reply, uint32_t(Debug_SelectedInstance())); return true;
    case CMD_BUFFERS: ReadBuffers(in, reply); return true;
    case CMD_SET_ELEMENT: SetDataStructureElement(in, reply); return true;
    case CMD_TEXTURES: ReadTextures(in, reply); return true;
    default:
        g_DebugConsole.Output("Debug_ReadCommand: unknown command %d\n", int(read));
        return false;
    }
}

void SendReadReply(vxSocket* connection, IBuffer* reply, uint32_t command, DebugRequest& in) {
    BeginReply(reply, command);
    if (command == CMD_MANY) {
        const int32_t count = in.S32();
        const int32_t countAt = reply->GetPosition();
        DebugWrite_U32(reply, 0);
        uint32_t done = 0;
        for (int32_t i = 0; in.ok && i < count; ++i) {
            const uint32_t read = in.U32();
            if (!in.ok) break;
            DebugWrite_U32(reply, read);
            ReadCommand(read, in, reply);
            ++done;
        }
        const int32_t end = reply->GetPosition();
        reply->Seek(0, countAt);
        DebugWrite_U32(reply, done);
        reply->Seek(0, end);
    } else {
        ReadCommand(command, in, reply);
    }
    SendReply(connection, reply);
}

void SetBreakpoints(DebugRequest& in) {
    const uint32_t count = in.U32();
    for (uint32_t i = 0; in.ok && i < count; ++i) {
        const uint64_t handle = in.U64();
        const uint32_t set = in.U32();
        std::vector<uint8_t> condition;
        if (LayerMode) {
            const uint32_t size = in.U32();
            if (!in.ok || size > in.left) return;
            condition.resize(size);
            in.Take(condition.data(), size);
        }
        if (!in.ok) return;
        if (set)
            VMBreakpoint_SetAt(handle, int32_t(condition.size()), condition.empty() ? nullptr : condition.data());
        else
            VMBreakpoint_ClearAt(handle);
    }
}

}  // namespace

bool DebugRequest::Take(void* out, size_t n) {
    if (!ok || n > left) {
        ok = false;
        left = 0;
        return false;
    }
    if (n) std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
}

uint32_t DebugRequest::U32() {
    uint32_t v = 0;
    Take(&v, 4);
    return v;
}

uint64_t DebugRequest::U64() {
    uint64_t v = 0;
    Take(&v, 8);
    return v;
}

double DebugRequest::F64() {
    double v = 0;
    Take(&v, 8);
    return v;
}

bool DebugRequest::String(std::string* out) {
    const uint32_t n = U32();
    if (!ok || n > left) {
        ok = false;
        return false;
    }
    out->assign(reinterpret_cast<const char*>(p), n);
    // The count includes the zero; the text ends at the first one.
    out->resize(std::strlen(out->c_str()));
    p += n;
    left -= n;
    return true;
}

void Debug_BeginStep(int32_t mode) {
    if (VMExec* vm = g_VMCurrent; vm && g_Debugger.paused && vm->codeObject) {
        const VMLineEntry* entry = DebugInfo_FindLineEntry(vm->lineTable, vm->lineWords, vm->current);
        g_Debugger.stepLine = vm->source ? DebugInfo_GetLineNumber(entry, vm->source, nullptr) : -1;
        g_Debugger.stepCode = vm->codeObject;
        g_Debugger.stepDepth = vm->callDepth;
    } else {
        g_Debugger.stepLine = -1;
        g_Debugger.stepCode = nullptr;
        g_Debugger.stepDepth = 0;
    }
    g_Debugger.paused = false;
    g_Debugger.stepMode = mode;
}

void ProcessDebugPacket(vxSocket* connection, IBuffer* reply, const uint8_t* data, int n) {
    if (data == nullptr || n < int(kRequestHeader)) return;
    DebugRequest in(data + kRequestHeader, size_t(n) - kRequestHeader);
    uint32_t command = 0;
    std::memcpy(&command, data + 12, 4);
    switch (command) {
    case CMD_STATUS: case CMD_INSTANCES: case CMD_OBJECTS: case CMD_WATCHES: case CMD_VM_STATE:
    case CMD_ARRAYS: case CMD_STRUCTURES: case CMD_BUFFERS: case CMD_SET_ELEMENT: case CMD_TEXTURES:
    case CMD_MANY:
        SendReadReply(connection, reply, command, in);
        return;
    case CMD_STRUCTURE: Debug_SendGameStructure(connection, reply); return;
    case CMD_PAUSE:
        Profiler_SetSuspended(true);
        g_Debugger.stepCode = nullptr;
        g_Debugger.paused = true;
        g_Debugger.stepLine = -1;
        return;
    case CMD_RESUME:
        Profiler_SetSuspended(false);
        g_Debugger.paused = false;
        g_Debugger.stepCode = nullptr;
        g_Debugger.stepLine = -1;
        Window_BringToFront();
        return;
    case CMD_STEP: {
        const int32_t mode = in.S32();
        if (in.ok) Debug_BeginStep(mode);
        return;
    }
    case CMD_BREAKPOINTS: SetBreakpoints(in); return;
    case CMD_RESTART:
        PendingRoomCode = ROOM_CODE_RESTART;
        Debug_AddFrameEvent(2, "Game restarted");
        return;
    case CMD_SELECTED:
        BeginReply(reply, CMD_SELECTED);
        DebugWrite_U32(reply, uint32_t(Debug_SelectedInstance()));
        SendReply(connection, reply);
        return;
    case CMD_QUIT: Debug_RequestQuit(); return;
    default:
        g_DebugConsole.Output("ProcessDebugPacket called with unknown command %d\n", int(command));
        return;
    }
}
