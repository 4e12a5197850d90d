// The main of every test binary: GoogleTest's, with the dialog sink of
// DialogCapture.h installed first.

#include <gtest/gtest.h>

#include <mutex>

#include "support/DialogCapture.h"

namespace {
std::mutex s_lock;
}  // namespace

std::vector<ShownDialog>& ShownDialogs() {
    static std::vector<ShownDialog> shown;
    return shown;
}

int TestDialogSink(const DialogRequest& request) {
    std::lock_guard<std::mutex> hold(s_lock);
    ShownDialogs().push_back({request.kind, request.icon, request.caption, request.text, request.allowIgnore});
    return kDialogNotShown;
}

int main(int argc, char** argv) {
    Platform_SetDialogSink(TestDialogSink);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
