// Runs the game for the command line: headless or in a window, with script, trace and dump.
#pragma once

#include "app/options.h"

namespace app {

// Returns the process exit code: 0 success, 1 a reported error, 2 no display.
int runGame(const Options& options);

}  // namespace app
