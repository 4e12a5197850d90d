#include "platform/ModalBox.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<DialogSink> s_sink{nullptr};

constexpr int kTerminatingSignals[] = {SIGTERM, SIGINT, SIGHUP};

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
    const int result = SDL_ShowMessageBox(&data, pressed);
    for (size_t i = 0; i < std::size(kTerminatingSignals); ++i) sigaction(kTerminatingSignals[i], &saved[i], nullptr);
    return result;
}
