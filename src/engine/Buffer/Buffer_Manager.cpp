// The buffer id table.
#include "Buffer/Buffer_Manager.h"

#include <vector>

#include "Buffer/Buffer_Async.h"
#include "Buffer/IBuffer.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"

BufferVertexServices g_BufferVertexServices;

namespace {

// Never destroyed, like the other id tables: the buffers a game still holds
// when the process ends (a headless run ends inside its first room) stay
// reachable rather than turning into leaks at exit.
std::vector<IBuffer*>& s_buffers = *new std::vector<IBuffer*>;

int32_t Store(IBuffer* buffer) {
    for (size_t i = 0; i < s_buffers.size(); ++i) {
        if (!s_buffers[i]) {
            s_buffers[i] = buffer;
            return int32_t(i);
        }
    }
    // The table doubles, 32 slots the first time.
    size_t old = s_buffers.size();
    s_buffers.resize(old ? old * 2 : 32, nullptr);
    s_buffers[old] = buffer;
    return int32_t(old);
}

void Report(const char* text) { Error_ReportRuntime(text, false); }

}  // namespace

IBuffer* Buffer_Get(int32_t id) {
    return id >= 0 && size_t(id) < s_buffers.size() ? s_buffers[size_t(id)] : nullptr;
}

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
    if (type < 0 || type > 4) {
        Error_Runtime("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
        return -1;
    }
    IBuffer* b = type == buffer_fast ? static_cast<IBuffer*>(new Buffer_Fast(size, type, alignment))
                                     : static_cast<IBuffer*>(new Buffer_Standard(size, type, alignment));
    return Store(b);
}

int32_t Buffer_CreateOverMemory(void* memory, int32_t size, bool owns) {
    return Store(new Buffer_Standard(memory, size, buffer_fixed, 1, owns));
}

void Buffer_Delete(int32_t id) {
    if (IBuffer* b = Buffer_Get(id)) {
        s_buffers[size_t(id)] = nullptr;
        delete b;
    }
}

int32_t Buffer_Write(int32_t id, int32_t type, ScriptValue* value) {
    IBuffer* b = Buffer_Get(id);
    if (!b) {
        Report("Illegal Buffer Index");
        return -1;
    }
    return b->Write(type, value);
}

void Buffer_DeleteAll() {
    for (size_t i = 0; i < s_buffers.size(); ++i) Buffer_Delete(int32_t(i));
    g_BufferAsyncGroup = BufferAsyncGroup();
}
