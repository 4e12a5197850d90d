#pragma once
// What the message box and the error dialog share: the display test, the
// dialog sink and the modal run of an SDL box. Platform layer only.

#include <SDL.h>

#include "platform/MessageBox.h"

bool ModalBox_DisplayPresent();
// The installed sink's answer, or kDialogNotShown without a sink.
int ModalBox_OfferToSink(const DialogRequest& request);
// SDL_ShowMessageBox with the terminating signals (SIGTERM, SIGINT, SIGHUP)
// at their default action while it runs: the window system's handlers only
// queue a quit event, which a box never reads, so a box would otherwise
// outlive a request to end the program; and the child process SDL shows
// the box in dies with the program. Returns SDL's result.
int ModalBox_Run(const SDL_MessageBoxData& data, int* pressed);
