#include <gtest/gtest.h>

#include <string>

#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/VM_Disassemble.h"
#include "Code/VM_Exec.h"
#include "Variable/BuiltinVar.h"
#include "support/BytecodeAssembler.h"

namespace {

std::string Disassemble(const std::vector<uint8_t>& code) {
    TErrStreamConsole console;
    VM_Disassemble("ksl_Script_test", code.data(), int32_t(code.size()), &console);
    return console.text ? console.text : "";
}

TEST(VM_Disassemble, ColumnsOfEveryOperandKind) {
    BuiltinVar_Clear();
    BuiltinVar_Init();   // variable 0 is x
    BytecodeAssembler a;
    BytecodeAssembler::Result r = a.Assemble(R"(
        push.d 2.5
        push.b true
        push.b 2
        call.i 100003 1      ; a script: its id
        add.i.d
        pop.v.v self.#0
        push.v stack.#0      ; the selector comes from the stack
        push.f 1.5
        b -4                 ; at 0x40: back to 0x30
        push.l 5000000000
        exit.d
        .word 0xFFFF0000     ; the breakpoint word
        .word 0x02000000     ; no such instruction
    )");
    const char* golden =
        "00000000 : 000000c00000000000000440 push.d    2.500000\n"
        "0000000c : 000004c001000000         push.b    true\n"
        "00000014 : 000004c002000000         push.b    false\n"
        "0000001c : 010002d9a3860100         call.i    100003\n"
        "00000024 : 0000020c                 add.i.d   \n"
        "00000028 : ffff5545000000a0         pop.v.v   $x$\n"
        "00000030 : 000005c000000080         push.v    $unknown$\n"
        "00000038 : 000001c00000c03f         push.f    1.500000\n"
        "00000040 : fcff7fb6                 b         0x00000030\n"
        "00000044 : 000003c000f2052a01000000 push.l    5000000000\n"
        "00000050 : 0000009d                 exit.d    \n"
        "00000054 : 0000ffff                 break     0\n"
        "00000058 : 00000002                 unknown.d.d\n";
    EXPECT_EQ(Disassemble(r.code), golden);
    BuiltinVar_Clear();
}

TEST(VM_Disassemble, ACallOfABuiltInPrintsItsName) {
    Builtin_FreeTable();
    Builtin_Register("tst_probe", [](ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}, 0, 0);
    int32_t id = Builtin_FindIndex("tst_probe");
    BytecodeAssembler a;
    a.callables["tst_probe"] = id;
    std::string text = Disassemble(a.Assemble("call.i tst_probe 0").code);
    EXPECT_EQ(text.substr(36), "call.i    tst_probe\n");
    Builtin_FreeTable();
}

TEST(VM_Disassemble, AStringOperandPrintsItsText) {
    const char* const strings[] = {"hello"};
    g_VMStrings = strings;
    g_VMStringCount = 1;
    BytecodeAssembler a;
    std::string text = Disassemble(a.Assemble("push.s \"hello\"").code);
    g_VMStrings = nullptr;
    g_VMStringCount = 0;
    EXPECT_EQ(text.substr(36), "push.s    \"hello\"\n");
}

// The last instruction's operand runs past the end: its bytes as far as
// they go, and no value read from beyond.
TEST(VM_Disassemble, AnOperandCutOffByTheEnd) {
    BytecodeAssembler a;
    std::vector<uint8_t> code = a.Assemble("push.d 1").code;
    code.resize(8);
    EXPECT_EQ(Disassemble(code), "00000000 : 000000c000000000         push.d    \n");
}

}  // namespace
