/*
 * Checks the runner's banner text by looking for substrings in it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runner/Banner.h"

TEST(Banner, NamesTheEngineAndItsVersion) {
    EXPECT_NE(std::strstr(Runner_Banner(), "Kestrune"), nullptr);
    EXPECT_NE(std::strstr(Runner_Banner(), Runner_Version()), nullptr);
}

// The start-up banner names this engine only.
TEST(Banner, NamesNoOtherRunner) {
    std::string banner = Runner_Banner();
    // The search is case-sensitive, and npos means the name occurs nowhere in the banner.
    for (const char* other : {"Vexo", "Games Runner"}) EXPECT_EQ(banner.find(other), std::string::npos) << other;
}
