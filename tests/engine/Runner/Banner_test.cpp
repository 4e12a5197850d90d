#include <gtest/gtest.h>

#include <cstring>

#include "Runner/Banner.h"

TEST(Banner, NamesTheEngineAndItsVersion) {
    EXPECT_NE(std::strstr(Runner_Banner(), "Kestrune"), nullptr);
    EXPECT_NE(std::strstr(Runner_Banner(), Runner_Version()), nullptr);
}
