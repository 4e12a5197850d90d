/*
 * Asks for the machine's identity twice and checks its form and that it stays the same.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/MachineId.h"

namespace {

TEST(MachineId, ItIsTheSystemsIdentityOrNotSupported) {
    std::string id = Platform_GetMachineGuid();
    EXPECT_FALSE(id.empty());
    // The first space of NOT SUPPORTED is at index 3; any other id must hold no space or newline.
    EXPECT_EQ(id.find_first_of(" \n"), id == "NOT SUPPORTED" ? 3u : std::string::npos);
    EXPECT_EQ(Platform_GetMachineGuid(), id);  // stable
}

}  // namespace
