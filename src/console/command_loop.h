// The command loop the screens share: a screen's commands are a table of
// rows, each a command code and the action it runs, so that a command joins a
// screen as one more row; the loop draws the screen, reads a command, runs
// its row (or what the screen does with a command without one) and draws
// what the result asks for, until a result leaves the screen.
#pragma once

#include <optional>
#include <span>

#include "console/keys.h"
#include "console/screen.h"
#include "console/screen_result.h"

namespace vope {

template <typename State>
struct CommandRow {
  int command;
  ScreenResult (*action)(State& state);
};

template <typename State>
using CommandTable = std::span<const CommandRow<State>>;

// The action of the command's row, run on the state; nothing when no row
// holds the command.
template <typename State>
std::optional<ScreenResult> RunCommandRow(CommandTable<State> table, State& state, int command) {
  for (const CommandRow<State>& row : table) {
    if (row.command == command) return row.action(state);
  }
  return std::nullopt;
}

// A screen as the loop runs it: its commands, what a command without a row
// does, and the drawing of the whole screen and of its current line; where it
// has them, what it shows of its place before each key is read (the status
// line), and what a change of the terminal's size draws (the screen as it
// stood; without it the screen and its current line are drawn anew).
template <typename State>
struct CommandScreen {
  CommandTable<State> commands;
  ScreenResult (*other)(State& state, int command);
  void (*draw_screen)(State& state);
  void (*draw_current)(State& state);
  void (*show_place)(State& state) = nullptr;
  void (*draw_again)(State& state) = nullptr;
};

// Draws the screen, then reads and runs commands: after kStay the next one is
// read at once, after kShowLine the current line is drawn again first, after
// kRedraw the whole screen; any other result leaves the loop and is returned.
// The place is shown before every key. A change of the terminal's size draws
// the screen again where it stood.
template <typename State>
ScreenResult RunCommandLoop(Screen& screen, State& state, const CommandScreen<State>& s) {
  const ScreenLayer layer(screen, [&] {
    if (s.draw_again != nullptr) {
      s.draw_again(state);
    } else {
      s.draw_screen(state);
      s.draw_current(state);
    }
    if (s.show_place != nullptr) s.show_place(state);
  });
  ScreenResult result = ScreenResult::kRedraw;
  for (;;) {
    if (result == ScreenResult::kRedraw) s.draw_screen(state);
    if (result == ScreenResult::kRedraw || result == ScreenResult::kShowLine) {
      s.draw_current(state);
    } else if (result != ScreenResult::kStay) {
      return result;
    }
    if (s.show_place != nullptr) s.show_place(state);
    const int command = ReadCommand(screen);
    const std::optional<ScreenResult> row_result = RunCommandRow(s.commands, state, command);
    result = row_result ? *row_result : s.other(state, command);
  }
}

}  // namespace vope
