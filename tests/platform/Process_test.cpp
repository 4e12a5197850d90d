// Programs the engine starts.
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

namespace {

// The signals a process ignores, from its status in /proc.
unsigned long long IgnoredSignals(const std::string& status) {
    const size_t at = status.find("SigIgn:");
    if (at == std::string::npos) return ~0ull;
    return std::strtoull(status.c_str() + at + 7, nullptr, 16);
}

// The engine ignores SIGPIPE, and an ignored signal would stay ignored
// across exec: a program it starts must get the default back, or a pipeline
// it runs would go on writing into a closed pipe.
TEST(Process, AStartedProgramGetsTheDefaultBrokenPipeBack) {
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved);
    std::string status;
    int code = -1;
    const bool ran = Process_Capture({"cat", "/proc/self/status"}, &status, &code);
    sigaction(SIGPIPE, &saved, nullptr);
    ASSERT_TRUE(ran);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(IgnoredSignals(status) & (1ull << (SIGPIPE - 1)), 0u) << status;
}

}  // namespace
