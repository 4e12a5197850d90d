#pragma once
// The names the remote debugger sees in place of memory addresses. Every
// array, script object or pointer value that goes out in a debugger
// packet gets an opaque 64-bit handle, and every handle the debugger
// hands back is looked up here: an unknown handle resolves to nothing, so
// a peer can never make the runtime read or write where it chooses.
//
// A handle holds its kind in the top byte and a number below it. A code
// body's handle has its number in bits 32-55 and zero below: adding a byte
// offset names an instruction, and a body keeps its handle until it is
// destroyed. Value
// handles are numbered as they are handed out and stay valid until the
// next state packet starts (DebugHandle_ReleaseValues); the registry keeps
// a reference to each array it names until then. Object handles are
// checked against the all-objects table when they are resolved.

#include <cstdint>

#include "Code/ScriptValue.h"

class VMBuffer;
class VXObjectBase;

enum class DebugHandleKind : uint8_t { None = 0, Code = 1, Array = 2, Object = 3, Pointer = 4 };

inline DebugHandleKind DebugHandle_Kind(uint64_t handle) { return static_cast<DebugHandleKind>(handle >> 56); }

// The handle of an Array, Object, Accessor or Pointer value (0 for a null
// one or any other kind). One value gets one handle until the release.
uint64_t DebugHandle_OfValue(const ScriptValue* value);
// The array or object a handle names, or null when the registry gave no
// such handle (or the object has gone since).
ScriptArray* DebugHandle_ResolveArray(uint64_t handle);
VXObjectBase* DebugHandle_ResolveObject(uint64_t handle);
// Forgets every value handle and drops the references held for them.
void DebugHandle_ReleaseValues();

// The handle of a code body (its offset 0).
uint64_t DebugHandle_OfCode(VMBuffer* buffer);
// A body that is being destroyed: its handle resolves to nothing from now on.
void DebugHandle_ForgetCode(const VMBuffer* buffer);
// The body and byte offset a code handle plus offset names; false unless
// the body is known and the offset is the start of one of its instructions.
bool DebugHandle_ResolveInstruction(uint64_t handle, VMBuffer** buffer, int32_t* offset);
