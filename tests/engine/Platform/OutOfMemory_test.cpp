/*
 * Runs the out-of-memory handler in child processes and checks both the exit status and the text
 * it leaves behind. Two tests call the handler directly, with headless mode on and off, and the
 * third reaches it through a failed `new`. Each child sets its own flag and environment, so none
 * of those changes reach the other tests.
 */
#include "Platform/OutOfMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "Core/RunFlags.h"

#if defined(__SANITIZE_ADDRESS__)
#define TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ASAN 1
#endif
#endif

namespace {

// Death tests match standard error only; the printed line joins it.
void StdoutToStderr() {
    // Flushed before the switch, so text already buffered goes to the old standard output and not
    // into the matched stream.
    std::fflush(stdout);
    dup2(2, 1);
}

}  // namespace

TEST(OutOfMemoryDeathTest, HeadlessPrintsTheSizeAndExitsWithMinusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exit status keeps only its low eight bits, so -1 arrives as 255.
    EXPECT_EXIT(
        {
            g_HeadlessMode = true;
            StdoutToStderr();
            Memory_OnOutOfMemory(1234);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 1234 bytes\n");
}

TEST(OutOfMemoryDeathTest, WithoutADisplayTheBoxGoesToStandardError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_HeadlessMode = false;
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            StdoutToStderr();
            Memory_OnOutOfMemory(77);
        },
        testing::ExitedWithCode(255), "Fatal Memory Error: Out of Memory!\nOut of Memory allocating 77 bytes\n");
}

#ifndef TEST_ASAN  // the sanitizer's own allocator reports failed `new` itself
TEST(OutOfMemoryDeathTest, FailedNewEndsInTheHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_HeadlessMode = true;
            StdoutToStderr();
            volatile size_t huge = size_t{1} << 60;
            char* p = new char[huge];
            p[0] = 0;
        },
        testing::ExitedWithCode(255), "Out of Memory allocating");
}
#endif
