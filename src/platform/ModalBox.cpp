#include "platform/ModalBox.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<DialogSink> s_sink{nullptr};

constexpr int kTerminatingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// SDL shows its box in a child process of its own. A signal that ends the
// game would leave that child, and its box, on screen (adopted by init):
// a child forked while a box is being shown dies with the thread that
// shows it.
std::atomic<bool> s_showing{false};
std::atomic<pid_t> s_game{0};

void BoxChildStarts() {
    if (!s_showing.load()) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != s_game.load()) _exit(1);  // the game ended before the signal was set
}

void WatchBoxChildren() {
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, BoxChildStarts); });
    s_game.store(getpid());
}

}  // namespace

void Platform_SetDialogSink(DialogSink sink) { s_sink.store(sink); }
DialogSink Platform_GetDialogSink() { return s_sink.load(); }

bool ModalBox_DisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

int ModalBox_OfferToSink(const DialogRequest& request) {
    const DialogSink sink = s_sink.load();
    return sink != nullptr ? sink(request) : kDialogNotShown;
}

int ModalBox_Run(const SDL_MessageBoxData& data, int* pressed) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    struct sigaction saved[std::size(kTerminatingSignals)];
    for (size_t i = 0; i < std::size(kTerminatingSignals); ++i)
        sigaction(kTerminatingSignals[i], &defaultAction, &saved[i]);
    WatchBoxChildren();
    s_showing.store(true);
    const int result = SDL_ShowMessageBox(&data, pressed);
    s_showing.store(false);
    for (size_t i = 0; i < std::size(kTerminatingSignals); ++i) sigaction(kTerminatingSignals[i], &saved[i], nullptr);
    return result;
}
