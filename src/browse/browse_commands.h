// The commands that the entry list and the reader share, written once: quit,
// the credits and one-liner boxes, the shell, the help, the next keyword file,
// the seek by board, the thread searches, the writing flows and the read marks.
// Each screen's own table holds only the commands in which the two differ.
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
// Tab and Shift-Tab: the next unread entry after (before) the current one,
// round the log once; the box of no unread entry, or of marks that are off,
// when there is none.
std::optional<UnreadFound> FindUnread(Browsing& b, MarksDirection direction);
// The title bar's notice of a way round the log's end.
const char* UnreadWrapNotice(MarksDirection direction);

}  // namespace vope
