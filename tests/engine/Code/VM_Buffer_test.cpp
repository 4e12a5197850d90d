#include <gtest/gtest.h>

#include "Code/VMBuffer.h"
#include "Code/VM_Exec.h"
#include "support/BytecodeAssembler.h"

namespace {

struct Prepared {
    std::vector<uint8_t> bytes;
    std::unique_ptr<VMBuffer> buffer;
    explicit Prepared(const std::string& text) {
        BytecodeAssembler a;
        a.variables = {{"v", 100000}};
        bytes = a.Assemble(text).code;
        bytes.push_back(0);  // never empty storage
        buffer = std::make_unique<VMBuffer>(bytes.data(), int32_t(bytes.size() - 1), false);
        buffer->Prepare();
    }
};

}  // namespace

TEST(VMBuffer, EmptyBodyPreparesSpareEntries) {
    Prepared p("");
    ASSERT_NE(p.buffer->handlers, nullptr);
    EXPECT_EQ(p.buffer->handlers[0], nullptr);
    EXPECT_EQ(p.buffer->indices[0], 0);
}

TEST(VMBuffer, HandlersChosenOnce) {
    Prepared p(R"(
        call.i 99999 0
        call.i 100000 0
        call.i 499998 0
        call.i 499999 0
        call.i 500000 0
        conv.i.v
        conv.i.v 0x100
        pop.v.v local.v
        pop.v.v self.v
        .word 0xC0080000      ; bit 30 with T1 = 8: no operand
        add.d.d
    )");
    const VMHandler expected[] = {VM_DoCallBuiltin, VM_DoCallScript, VM_DoCallScript, VM_DoCall, VM_DoCall,
                                  VM_DoConvIntToVar, VM_DoConv, VM_DoPopLocal, VM_Pop, VM_Push, VM_DoAdd};
    for (size_t i = 0; i < std::size(expected); i++) EXPECT_EQ(p.buffer->handlers[i], expected[i]) << i;
    // Offsets map to instruction numbers; operand words keep 0.
    EXPECT_EQ(p.buffer->indices[0], 0);
    EXPECT_EQ(p.buffer->indices[1], 0);
    EXPECT_EQ(p.buffer->indices[2], 1);
    EXPECT_EQ(p.buffer->indices[10], 5);
    EXPECT_EQ(p.buffer->indices[17], 10);  // after the operand-less word at 64
    EXPECT_EQ(p.buffer->handlers[11], nullptr);
    // Preparing again keeps the tables.
    VMHandler* before = p.buffer->handlers;
    p.buffer->Prepare();
    EXPECT_EQ(p.buffer->handlers, before);
}

TEST(VMBuffer, LoadCheckRefusesMalformedBodies) {
    struct Case {
        const char* text;
        const char* error;  // null: accepted
    };
    const Case cases[] = {
        {"b 0\nb -1\nb 1", nullptr},                 // itself, the previous word, the end of the body
        {"b 2", "branch target"},                    // past the end
        {"b -2", "branch target"},                   // before the start
        {"push.d 1.0\nb -1", "branch target"},       // into an operand
        {"popenv break", nullptr},                   // the break-out form has no target
        {"push.s \"x\"\npush.s \"y\"", "string index"},
        {"call.i 7 0", "callable id"},
        {"call.i 100003 0", "callable id"},
        {"push.v self.#100009", "variable id"},
        {".word 0xC0000000\n.word 0", "operand runs past"},  // a truncated double
        // The debugger writes its breaks over instructions as the game runs;
        // one in the body would stand for itself. Other sub-codes are code.
        {"break 0", "debugger break"},
        {".word 0xFF0F0000", "debugger break"},  // the stepping word
        {"push.i 3\nbreak -1\npopz.i\nbreak 7", nullptr},
        // What runs is the handler of the word's index, in either form.
        {".word 0x17560000", "branch target"},        // bt without the branch bit, far away
        {".word 0xE0060000\n.word 7", "string index"},  // push.s with the branch bit
    };
    VMCheckLimits limits;
    limits.stringCount = 1;
    limits.builtinCount = 5;
    limits.scriptCount = 2;
    limits.userVarCount = 4;
    for (const Case& c : cases) {
        BytecodeAssembler a;
        std::vector<uint8_t> code = a.Assemble(c.text).code;
        std::string error;
        const bool ok = VMBuffer_Check(code.data(), int32_t(code.size()), limits, &error);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        }
    }
}
