// The log loop: one turn per log, from the scan to leaving the log, and the
// file chooser between the turns. The session, the writing state and the
// browse choices live for the whole run; each turn makes its open log.
#pragma once

#include <string>

#include "browse/browsing.h"
#include "chooser/file_chooser.h"
#include "config/session.h"
#include "console/screen_result.h"
#include "log/open_log.h"
#include "marks/read_marks.h"
#include "write/write_state.h"

namespace vope {

// Runs the turns, starting with the log named on the command line, or without
// one with the file chooser; every log left goes back to the chooser, and the
// chooser's quit ends the loop.
void RunLogLoop(Session& session, WriteState& state, BrowseChoices& choices,
                const std::string& first_log);
// The chooser as the run starts it, with the configured masks: in logdir as
// configured; without it, in the directory of the log named on the command
// line, or in the directory the program was started in.
FileChooser StartChooser(const Session& session, const std::string& first_log);
// U in the chooser: the up file of the rows of the log in the directory (of
// the default row for an empty name), beside the log unless updir names its
// directory, held by its lock while the editor runs.
void ReviewUpFileOf(Session& session, WriteState& state, const std::string& log_dir,
                    const std::string& log_name);
// E in the chooser: the file in the user's editor as a review has it, unless
// another run holds it as its up file, which it then does while the editor runs.
void EditFileOf(Session& session, WriteState& state, const std::string& path);
// One turn on the log; returns kToChooser or kEndProgram. Without updir the
// up file lies in the log's directory; an up file that something was added to
// is noted for the exit summary; the log's read marks are read once it is scanned.
ScreenResult RunTurn(Session& session, WriteState& state, BrowseChoices& choices, ReadMarks& marks,
                     OpenLog& log);

}  // namespace vope
