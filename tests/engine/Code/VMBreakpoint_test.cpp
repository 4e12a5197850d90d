#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Code/VMBreakpoint.h"

namespace {

class VMBreakpointTest : public ::testing::Test {
protected:
    void SetUp() override { VMBreakpoint_Reset(); }
    void TearDown() override { VMBreakpoint_Reset(); }
    uint32_t code[6] = {0xC0020000, 7, 0x0C220000, 0x9C020000, 0x9D000000, 0xB6000000};
};

TEST_F(VMBreakpointTest, ArmingThenDisarmingRestoresEveryWord) {
    const std::vector<uint32_t> before(code, code + 6);
    const uint8_t condition[] = {1, 2, 3};
    VMBreakpoint_Set(&code[0], 3, condition);
    VMBreakpoint_Set(&code[0], 0, nullptr);   // the same address: one entry
    VMBreakpoint_Set(&code[3], 0, nullptr);
    EXPECT_EQ(VMBreakpoint_Entry(1)->address, &code[3]);
    EXPECT_EQ(VMBreakpoint_Entry(2)->address, nullptr);
    EXPECT_EQ(VMBreakpoint_Find(&code[0])->conditionLength, 3);
    EXPECT_NE(VMBreakpoint_Find(&code[0])->condition, condition);   // a copy
    EXPECT_EQ(std::memcmp(VMBreakpoint_Find(&code[0])->condition, condition, 3), 0);

    VMBreakpoint_ArmAll();
    EXPECT_EQ(code[0], VM_BREAKPOINT_WORD);
    EXPECT_EQ(code[1], 7u);
    EXPECT_EQ(code[3], VM_BREAKPOINT_WORD);
    VMBreakpoint_DisarmAll();
    EXPECT_EQ(std::vector<uint32_t>(code, code + 6), before);

    VMBreakpoint_Clear(&code[0]);
    EXPECT_EQ(VMBreakpoint_Find(&code[0]), nullptr);
    EXPECT_NE(VMBreakpoint_Find(&code[3]), nullptr);
    VMBreakpoint_ClearAll();
    EXPECT_EQ(VMBreakpoint_Find(&code[3]), nullptr);
}

TEST_F(VMBreakpointTest, AFullTableTakesNoMore) {
    std::vector<uint32_t> words(VM_BREAKPOINT_COUNT + 1, 0x9D000000);
    for (uint32_t& w : words) VMBreakpoint_Set(&w, 0, nullptr);
    EXPECT_NE(VMBreakpoint_Find(&words[VM_BREAKPOINT_COUNT - 1]), nullptr);
    EXPECT_EQ(VMBreakpoint_Find(&words[VM_BREAKPOINT_COUNT]), nullptr);
    VMBreakpoint_Clear(&words[5]);
    VMBreakpoint_Set(&words[VM_BREAKPOINT_COUNT], 0, nullptr);   // takes the freed entry
    EXPECT_EQ(VMBreakpoint_Entry(5)->address, &words[VM_BREAKPOINT_COUNT]);
}

}  // namespace
