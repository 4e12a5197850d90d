// Stand-in until the script-object runtime's core lands: the interpreter's
// object mode (mode bits, scopes -9 to -13, callv, object with-loops,
// deletes) reports a run-time error naming the instruction. That runtime
// replaces this file with the real operations.
#include "Code/VM_Internal.h"

uint8_t* VM_ObjectMode(uint32_t w, uint8_t* sp, VMExec* vm) {
    Error_RuntimeVM(vm, "%s: object mode is not available (instruction 0x%08x at %d)", VM_OpcodeName(VM_TopByte(w)),
                    w, vm->current);
    vm->pc = vm->codeLength;
    return sp;
}
