// The threads the program starts, kept across inputs: once asked to, this
// build runs each thread the program starts on a thread of its own that was
// started before and has finished what it ran, so that an input pays for no
// thread's start and end. A thread so started runs at once, beside the others,
// as a new one would; it is joined and detached as one. This build replaces
// the C library's calls that start, join and detach threads.
#pragma once

namespace vope::fuzz {

// From now on the threads started are kept (those started before are not).
void KeepThreads();

}  // namespace vope::fuzz
