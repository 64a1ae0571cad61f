/*
 * Pins the numbers that the template matchers give for lines of a log, then checks the shortcuts
 * built on the same templates. The list matchers return the number of the template that fits, with
 * 0 for none, while MatchTemplate itself returns 0 for a match. ScanLines feeds one set of lines
 * both to MatchScanLists, compared with the separate matchers, and to the filters. A filter may
 * let a line through needlessly, but must not drop one that a template matches.
 */
#include "log/templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/log/log_builder.h"

namespace vope {
namespace {

using testing::LogBuilder;

// With no line end in the log, find gives npos, npos + 1 wraps to 0 and the result is an empty
// string.
std::string FirstLine(const LogBuilder& log) {
  return log.str().substr(0, log.str().find('\n') + 1);
}

std::string ResultLine(int number, std::string_view status, bool one_line = false) {
  return FirstLine(LogBuilder().BoardResult(number, 3, "ボード", status, one_line));
}

TEST(MatchTemplate, QuestionMarkMatchesAnyByteButNotTheLineEnd) {
  // 0 is a match: the pattern has to fit the start of the line, and the rest, here " > R" and the
  // line end, is ignored.
  EXPECT_EQ(MatchTemplate("*CH01* > R\r\n", "*CH??*"), 0);
  // The line ends while the pattern still has bytes to match, which counts as a mismatch.
  EXPECT_EQ(MatchTemplate("*CH0", "*CH??*"), 1);
  EXPECT_EQ(MatchTemplate("\r\n", "?\r\n"), 1);
  EXPECT_EQ(MatchTemplate("x", ""), 0);
}

TEST(EntryTemplates, Cases) {
  const std::string sep(60, '=');
  // Spacing and line ends count byte for byte: two spaces before # give 1, a single one 0. Sixty =
  // give 4 before CR LF, 10 with a space in between and 0 before a bare LF. The status 検索中 gives 6
  // in its one-line form and 0 otherwise.
  const std::pair<std::string, int> cases[] = {
      {"Message  #1230 is from: A01234 ねこまた\r\n", 1},
      {"Message #1230 is from: A01234 ねこまた\r\n", 0},
      {"Private Message is from: A01234 ねこまた to A09999 じぶん\r\n", 2},
      {"\x07" + sep + "\r\n", 3},
      {sep + "\r\n", 4},
      {sep + "\n", 0},
      {sep + " \r\n", 10},
      {FirstLine(LogBuilder().NewFile(1, "NEKO.LZH", 1234, "A0123456", "ねこ")), 5},
      {ResultLine(15, "検索中", true), 6},
      {ResultLine(15, "検索中"), 0},
      {" - メール送付状況 -\r\n", 7},
      {" - ファイルダウン状況 -\r\n", 8},
      {"ACCESS   ID / DATE      CH SPEED MNP\r\n", 9},
      {"\r\n", 0},
  };
  for (const auto& [line, number] : cases) EXPECT_EQ(MatchEntryTemplates(line), number) << line;
}

TEST(EndTemplates, NewFileLineEndsOnlyANewFileNotice) {
  const std::string file = FirstLine(LogBuilder().NewFile(2, "A.LZH", 1, "A01", "x"));
  // The second argument decides: the same line gives 8 with 4, but 0 with 1.
  EXPECT_EQ(MatchEndTemplates(file, 4), 8);
  EXPECT_EQ(MatchEndTemplates(file, 1), 0);
  // Two statuses can share a number, as 未読なし and 新着なし do with 3. READER gives 0, so beginning with
  // READ is not enough.
  const std::pair<std::string, int> cases[] = {
      {"Message  #1", 1},
      {ResultLine(3, "検索中"), 2},
      {ResultLine(3, "未読なし"), 3},
      {ResultLine(3, "新着なし"), 3},
      {ResultLine(3, "スキップ"), 4},
      {ResultLine(3, "No messages."), 5},
      {ResultLine(3, "No files"), 6},
      {ResultLine(3, "Skipped."), 7},
      {"*CH01* > R", 9},
      {"削除しますか？ (Y/N) N", 11},
      {"READ NEW", 12},
      {"READER", 0},
      {"BMAIL ", 14},
      {"検索終了\r\n", 18},
      {" - メール送付状況 -", 0},
  };
  for (const auto& [line, number] : cases) EXPECT_EQ(MatchEndTemplates(line, 1), number) << line;
}

TEST(ComposeTemplates, Cases) {
  // Slashes count as the closing line when CR LF follows them at once, so a text line such as "//
  // comment" gives 0 and does not end the input.
  const std::pair<std::string, int> cases[] = {
      {"[RET]キーを押して下さい", 1},
      {"メッセージを入力して下さい  各行７６文字以内です。", 2},
      {"これでよろしいですか？ (Y/N) Y", 3},
      {"終了するには　／／　を行頭で入力して下さい。", 4},
      {"----+----1----+----2", 5},
      {"//\r\n", 7},
      {"／／\r\n", 8},
      {"新しいメッセージが登録されました。", 9},
      {"// comment\r\n", 0},
  };
  for (const auto& [line, number] : cases) EXPECT_EQ(MatchComposeTemplates(line), number) << line;
}

TEST(SearchTemplates, StartLinesAndResultLines) {
  EXPECT_EQ(MatchReadSinceTemplates("日付が 96/07/13 21:00:00 以降のものを読みます"), 1);
  EXPECT_EQ(MatchReadSinceTemplates("日付が 1996/07/13 21:00:00 以降のものを一括して読みます"), 2);
  EXPECT_EQ(MatchFileSinceTemplates("日付が 96/07/10 00:00:00 以降のものを検索します"), 1);
  // Same opening as the line before; the verb at the end keeps a reading line out of the file
  // list.
  EXPECT_EQ(MatchFileSinceTemplates("日付が 96/07/10 00:00:00 以降のものを読みます"), 0);
  EXPECT_EQ(MatchBoardSearchTemplates(ResultLine(1, "未読なし")), 1);
  EXPECT_EQ(MatchBoardSearchTemplates(ResultLine(1, "No messages.")), 2);
  EXPECT_EQ(MatchBoardSearchTemplates(ResultLine(1, "検索中")), 3);
  // 新着なし belongs to the file list and 未読なし to the board list, but 検索中 is number 3 in both, so that
  // status alone does not tell the two searches apart.
  EXPECT_EQ(MatchBoardSearchTemplates(ResultLine(1, "新着なし")), 0);
  EXPECT_EQ(MatchFileSearchTemplates(ResultLine(1, "新着なし")), 1);
  EXPECT_EQ(MatchFileSearchTemplates(ResultLine(1, "No files")), 2);
  EXPECT_EQ(MatchFileSearchTemplates(ResultLine(1, "検索中")), 3);
  EXPECT_EQ(MatchPromptTemplate("*CH12* メイン"), 1);
}

// The line with the zeros that LogLines keeps after the log's end.
bool MayBegin(const std::string& line) {
  // The filter gets a bare pointer and no length, so the buffer must hold at least kReach bytes.
  // The max keeps a longer line from being cut.
  std::string padded = line;
  padded.resize(std::max(line.size(), LineFilter::kReach));
  return TheScanFilter().MayBegin(padded.data());
}

TEST(ScanFilter, PassesEveryLineThatAScanTemplateMatches) {
  const std::string lines[] = {
      "Message  #1",
      "Private Message is from:",
      "\x07" + std::string(60, '=') + "\r\n",
      std::string(60, '=') + " \r\n",
      " - メール送付状況 -",
      FirstLine(LogBuilder().NewFile(1, "A", 1, "B", "C")),
      ResultLine(1, "未読なし"),
      "ACCESS   ID / DATE      CH SPEED MNP",
      "日付が 96/07/13 21:00:00 以降のものを読みます",
      "*CH01*",
  };
  for (const std::string& line : lines) EXPECT_TRUE(MayBegin(line)) << line;
  // A filter that passed everything would satisfy the loop above, so these pin lines it must
  // reject. Several share their first byte with a template: M and MESSAGE with Message, = with the
  // separator, A with ACCESS.
  for (const char* line :
       {"本文です。\r\n", "", "M", " R) 掲示板", "MESSAGE", "=\r\n", "A  B:  CH  M", "本日"}) {
    EXPECT_FALSE(MayBegin(line)) << line;
  }
}

// Lines of every list that the scan tries, near misses and short lines.
std::vector<std::string> ScanLines() {
  const std::string sep(60, '=');
  return {"Message  #1230 is from: A01234 ねこまた\r\n",
          "Message #1",
          "Message  #",
          "Private Message is from: A01234 ねこまた to A09999 じぶん\r\n",
          "\x07" + sep + "\r\n",
          sep + "\r\n",
          sep + " \r\n",
          sep + "\n",
          FirstLine(LogBuilder().NewFile(1, "NEKO.LZH", 1234, "A0123456", "ねこ")),
          ResultLine(15, "検索中", true),
          ResultLine(15, "検索中"),
          ResultLine(3, "未読なし"),
          ResultLine(3, "新着なし"),
          ResultLine(3, "No messages."),
          ResultLine(3, "No files."),
          ResultLine(3, "スキップ"),
          " - メール送付状況 -\r\n",
          " - ファイルダウン状況 -\r\n",
          "ACCESS   ID / DATE      CH SPEED MNP\r\n",
          "日付が 96/07/13 21:00:00 以降のものを読みます",
          "日付が 1996/07/13 21:00:00 以降のものを一括して読みます",
          "日付が 96/07/10 00:00:00 以降のものを検索します",
          "*CH12* メイン",
          "*CH12*",
          "*CH1",
          "*",
          "0",
          "",
          "\r\n",
          "本文です。\r\n"};
}

// The lists matched at once give what each list gives, and nothing for a
// list left out.
TEST(ScanLists, EachListAsItsOwnMatcherGivesIt) {
  // entry() is compared below without a look at lists, so a choice added here must include
  // kEntryList.
  const unsigned choices[] = {kEveryScanList, kEntryList,
                              kEntryList | kReadSinceList | kFileSinceList | kPromptList,
                              kEntryList | kBoardSearchList, kEntryList | kFileSearchList};
  for (const std::string& line : ScanLines()) {
    for (const unsigned lists : choices) {
      const ScanMatch m = MatchScanLists(line, lists);
      const std::string at = line + " / lists " + std::to_string(lists);
      EXPECT_EQ(m.entry(), MatchEntryTemplates(line)) << at;
      // A list left out must report false even for a line it would match. With kEntryList |
      // kBoardSearchList, a 日付が line that MatchReadSinceTemplates numbers 1 must still give
      // read_since() false.
      auto wanted = [&](ScanList list, int number) { return (lists & list) != 0 && number != 0; };
      EXPECT_EQ(m.read_since(), wanted(kReadSinceList, MatchReadSinceTemplates(line))) << at;
      EXPECT_EQ(m.file_since(), wanted(kFileSinceList, MatchFileSinceTemplates(line))) << at;
      EXPECT_EQ(m.prompt(), wanted(kPromptList, MatchPromptTemplate(line))) << at;
      EXPECT_EQ(m.board(), wanted(kBoardSearchList, MatchBoardSearchTemplates(line))) << at;
      EXPECT_EQ(m.area(), wanted(kFileSearchList, MatchFileSearchTemplates(line))) << at;
    }
  }
}

TEST(ScanFilter, TheFilterWithTheDialoguePassesItsLinesToo) {
  for (const std::string& line : ScanLines()) {
    std::string padded = line;
    padded.resize(std::max(line.size(), LineFilter::kReach));
    // Checked one way: what the scan filter passes, the wider filter must pass too. Lines that the
    // scan filter rejects are free to go either way.
    if (MayBegin(line)) {
      EXPECT_TRUE(TheScanOrDialogueFilter().MayBegin(padded.data())) << line;
    }
  }
  for (const std::string line :
       {"メッセージを入力して下さい  各行７６文字以内です。", "これでよろしいですか？ (Y/N) Y",
        "終了するには　／／　を行頭で入力して下さい。", "----+----1----+----2", "//\r\n",
        "／／\r\n", "新しいメッセージが登録されました。", "自動署名を付加しますか？"}) {
    std::string padded = line;
    // Padded here again because the MayBegin helper asks the scan filter, not this one.
    padded.resize(std::max(line.size(), LineFilter::kReach));
    EXPECT_TRUE(TheScanOrDialogueFilter().MayBegin(padded.data())) << line;
  }
}

}  // namespace
}  // namespace vope
