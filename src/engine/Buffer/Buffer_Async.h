#pragma once
// Asynchronous saving and loading of buffer files, gathered in groups: the
// buffer built-ins fill the pending list, and one request saves or loads
// the whole list away from the frame and ends with a save/load event.

#include <cstdint>
#include <string>
#include <vector>

class IBuffer;

struct BufferAsyncEntry {
    std::string file;
    std::vector<uint8_t> data;   // saves: the bytes as they were when asked
    int32_t bufferId = -1;       // loads: the target, checked again when loading
    IBuffer* buffer = nullptr;
    int32_t size = 0;
    int32_t offset = 0;
};

// The list being gathered, in the group a script opened or in "default".
struct BufferAsyncGroup {
    bool open = false;
    std::string name;
    std::vector<BufferAsyncEntry> saves;   // newest first
    std::vector<BufferAsyncEntry> loads;
};
// Emptied by Buffer_DeleteAll.
extern BufferAsyncGroup g_BufferAsyncGroup;

// Starts the pending list as one request; its id, or -1.
int32_t BufferAsync_StartRequest(const std::string& group);
