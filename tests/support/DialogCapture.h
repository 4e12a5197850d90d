#pragma once
// Every test binary starts through tests/support/TestMain.cpp, which
// installs a dialog sink before any test runs: no message box or error
// dialog can wait on a person. The sink records what would have been shown
// and answers as a box without a display does (the text also goes to the
// standard error stream). Tests read and clear the record here.

#include <string>
#include <vector>

#include "platform/MessageBox.h"

struct ShownDialog {
    DialogKind kind;
    MessageBoxKind icon;
    std::string caption;
    std::string text;
    bool allowIgnore;
};

// What the sink received since the last clear, oldest first.
std::vector<ShownDialog>& ShownDialogs();
// The sink the test main installs.
int TestDialogSink(const DialogRequest& request);
