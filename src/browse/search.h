// Moving through the entries other than one by one: the seek to the nearest
// entry of another board, and the thread search for the message a message
// answers and for the messages that answer it.
#pragma once

#include <functional>

#include "browse/browsing.h"

namespace vope {

enum class Toward { kBack, kForward };

// Moves current_entry to the nearest entry in the direction whose board is
// not the current entry's (or to the first or last entry). An entry whose
// kind names no board (a telegram, a status screen) is of the board the seek
// passes through; the current entry itself, of the nearest board before it.
void SeekBoard(Browsing& b, Toward direction);
// The thread search from current_entry: back to the board message of the
// number on the board (the message a message answers), or forward to one that
// answers it. True when one was found (current_entry stands on it); else
// current_entry is where it was, after the not-found box.
bool SearchThread(Browsing& b, Toward direction, int board, int number);
// The backward thread search from the current message: the message it answers.
void SearchAnsweredMessage(Browsing& b);
// The forward thread search with its question after each answer: redraw shows
// the entry now current. Returns true when the user took an answer.
bool FollowAnswers(Browsing& b, const std::function<void()>& redraw);

}  // namespace vope
