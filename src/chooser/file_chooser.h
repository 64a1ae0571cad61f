// The file chooser: a directory's subdirectories and the files of the user's
// masks, five to a row, and its commands; its place (directory, masks, page,
// cursor, listing) is a FileChooser that lives for the whole run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/session.h"
#include "console/screen.h"
#include "console/status_line.h"
#include "log/open_log.h"
#include "platform/directories.h"

namespace vope {

constexpr int kChooserColumns = 5;
constexpr int kChooserCellWidth = 13;
// What BrowseLogDir and RunChooser return when the user left without a choice;
// otherwise they return the entry's number counted from 1.
constexpr int kNoChoice = 0;

struct ChooserEntry {
  DirectoryEntry file;  // the name for every file operation, and the name shown
  bool directory = false;
};

struct FileChooser {
  std::string logdir;              // the directory listed, a full path ending in the separator
  std::vector<std::string> masks;  // the filemask list
  int chooser_top = 0;             // the first entry of the page shown
  int chooser_pos = 0;             // the cursor's place on the page
  char drive_letter = 0;           // the drive the drive prompt shows
  std::vector<ChooserEntry> list;  // ChooserList: the directories, then each mask's files
  // U: the review of the up file of a log in a directory (an empty name: of
  // no log), which the app gives.
  std::function<void(const std::string& dir, const std::string& log_name)> review_up_file;
  // E: the file at the path in the user's editor, which the app gives.
  std::function<void(const std::string& path)> edit_file;
};

// Entries on a page: five to each body row.
int ChooserPage(const ScreenOptions& options);
// What the status line says in the chooser: the cursor's entry by its whole
// name (a directory's with the separator), its size (or that it is a
// directory) and its time, and the page of the pages.
StatusLine ChooserStatus(const FileChooser& chooser, int page);
// "12,345バイト"; "2026-08-01 21:30".
std::string SizeText(int64_t size);
std::string DateText(const LocalTime& time);

// Runs the chooser; true after the user chose a file, with the log's log_path
// (logdir and the name) and log_base_name (the name) set.
bool ChooseLog(const Session& session, Screen& screen, FileChooser& chooser, OpenLog& log);
// One visit: logdir tested, made current and listed; the chosen file's number
// or kNoChoice.
int BrowseLogDir(const Session& session, Screen& screen, FileChooser& chooser);
// The commands on one listing: kNoChoice (quit) or the number of the entry
// picked, a file or a directory.
int RunChooser(const Session& session, Screen& screen, FileChooser& chooser);
// Lists logdir anew: the directories, then the files of each mask in turn.
void ListDirectory(FileChooser& chooser);
// Appends the directories or the ordinary files of logdir that match the mask.
void AddMatches(FileChooser& chooser, std::string_view mask, ListingKind kind);
// Makes the directory (a name in logdir) current, logdir its full path, and lists it.
void EnterDirectory(FileChooser& chooser, const std::string& name);
// The drive prompt; true when another drive became current.
bool ChangeDrive(Screen& screen, FileChooser& chooser);
// A cursor behind the listing's last entry moves to that entry, on its page.
void KeepCursorInList(FileChooser& chooser, int page);

void DrawChooser(Screen& screen, const FileChooser& chooser);
void DrawChooserHeader(Screen& screen, const FileChooser& chooser);
// The entry at the place of the page shown, marked or plain.
void DrawChooserEntry(Screen& screen, const FileChooser& chooser, int place, bool marked);
// The entry's 13 columns: the name in the 8.3 layout, shortened to fit it, and
// the separator behind a directory's name.
std::string ChooserCellText(const ChooserEntry& entry);

}  // namespace vope
