#pragma once
// The buffer id table shared by scripts and engine code, the buffer
// built-ins, and asynchronous saving and loading of buffer files in groups.

#include <cstdint>

#include "Code/ScriptValue.h"

class IBuffer;

// The buffer, null when the id is outside the table or its slot is empty.
IBuffer* Buffer_Get(int32_t id);
// A Buffer_Fast for type 3, a Buffer_Standard for 0, 1, 2 and 4, in the
// first empty slot; another type is a fatal error and gives -1.
int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment);
// A fixed buffer with alignment 1 over the caller's memory.
int32_t Buffer_CreateOverMemory(void* memory, int32_t size, bool owns);
void Buffer_Delete(int32_t id);
int32_t Buffer_Write(int32_t id, int32_t type, ScriptValue* value);
// Deletes every buffer (tests and shutdown).
void Buffer_DeleteAll();

// What the vertex-buffer conversions need of the renderer; set by it.
struct BufferVertexSource {
    const uint8_t* data;
    int32_t vertexCount;
    bool frozen;
    int32_t vertexSize;   // 0 when the vertex format cannot be found
};
struct BufferVertexServices {
    bool (*get)(int32_t vertexBuffer, BufferVertexSource* out) = nullptr;
};
extern BufferVertexServices g_BufferVertexServices;

void Buffer_RegisterFunctions();
