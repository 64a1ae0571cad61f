// The commands that the entry list and the reader share, written once: quit,
// the credits and one-liner boxes, the shell, the help, the next keyword file,
// the seek by board, the thread searches and the writing flows. Each screen's
// own table holds only the commands in which the two differ.
#pragma once

#include <functional>
#include <optional>

#include "browse/browsing.h"
#include "console/screen_result.h"

namespace vope {

// Runs the command on the current entry; nullopt when the command is not one
// of the shared ones. redraw draws the screen for the entry now current, after
// each answer the forward thread search shows.
std::optional<ScreenResult> RunBrowseCommand(Browsing& b, int command,
                                             const std::function<void()>& redraw);

}  // namespace vope
