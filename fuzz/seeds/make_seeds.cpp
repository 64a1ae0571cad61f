// Writes the seed corpora of the fuzz targets: small inputs of every kind the
// targets take, built from the host's layouts, and the reproducers of faults
// found, each named after its case. Run by make fuzz-seeds; the files are
// kept in the tree (fuzz/corpus/TARGET/NAME), beside the inputs of faults the
// fuzzers found, which are kept as they found them.
//
//   fuzz_seeds CORPUS_DIR
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/log/log_builder.h"

namespace {

using vope::testing::LogBuilder;
using vope::testing::MessageFields;
using vope::testing::Separator;

std::string corpus;

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string dir = corpus + "/" + target;
  mkdir(dir.c_str(), 0755);
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A literal's bytes, NUL bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += "\n--8<--\n";
    joined += parts[i];
  }
  return joined;
}

// One entry of each kind the scan knows, with a search of boards and files.
LogBuilder EveryKind() {
  LogBuilder log = vope::testing::EntriesToWriteFor({"本文です。", "＞引用です", "日本語の行"});
  log.Telegram("A05555", "でんぽう", "こんばんは", Separator::kBell);
  log.Telegram("A05555", "でんぽう", "やあ", Separator::kPlain);
  log.MailStatus({"  A01234    お元気ですか                  未読"});
  log.DownloadStatus({"  NEKO.LZH      12K       済"});
  log.AccessLog({"0001 A01234 96/07/13 21:00 01 28800 MNP"});
  return log;
}

// A message whose body has lines longer than one 80-byte read, with
// characters cut by it.
LogBuilder LongLines() {
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "長い行ボード", "検索中");
  MessageFields m;
  m.board = 3;
  m.title = "Re:12)長い行";
  m.body = {std::string(79, 'a') + "日本語の文字が切れる行です", std::string(200, 'b'),
            "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよ"
            "らりるれろわをん"};
  log.Message(m);
  return log;
}

// The user's own online writing: a header followed by the host's dialogue.
LogBuilder OwnWriting() {
  LogBuilder log;
  log.ReadSince().BoardResult(1, 1, "雑談ボード", "検索中");
  log.Message({});
  log.Line("").Line("").Line("");
  log.Prompt("W");
  log.Message({2, "A09999", "じぶん", 1, "雑談ボード", "書いたもの", {"自分の文"}});
  return log;
}

// A short message followed at once by the next header and a prompt: the
// look-ahead must leave them to the scan.
LogBuilder Crowded() {
  LogBuilder log;
  log.ReadSince().BoardResult(1, 2, "雑談ボード", "検索中");
  log.Message({1, "A01234", "ねこまた", 1, "雑談ボード", "一", {}});
  log.Message({2, "A01235", "いぬ", 1, "雑談ボード", "二", {}});
  log.Prompt();
  return log;
}

