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

std::deque<QueuedDialogAnswer>& QueuedDialogAnswers() {
    static std::deque<QueuedDialogAnswer> queued;
    return queued;
}

int TestDialogSink(const DialogRequest& request) {
    std::lock_guard<std::mutex> hold(s_lock);
    ShownDialogs().push_back({request.kind, request.icon, request.caption, request.text, request.allowIgnore,
                              request.defaultText, request.filter, request.directory});
    const bool answerable = request.kind != DialogKind::Message && request.kind != DialogKind::ErrorDialog;
    std::deque<QueuedDialogAnswer>& queued = QueuedDialogAnswers();
    if (!answerable || queued.empty()) return kDialogNotShown;
    const QueuedDialogAnswer answer = queued.front();
    queued.pop_front();
    if (request.answer != nullptr) {
        request.answer->text = answer.text;
        request.answer->password = answer.password;
    }
    return answer.button;
}

int main(int argc, char** argv) {
    Platform_SetDialogSink(TestDialogSink);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
