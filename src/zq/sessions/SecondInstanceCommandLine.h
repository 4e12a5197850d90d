#pragma once
// A development aid for running several copies of the game on one machine:
// the "-id" option numbers a copy, and under the development runner the
// command line of the next copy goes to the clipboard.

#include <string>
#include <vector>

#include "GameCode.h"

namespace ksl {

struct ZqCommandLine {
    double id = 0;     // the "-id" option's number, 0 without one
    std::string next;  // the line that starts the next copy, "" outside the runner
};

// A line whose second half repeats its first counts once; items with a
// space are quoted; the "-id" item is left out and the next number added.
ZqCommandLine zq_command_line(const std::vector<std::string>& items);
// The number of this copy; the next copy's line goes to the clipboard.
double zq_copy_path(CInstance* self, CInstance* other);

}  // namespace ksl
