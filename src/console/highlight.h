// The print routine for text from the log, from files and from dialogs: control
// bytes are neutralised so that such text can never drive the terminal, and the
// user's keywords are coloured in turn with the configured colours.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace vope {

// Which control bytes a text keeps. The log's text (bodies, titles, handles,
// help lines): CR, LF and TAB pass, and so does an SGR colour sequence (ESC [
// digits and semicolons m). A name (a file's name, a keyword, a setting),
// which stands on one row: none.
enum class Controls { kText, kName };
// Every control byte that does not pass becomes "?", one byte for one.
std::string NeutraliseControls(std::string_view text, Controls controls = Controls::kText);
// Length of the SGR sequence at text[i], or 0 when none starts there.
size_t SgrLengthAt(std::string_view text, size_t i);
// The text as PrintHighlighted writes it; moves the screen's colour index on.
std::string ComposeHighlighted(Screen& screen, std::string_view text,
                               Controls controls = Controls::kText);
void PrintHighlighted(Screen& screen, std::string_view text, Controls controls = Controls::kText);
// The index of the first keyword, in table order, that stands in the text at pos.
int FindKeywordAt(const KeywordTable& keywords, std::string_view text, size_t pos);
// Prints the text neutralised, without highlighting.
void PrintNeutralised(Screen& screen, std::string_view text);
// Prints the text neutralised, its TAB, CR and LF as "?" too, and then blanks
// up to column 80 (never past it): one row.
void PrintPadded(Screen& screen, std::string_view text);

}  // namespace vope
