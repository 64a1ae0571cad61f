// Moving through the entries other than one by one: the seek to the nearest
// entry of another board, and the thread search for the message a message
// answers and for the messages that answer it.
#pragma once

#include <functional>

#include "browse/browsing.h"

namespace vope {

// direction -1 backwards, +1 forwards; moves current_entry.
void SeekBoard(Browsing& b, int direction);
// Returns 0 when an entry was found (current_entry stands on it), 1 when none
// was (current_entry is where it was), after the not-found box.
int SearchThread(Browsing& b, int direction, int board, int number);
int FindAnswered(Browsing& b, int board, int number);
int FindAnswer(Browsing& b, int board, int number);
// The backward thread search from the current message: the message it answers.
void SearchAnsweredMessage(Browsing& b);
// The forward thread search with its question after each answer: redraw shows
// the entry now current. Returns true when the user took an answer.
bool FollowAnswers(Browsing& b, const std::function<void()>& redraw);

}  // namespace vope
