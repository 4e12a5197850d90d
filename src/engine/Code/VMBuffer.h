#pragma once
// One body of bytecode and its prepared dispatch tables. A code object
// keeps a buffer over its CODE entry; before the buffer first runs, Prepare
// chooses the handler of every instruction once and maps every word offset
// to the number of the instruction that starts there, so that the fast loop
// never decodes an opcode again.

#include <cstdint>
#include <string>
#include <vector>

struct VMExec;

// (instruction word, stack pointer, operand, run context) -> new stack pointer.
typedef uint8_t* (*VMHandler)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* vm);

class VMBuffer {
public:
    int32_t length = 0;      // bytes, a multiple of 4
    int32_t localCount = 0;  // copied from the code record; the interpreter reads neither
    int32_t argCount = 0;
    uint8_t* code = nullptr;
    VMHandler* handlers = nullptr;  // one per instruction plus a spare; null until prepared
    int32_t* indices = nullptr;     // instruction number by word offset, plus a spare

    // A buffer over code bytes; with `owns` the buffer deletes them.
    VMBuffer(uint8_t* codeBytes, int32_t codeLength, bool owns);
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    void Prepare();

private:
    bool m_owns;
};

// The fixed table by handler index, through which the debugger loop dispatches.
extern const VMHandler VM_HandlerTable[32];

// What the names of a body may refer to: an instruction naming an entry
// beyond a table fails the check. A negative count is not checked.
struct VMCheckLimits {
    int32_t stringCount = -1;     // game-data strings (.s operands)
    int32_t debugStringCount = 0; // the watch expression's strings (.ds)
    int32_t builtinCount = -1;    // built-in functions
    int32_t scriptCount = -1;
    int32_t builtinVarCount = -1; // built-in variables
    int32_t userVarCount = -1;    // variable ids 100000 + slot
    // Typed code (a game without script objects): every way through the
    // body must find on the stack the elements each instruction takes.
    bool stackShapes = false;
};

// Checks a body before it may run: every operand inside it; every branch
// and with-loop target an instruction start or its end; string, variable
// and callable indices inside their tables; each of `entries` (where code
// objects start running) an instruction start, or 0 of an empty body. False
// with the reason in `error` (offset and what is wrong).
bool VMBuffer_Check(const uint8_t* code, int32_t length, const VMCheckLimits& limits, std::string* error,
                    const std::vector<int32_t>& entries = {});

// Where a body first names a callable (a call by id) and a variable (a
// variable or built-in variable reference): byte offsets, -1 for none. The
// function and variable tables of the game data patch those names.
struct VMReferenceUse {
    int32_t firstCall = -1;
    int32_t firstVariable = -1;
};
VMReferenceUse VMBuffer_FindReferences(const uint8_t* code, int32_t length);
