#pragma once
// Every test binary starts through tests/support/TestMain.cpp, which
// installs a dialog sink before any test runs: no message box, error
// dialog or script dialog can wait on a person. The sink records what
// would have been shown and answers as without a display (the text also
// goes to the standard error stream), except that question, input, login
// and file dialogs take the next answer a test queued. Tests read and
// clear the record here.

#include <deque>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

struct ShownDialog {
    DialogKind kind;
    MessageBoxKind icon;
    std::string caption;
    std::string text;
    bool allowIgnore;
    std::string defaultText;
    std::string filter;
    std::string directory;
};

// An answer in the person's place: 1 OK or Yes, 0 Cancel or No.
struct QueuedDialogAnswer {
    int button;
    std::string text;       // the input, the login's user name, the chosen path
    std::string password;   // the login's password
};

// What the sink received since the last clear, oldest first.
std::vector<ShownDialog>& ShownDialogs();
// Answers for the next question, input, login or file dialogs, oldest
// first; when it is empty they answer as without a display.
std::deque<QueuedDialogAnswer>& QueuedDialogAnswers();
// The sink the test main installs.
int TestDialogSink(const DialogRequest& request);