// A fault once found: the list line of this message reaches column 80 inside
// the colour sequence behind a lead byte.
LogBuilder ColourCutAtColumn80() {
  LogBuilder log;
  log.ReadSince().BoardResult(1, 1, "雑談ボード", "検索中");
  log.Message({1,
               "A01234",
               std::string(30, 'h'),
               1,
               "雑談ボード",
               std::string(48, 't') + "\x8c\x1b[1m",
               {"本文"}});
  return log;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR\n");
    return 2;
  }
  corpus = argv[1];
  mkdir(corpus.c_str(), 0755);
  const std::vector<std::pair<std::string, LogBuilder>> logs = {
      {"every_kind", EveryKind()},
      {"long_lines", LongLines()},
      {"own_writing", OwnWriting()},
      {"crowded", Crowded()},
      {"colour_cut_at_column_80", ColourCutAtColumn80()}};
  // The first byte of a scan_parts input chooses the part size (its low
  // four bits), the threads, the windows and lm_writing (its high bit).
  const char kPartChoices[] = {'\x00', '\x93', '\x27', '\xcf', '\x65'};
  size_t choice = 0;
  for (const auto& [name, log] : logs) {
    Seed("scan", name, log.str());
    Seed("scan_parts", name, kPartChoices[choice++ % std::size(kPartChoices)] + log.str());
    Seed("quote", name, log.str());
    Seed("entry_header", name,
         Join({log.str(), "; members\r\nA01234=ねこ>様\r\nA01235=いぬ>*\r\nB05678=>殿\r\n"}));
    Seed("reader", name, Join({log.str(), Bytes("\r\r\1\1\1\1\0\0\5\5\r\6\6\16\17\x0f")}));
    // The marks picked: read and answered, 17 unread; then a log's name.
    Seed("marks", name, Join({log.str(), Bytes("\x03\x11") + "atl0713.log"}));
    // "/" X X Enter, the box's key, "?" Enter (the same text back), "/" ESC.
    Seed("reader", name + "_text_search",
         Join({log.str(), Bytes("\x1a\x0b\x0b\x04\x05\x1b\x04\x05\x1a\x06")}));
    Seed("macro", name,
         Join({Bytes("\0\1\2\2"), log.str(),
               "%title%:%handle%(%id%)%keisyo% %sec% %num% %brd_name%\r\n; comment\r\n"
               "%yr%/%mn%/%dy% %wd% %hr%:%mt%:%sc% %tm% %kyr% %gyr% %gengou% %ver%\r\n"
               "%rand10% %you_level% %you_cnt% %mes%\r\n%unknown%\r\n",
               "#\r\nヘッダ一 %handle%\r\n#\r\nヘッダ二\r\n#\r\n", "#\r\nフッタ %id%\r\n#\r\n",
               "ねこ\r\n本文\r\n", "書いた文\r\n"}));
  }
  // A fault once found: a header text line whose 82nd byte is "#", a long
  // separator line, and a template comment longer than the read limit.
  const std::string every_kind = EveryKind().str();
  Seed("macro", "header_line_82nd_byte_hash",
       Join({Bytes("\0\0\0\0"), every_kind, "%title%\r\n",
             "#\r\n" + std::string(81, 'x') + "#x\r\n#\r\n", "#\r\nfoot\r\n#\r\n", "", ""}));
  Seed("macro", "long_separator_line",
       Join({Bytes("\0\0\0\0"), every_kind, "%title%\r\n",
             "#" + std::string(80, '=') + "#\r\nhead\r\n#\r\n", "#\r\nfoot\r\n#\r\n", "", ""}));
  Seed("macro", "long_template_comment",
       Join({Bytes("\0\0\0\0"), every_kind, ";" + std::string(80, '-') + "LEAK\r\n%title%\r\n",
             "#\r\nhead\r\n#\r\n", "#\r\nfoot\r\n#\r\n", "", ""}));
  // A template whose text holds a byte order mark's bytes in mid-line and
  // whose comment holds Shift-JIS: the comment decides the file's charset.
  Seed("macro", "bom_bytes_mid_line",
       Join({Bytes("\0\0\0\0"), every_kind, "x\xef\xbb\xbfy %title%\r\n; \x82\xa0\x82\xa2\r\n",
             "#\r\nhead\r\n#\r\n", "#\r\nfoot\r\n#\r\n", "", ""}));
  Seed("macro", "unclosed_macro", Join({"", "", "%title", "#\r\n", "#\r\n", "", ""}));
  Seed("macro", "no_separator", Join({"", "", "x", "only text\r\n", "#\r\n#\r\n", "", ""}));

  // Skips and look-aheads across the parts: a separator that ends in CR LF
  // before LF-only lines, separators only, headers only.
  const std::string equals(60, '=');
  std::string lf_only;
  for (const char c : EveryKind().str()) {
    if (c != '\r') lf_only += c;
  }
  Seed("scan_parts", "skip_to_the_end", '\x02' + equals + "\r\n" + lf_only);
  std::string separators;
  for (int i = 0; i < 12; ++i) separators += (i % 5 == 0 ? "\x07" : "") + equals + "\r\n";
  Seed("scan_parts", "separators_only", '\x21' + separators);
  std::string headers;
  for (int i = 0; i < 12; ++i) headers += "Message  #" + std::to_string(i) + " is from: A1 a\r\n";
  Seed("scan_parts", "headers_only", '\x33' + headers);

  Seed("config", "standard",
       "editor = vi\r\nyoubun = vope.you\r\ncls = [H[2J\r\nclr_line = [2K\r\n"
       "ins_a_line = [L\r\ndel_a_line = [M\r\nunder_line = [4m\r\nreverse = [7m\r\n"
       "rev_col = [1;37;44m\r\ndefault_color = [0m\r\ncursol_on = [?25h\r\n"
       "cursol_off = [?25l\r\nconsole_on = [?1049l\r\nconsole_off = [?1049h\r\n"
       "youbun_color = [1;33m\r\nyoubun_color = [1;36m\r\nbbs = >A09999>じぶん>vope.up>>\r\n");
  Seed("config", "every_key",
       "; a comment\r\neditor=vi\r\nyoubun=a.you\r\ninyou=＞\r\ninyou=>\r\n"
       "bbs2=atl>member.txt>tres.txt\r\nupdir=up\r\nlogdir=logs\r\nis_random=3\r\n"
       "week_day=日\r\nweek_day=月\r\nweek_day=火\r\nweek_day=水\r\nweek_day=木\r\n"
       "week_day=金\r\nweek_day=土\r\ntime_mes=0 0000 1200 おはよう\r\n"
       "time_mes=7 1200 2359 こんばんは\r\nmr_title=Re:\r\nlm_writing=1\r\nmax_line=30\r\n"
       "language=2\r\nselect=1\r\nayanami=1\r\ngengou=令和>2019\r\ndefault_keisyo=様\r\n"
       "filemask=*.log,*.txt\r\nname=1\r\nhead_random=1\r\nmonth=Jan\r\nlevel_cnt=3\r\n"
       "bbs=atl>A01234>ねこ>atl.up>h.txt>f.txt\r\nbbs=>A09999>じぶん>vope.up>>\r\n");
  Seed("config", "warnings",
       "editor=vi\r\nyoubun=a.you\r\nmax_line=10\r\nlanguage=9\r\n"
       "default_keisyo=とても長い敬称\r\n");
  Seed("config", "fatal_escape", "editor=vi\r\nyoubun=a.you\r\ncls=[H[2J[H[2J[H[2J\r\n");
  // A fault once found: a comment of 80 or 81 dashes behind its ";", then a key.
  Seed("config", "long_comment_80",
       "youbun=a.you\r\n;" + std::string(80, '-') + "editor=echo SPLIT\r\n");
  Seed("config", "long_comment_81",
       "youbun=a.you\r\n;" + std::string(81, '-') + "editor=echo SPLIT\r\n");

  Seed("keywords", "plain", "ねこ\r\nいぬ\r\n; comment\r\n\r\nmessage\r\n");
  Seed("keywords", "too_long", "ねこ\r\n" + std::string(21, 'k') + "\r\nいぬ\r\n");
  Seed("keywords", "utf8",
       "\xef\xbb\xbf"
       "cat\r\n");
  // A fault once found: a line far longer than the read limit.
  Seed("keywords", "long_line", "ねこ\r\n" + std::string(10000, 'k') + "\r\nいぬ\r\n");
  Seed("keywords", "long_line_short_rest", std::string(81 + 10, 'k') + "\r\n");

  Seed("key_decoder", "cursor_keys", "\x01\x1b[A\x1b[B\x1bOC\x1b[1;5D\x1b[5~\x1b[[A");
  Seed("key_decoder", "lone_escape", Bytes("\x00\x1b\xff\x50x\x1b\xff\x01[\xff\x60"));
  Seed("key_decoder", "utf8_text", "\x01ねこ\x7f");
  Seed("key_decoder", "sjis_text", "\x02\x82\xa0\x7f");

  Seed("highlight", "keywords",
       Join({"ねこ\nmes\n;", "\x01ねこのmessage\x1b[31mです\t\x07ね\x1b[1"}));
  Seed("highlight", "off", Join({"ねこ", Bytes("\0ねこ")}));
  Seed("highlight", "long", Join({"a", "\x01" + std::string(100, 'a') + "日本"}));
  // A fault once found: the list line's text, cut at column 80 behind a lead byte.
  Seed("highlight", "colour_cut_at_column_80",
       Join({"", "\x01M001 0001 " + std::string(17, 'h') + " " + std::string(48, 't') +
                     "\x8c\x1b[1m"}));

  Seed("text_utils", "mixed", "\x05:\x0a  日本語 a:b/c\\表/ \r\n-123x");
  Seed("text_utils", "numbers", Bytes("\x03\x00\x10+65536 99999999999"));
  Seed("text_utils", "path", "\x01/\x02/usr/表");

  // The draft's way to the editor and back: a first byte (bit 0: an editor in
  // Shift-JIS; bit 1: the setting fixes the charset; bits 2 and 3: the last
  // decided charset, 1 UTF-8, 2 Shift-JIS; the rest: where an edit cuts the
  // draft), then the prepared draft and a saved text.
  const auto draft = [](char editor, const std::string& prepared, const std::string& saved) {
    return std::string(1, editor) + Join({prepared, saved});
  };
  Seed("draft_charset", "half_width_kana",
       draft(0, "> \xc8\xba\r\n", "\xc8\xba / \xca\xb2, ok.\r\n"));
  Seed("draft_charset", "several_codes",
       draft(8, "\xed\x40\xfa\x5c\x87\x90\x81\xe0\xfa\x58\r\n",
             "\xfa\x5c\xed\x40\x81\xe0\x87\x90\xee\xef\r\n"));
  Seed("draft_charset", "utf8_stray_byte", draft(0, "", "caf\xc3\xa9 \xe3\x82\x8a\xff\n"));
  Seed("draft_charset", "bom_emoji_lf", draft(0, "a\r\n", "\xef\xbb\xbf\xf0\x9f\x99\x82\n"));
  Seed("draft_charset", "nul_eof_cr", draft(2, Bytes("a\0b\x1a c\rd\r\r\n"), Bytes("x\0\x1a\r\n")));
  Seed("draft_charset", "shift_jis_editor", draft(1, "\x82\xa0\x1a\r\n", "\x82\xa2\x1a\n"));
  // A quote saved by a Shift-JIS editor under its own codes, a user-defined one kept.
  Seed(
      "draft_charset", "quote_back_in_shift_jis",
      draft(0x10, "\x81\x84\x87\x57\xf0\x40\r\nx\r\n", "\x81\x84\xfa\x4d\xf0\x40\r\n\xfa\x4d\r\n"));
  // Half-width kana alone, after a draft that came back in Shift-JIS.
  Seed("draft_charset", "open_after_shift_jis", draft(8, "\x83\x5e\r\n", "\xd0\xb0\xd0\xb0\n"));

  // Masks and names.
  Seed("file_mask", "any", Join({"*.*", "README.TXT"}));
  Seed("file_mask", "extension", Join({"*.log", "ATL0713.Log"}));
  Seed("file_mask", "no_extension", Join({"*.*", "noext"}));
  Seed("file_mask", "one_each", Join({"??.t?t", "ab.TXT"}));
  // 表 is 95 5C, whose second byte is a backslash; ア is 83 41, ャ 83 61.
  Seed("file_mask", "second_bytes", Join({"\x95\x5c*.\x83\x41*", "\x95\x5cx.\x83\x61"}));
  Seed("file_mask", "stars", Join({"a*b*?c*", "aXbYbZcc"}));

  Seed("output_encoder", "text", "ねこ\r\n\x1b[1;1H☆○\x1b[0m" + std::string(90, 'x'));
  Seed("output_encoder", "writes", Join({"\x82", "\xa0", "\x1b[7m反転\x1b[0m\t|", "ｶﾀｶﾅ"}));
  return 0;
}
