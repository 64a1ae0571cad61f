// The account, shown at exit, of what was added to the up file during the run.
#pragma once

namespace vope {

// Gives the console back and prints the count of each kind of piece and the total.
void ShowUpFileSummary();

}  // namespace vope
