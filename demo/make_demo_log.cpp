// Writes the demo program directory's sample logs: whole calls in the host's
// layouts, with every kind of entry, to two BBSes with rows of their own.
#include <cstdio>
#include <string>

#include "support/log/log_builder.h"

using vope::testing::LogBuilder;
using vope::testing::MailFields;
using vope::testing::MessageFields;
using vope::testing::Separator;

namespace {

// Builds one call from dialling to hang-up by appending to a single builder, so the statements
// stand in the order of the session: reading messages, files, mail, mail status, access log,
// goodbye. The counts given to BoardResult are typed by hand, so adding or removing an entry below
// one means changing its number too.
LogBuilder SampleCall() {
  LogBuilder log;
  log.Line("ATDT0312345678").Line("CONNECT 28800/ARQ/V42BIS").Line("");
  log.Line("   ＊＊＊  ねこまたネット  ＊＊＊").Line("");
  log.Prompt("R").Line("READ NEW");
  log.ReadSince();
  log.BoardResult(1, 0, "お知らせ", "未読なし");
  log.BoardResult(3, 2, "ホビー", "検索中");
  log.Message({101,
               "A01234",
               "ねこまた",
               3,
               "ホビー",
               "模型の塗装について",
               {"最近エアブラシを買いました。", "うまく塗れるようになるまで練習です。",
                "おすすめの塗料はありますか？"}});
  // The subject names message 101 and the first body line repeats that message's last line after
  // "> ", so the reply and its quote must change together with the original. The empty string
  // makes a blank body line.
  log.Message({102,
               "B05678",
               "いぬ",
               3,
               "ホビー",
               "Re:101)模型の塗装について",
               {"> おすすめの塗料はありますか？", "", "水性のものが扱いやすいですよ。",
                "においも少ないですし。"}});
  // The 3 counts messages 1229, 1230 and 1231; the telegram that breaks in between them is not
  // part of it. Both later messages answer 1229, which gives one message two replies.
  log.BoardResult(12, 3, "雑談ボード", "検索中");
  log.Message({1229,
               "C09012",
               "うさぎ",
               12,
               "雑談ボード",
               "こんにちは",
               {"はじめまして、うさぎです。", "よろしくお願いします。"}});
  log.Message({1230, "A01234", "ねこまた", 12, "雑談ボード", "Re:1229)こんにちは", {"ようこそ！"}});
  log.Telegram("A05678", "いぬ", "いまどこにいますか？");
  log.Message({1231,
               "B05678",
               "いぬ",
               12,
               "雑談ボード",
               "Re:1229)こんにちは",
               {"いらっしゃいませ。", "ゆっくりしていってください。"}});
  // The two entries of this board are single numbered rows written as plain lines, not built with
  // Message.
  log.BoardResult(15, 2, "ひとことボード", "検索中", true);
  log.Line("  1 A01234   ねこまた        : やあ");
  log.Line("  2 B05678   いぬ            : こんばんは");
  // An empty board in another wording than board 1 has above.
  log.BoardResult(20, 0, "技術ボード", "No messages.");
  log.SearchEnd();
  log.Prompt("F").Line("FILE NEW");
  log.FileSince();
  // Board 3 was ホビー in the message search; here, after FileSince, the same number goes with
  // another name.
  log.BoardResult(3, 2, "フリーソフト", "検索中");
  log.NewFile(1, "NEKO.LZH", 1234, "A0123456", "ねこの写真集です");
  log.Line("    猫の写真を集めました。");
  // Unlike the first file, this one has no description line after it.
  log.NewFile(2, "VOPE196.LZH", 88, "A09999", "オフライン書きツール");
  log.SearchEnd();
  log.Prompt("M");
  log.Mail({"A01234",
            "ねこまた",
            "A09999",
            "じぶん",
            "お元気ですか",
            {"こんどのオフ会、来られますか？", "日曜日の午後を予定しています。"}});
  log.Prompt("S");
  log.MailStatus({"  A01234    オフ会の件                    未読"});
  log.Prompt("L");
  log.AccessLog({"    1  A09999   96/07/12 22:10  01 28800  Y",
                 "    2  A01234   96/07/13 08:05  02 14400  Y"});
  log.Prompt("G").Line("ご利用ありがとうございました。").Line("NO CARRIER");
  return log;
}

// A call to another BBS, whose logs the "atl" rows of vope.cfg claim: its own
// up file, and the member list for its handles.
LogBuilder AtlantisCall() {
  LogBuilder log;
  log.Line("ATDT0451234567").Line("CONNECT 14400/ARQ/V42BIS").Line("");
  log.Line("   ☆☆☆  アトランティス ＢＢＳ  ☆☆☆").Line("");
  log.Prompt("R").Line("READ NEW");
  log.ReadSince();
  log.BoardResult(2, 2, "旅行の話", "検索中");
  // A01234 and B05678 also write in the sample call, but under other handles, so an ID alone does
  // not settle the handle across the two logs.
  log.Message({501,
               "A01234",
               "ねこ",
               2,
               "旅行の話",
               "夏休みの予定",
               {"今年の夏は北海道に行こうと思います。", "おすすめの場所があれば教えてください。"}});
  log.Message({502,
               "B05678",
               "わんこ",
               2,
               "旅行の話",
               "Re:501)夏休みの予定",
               {"富良野のラベンダー畑がきれいですよ。"}});
  log.BoardResult(7, 0, "パソコン", "未読なし");
  log.SearchEnd();
  log.Prompt("M");
  log.Mail({"B05678", "わんこ", "A09999", "じぶん", "写真", {"旅行の写真を送ります。"}});
  log.Prompt("G").Line("NO CARRIER");
  return log;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_log DIRECTORY\n");
    return 2;
  }
  // The slash is added here, so the directory can be given without one.
  SampleCall().WriteTo(std::string(argv[1]) + "/sample.log");
  AtlantisCall().WriteTo(std::string(argv[1]) + "/atl0713.log");
  return 0;
}
