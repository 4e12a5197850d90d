// The main of every test binary: GoogleTest's, with the dialog sink of
// DialogCapture.h installed first.

#include <gtest/gtest.h>

#include <malloc.h>

#include <mutex>

#include "support/DialogCapture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
#if !defined(__SANITIZE_ADDRESS__)
    // Tests start the engine again and again, each start taking and freeing
    // texture-sized blocks; kept by the allocator rather than handed back to
    // the system, they are not faulted in afresh every time (most of a game
    // test's time on a virtual machine, where page faults are dear).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    Platform_SetDialogSink(TestDialogSink);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Leaks are looked for now, while the threads the GL driver and the
    // window libraries started still stand. At exit those libraries end them
    // just as the leak check stops every thread, which can crash the check
    // itself ("Tracer caught signal 11") on a machine with another driver.
    __lsan_do_leak_check();
#endif
    return result;
}
