#include <gtest/gtest.h>

#include "Code/VM_Instruction.h"
#include "support/BytecodeAssembler.h"

TEST(VMInstruction, FieldsOfAWord) {
    uint32_t w = 0x4525FFF9u;  // pop.v.i, immediate -7, operand
    EXPECT_EQ(VM_TopByte(w), 0x45u);
    EXPECT_EQ(VM_HandlerIndex(w), VM_H_POP);
    EXPECT_EQ(VM_T1(w), VM_TYPE_VAR);
    EXPECT_EQ(VM_T2(w), VM_TYPE_INT);
    EXPECT_EQ(VM_Immediate(w), -7);
    EXPECT_EQ(VM_InstructionSize(w), 8u);
    EXPECT_EQ(VM_Mode(0x0C550100u), 1u);
    // Branch offsets are signed 23-bit word counts from the branch itself.
    EXPECT_EQ(VM_BranchTarget(0xB6000000u, 0x40), 0x40);
    EXPECT_EQ(VM_BranchTarget(0xB67FFFFFu, 0x40), 0x3C);
    EXPECT_EQ(VM_BranchTarget(0xB67FFFFCu, 0x40), 0x30);
    EXPECT_EQ(VM_BranchOffset(0xBA800003u), 3);  // bit 23 is the flag, not the sign
    // The breakpoint word is a break with no operand.
    EXPECT_EQ(VM_HandlerIndex(VM_BREAKPOINT_WORD), VM_H_BREAK);
    EXPECT_EQ(VM_InstructionSize(VM_BREAKPOINT_WORD), 4u);
}

TEST(VMInstruction, SizesAndNames) {
    const uint32_t operand[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t element[16] = {8, 4, 4, 8, 4, 16, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t t = 0; t < 16; t++) {
        EXPECT_EQ(VM_OperandSize(t), operand[t]) << t;
        EXPECT_EQ(VM_StackElementSize(t), element[t]) << t;
        // Bit 30 with a type that has no operand bytes adds nothing.
        EXPECT_EQ(VM_InstructionSize(0xC0000000u | t << 16), 4 + operand[t]);
    }
    EXPECT_STREQ(VM_OpcodeName(0xD9), "call");
    EXPECT_STREQ(VM_OpcodeName(0x99), "call");
    EXPECT_STREQ(VM_OpcodeName(0xC1), "push.l");
    EXPECT_STREQ(VM_OpcodeName(0x42), "unknown");
    EXPECT_STREQ(VM_TypeSuffix(7), ".ds");
    EXPECT_STREQ(VM_TypeSuffix(9), "");
    EXPECT_STREQ(VM_TypeSuffix(15), ".e");
}

TEST(BytecodeAssembler, EncodesTheFormat) {
    BytecodeAssembler a;
    a.variables = {{"x", 0}, {"hp", 100003}};
    a.callables = {{"show", 42}};
    auto r = a.Assemble(R"(
    top:  push.d 1.5          ; 0
          push.i 7            ; 12: push with an int operand
          push.i.e -3         ; 20: the immediate push
          pop.v.d self.x      ; 24
          push.v stack.hp[]   ; 32: selector and index popped
          pop.i.v %+5.hp      ; 40
          set.d.i <=          ; 48
          call.i show 2       ; 52
          call.v 1            ; 60
          bf top              ; 64
          pushenv end obj     ; 68
          popenv break        ; 72
    end:  push.s "hi"         ; 76
          .word 0xFFFF0000    ; 84
    )");
    struct Case { uint32_t at, word; };
    const Case cases[] = {
        {0, 0xC0000000}, {12, 0xC0020000}, {20, 0x840FFFFD}, {24, 0x4505FFFF}, {32, 0xC0050000},
        {40, 0x45520005}, {48, 0x15200200}, {52, 0xD9020002}, {60, 0x99050001}, {64, 0xB87FFFF0},
        {68, 0xBA800002}, {72, 0xBBF00000}, {76, 0xC0060000}, {84, 0xFFFF0000},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Word(c.at), c.word) << c.at;
    EXPECT_EQ(r.code.size(), 88u);
    EXPECT_EQ(r.Word(16), 7u);
    EXPECT_EQ(r.Word(28), 0xA0000000u);  // whole value, selector in the immediate, id 0
    EXPECT_EQ(r.Word(36), 100003u);      // indexed, selector popped
    EXPECT_EQ(r.Word(44), 0xF0000000u | 100003u);
    EXPECT_EQ(r.Word(56), 42u);
    EXPECT_EQ(r.Word(80), 0u);
    EXPECT_EQ(a.strings.at(0), "hi");
    EXPECT_EQ(r.labels.at("end"), 76u);
    EXPECT_EQ(r.starts.size(), 13u);
    ASSERT_EQ(r.variableRefs.size(), 3u);
    EXPECT_EQ(r.variableRefs[1].at, 32u);
    ASSERT_EQ(r.callableRefs.size(), 1u);
    EXPECT_THROW(a.Assemble("frob.d"), std::invalid_argument);
    EXPECT_THROW(a.Assemble("b nowhere"), std::invalid_argument);
    EXPECT_THROW(a.Assemble("push.v self.nope"), std::invalid_argument);
}
