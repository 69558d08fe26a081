/*
 * Runs a test described by a folder of plain text files and reports how the session differed from
 * what was expected. A caller loads the folder, copies its working files to a directory, runs the
 * session there and then compares the result and that same directory with the expectation.
 * Mistakes in the control files are thrown as ScenarioError, with the file and line where there is
 * one, while differences in behaviour are collected as texts. Expectations carry the line they
 * were written on, so that most of those texts can point back to it.
 */
#include "harness/scenario.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>
#include <tuple>

#include "harness/temp_dir.h"

namespace qvl::testing {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kBlockIndent = "  ";
constexpr std::string_view kBeep = "<beep>";

// Being noreturn lets callers use a value straight after the check that would have failed, with no
// further branch.
[[noreturn]] void fail_at(const std::string& source, int line, const std::string& message) {
  throw ScenarioError(source + ":" + std::to_string(line) + ": " + message);
}

// The lines of a control file; refuses carriage returns so that what a reader sees in the file
// is what is compared.
std::vector<std::string> lines_of(const std::string& text, const std::string& source) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line feed ends a line rather than starting another, so "a\nb\n" gives two lines and "a\n\n"
  // gives "a" and an empty one. The list's size after a push is therefore the current line number,
  // counted from 1.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (lines.back().find('\r') != std::string::npos) {
      fail_at(source, static_cast<int>(lines.size()), "carriage return in a control file (use LF line ends)");
    }
    start = end + 1;
  }
  return lines;
}

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text has to be the number: "12x" stops before the end, an overflowing value sets the
  // error, and an empty text is refused. A minus sign is accepted here, and callers bound the
  // range.
  if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Splits at runs of spaces; a tab counts as part of a word. The results are views into `text`, so
// the string behind them must outlive them.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', i), text.size());
    out.push_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// File block lines spell every byte: \r \n \t \\ and \xHH; nothing is added between lines.
std::string unescape(std::string_view text, const std::string& source, int line) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Checked before the step to the next character, which would otherwise read past the end of
    // the line.
    if (i + 1 >= text.size()) fail_at(source, line, "a backslash ends the line (write \\\\ for one)");
    const char kind = text[++i];
    switch (kind) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x':
        // Both digits must lie inside the line. For \x41 the byte is 4 * 16 + 1 = 65, "A", and i
        // is left on the last digit for the loop to step over. With fewer than two digits the case
        // falls through to the unknown escape error.
        if (i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
          out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
          i += 2;
          break;
        }
        [[fallthrough]];
      default:
        fail_at(source, line, std::string("unknown escape \\") + kind + " (known: \\r \\n \\t \\\\ \\xHH)");
    }
  }
  return out;
}

// Bytes in the notation of a file block, with a new line after each line feed.
std::string escape(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // char may be signed, so a byte such as 0xE9 could be negative and give a wrong index below;
    // unsigned, it splits into 14 and 9 and is written \xE9.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Reads an expectation file in one pass. next_ is the shared reading position: parse takes a
// directive line from it, and a directive that owns a block moves it past the indented lines, so
// parse goes on with the first line after the block. Duplicates are refused as they are met, and
// rules that span directives wait for finish.
class ExpectParser {
 public:
  ExpectParser(const std::string& text, std::string source)
      : source_(std::move(source)), lines_(lines_of(text, source_)) {}

  ScenarioExpectation parse() {
    while (next_ < lines_.size()) {
      const int line = static_cast<int>(next_) + 1;
      const std::string text = lines_[next_++];
      // Blank lines and comments are skipped only between directives. Inside a block a blank line
      // ends the block, and an indented "#" is part of its content.
      if (text.empty() || text.starts_with('#')) continue;
      if (text.starts_with(' ')) fail_at(source_, line, "an indented line outside a heard: or file block");
      directive(text, line);
    }
    finish();
    // Moves the result out, so a parser object is good for one parse.
    return std::move(expect_);
  }

 private:
  void directive(const std::string& text, int line) {
    // Only the first colon divides, so "row 3: a: b" has the head "row 3" and expects the text "a:
    // b".
    const std::size_t colon = text.find(':');
    const std::string head = colon == std::string::npos ? text : text.substr(0, colon);
    const std::vector<std::string_view> head_words = words(head);
    const std::string_view name = head_words.empty() ? std::string_view() : head_words[0];
    if (colon != std::string::npos) {
      std::string rest = text.substr(colon + 1);
      if (!rest.empty() && rest[0] != ' ') fail_at(source_, line, "write a space after the colon");
      // Takes off just the one separating space; further spaces are expected screen content, so
      // "row 1:   x" expects two spaces before the x.
      if (!rest.empty()) rest.erase(0, 1);
      if (name == "row" && head_words.size() == 2) return row(head_words[1], rest, line);
      if (name == "colour" && head_words.size() == 3) return colour(head_words, rest, line);
      if (head == "heard" && rest.empty()) return heard(expect_.heard_all, line);
      if (head == "heard last" && rest.empty()) return heard(expect_.heard_last, line);
      if (head == "not heard" && !rest.empty()) {
        expect_.not_heard.emplace_back(line, rest);
        return;
      }
      // The name is a single word and stops at the first colon, so a file expected here can have
      // neither a space nor a colon in its name.
      if (name == "file" && head_words.size() == 2 && rest.empty()) {
        return file(std::string(head_words[1]), read_block(line), line);
      }
    } else {
      if (name == "cursor" && head_words.size() == 3) return cursor(head_words, line);
      if (name == "exit" && head_words.size() == 2) return exit_status(head_words[1], line);
      if (head_words.size() == 3 && head.starts_with("keys left ")) return keys_left(head_words[2], line);
      if (head == "heard nothing") return heard_nothing(line);
      if (name == "no" && head_words.size() == 3 && head_words[1] == "file") {
        return file(std::string(head_words[2]), std::nullopt, line);
      }
    }
    // Also reached by a known name with the wrong number of words or with text where a block
    // belongs, as in "heard: hello".
    fail_at(source_, line, "unknown directive: " + text);
  }

  // Both bounds are included. `what` begins the error message, so it is given with its article, as
  // in "a row".
  int number(std::string_view text, int low, int high, const char* what, int line) const {
    const auto value = whole_number(text);
    if (!value || *value < low || *value > high) {
      fail_at(source_, line,
              std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not \"" + std::string(text) + "\"");
    }
    return *value;
  }

  void row(std::string_view number_text, const std::string& text, int line) {
    const int r = number(number_text, 1, kScreenRows, "a row", line);
    if (!rows_seen_.insert(r).second)
      fail_at(source_, line, "row " + std::to_string(r) + " is expected twice");
    // Such a text could never match, because the row read back has lost its trailing spaces. An
    // empty text is allowed: "row 5:" expects a blank row.
    if (text.ends_with(' ')) {
      fail_at(source_, line, "the expected row ends in a space; rows are compared without trailing spaces");
    }
    expect_.rows.push_back({line, r, text});
  }

  // "N" or "N-M", each from 1 to `high`.
  std::pair<int, int> range(std::string_view text, int high, const char* what, int line) const {
    // With no dash the first substr takes the whole text, so "7" gives 7 to 7 and "3-5" gives 3 to
    // 5. A leading dash leaves an empty first number, which is refused.
    const std::size_t dash = text.find('-');
    const int first = number(text.substr(0, dash), 1, high, what, line);
    const int last =
        dash == std::string_view::npos ? first : number(text.substr(dash + 1), 1, high, what, line);
    if (last < first) fail_at(source_, line, "the range " + std::string(text) + " runs backwards");
    return {first, last};
  }

  // Takes a block of cells, as in "colour 2-3 1-10: 7 on 1", where both ranges may also be single
  // numbers. The foreground comes first, and both colours run from 0 to 15.
  void colour(const std::vector<std::string_view>& head, const std::string& rest, int line) {
    ScenarioExpectation::Colour c;
    c.line = line;
    std::tie(c.first_row, c.last_row) = range(head[1], kScreenRows, "a row", line);
    std::tie(c.first_col, c.last_col) = range(head[2], kScreenCols, "a column", line);
    const std::vector<std::string_view> value = words(rest);
    if (value.size() != 3 || value[1] != "on") fail_at(source_, line, "write the colours as \"FG on BG\"");
    c.fg = number(value[0], 0, 15, "a colour", line);
    c.bg = number(value[2], 0, 15, "a colour", line);
    expect_.colours.push_back(c);
  }

  void cursor(const std::vector<std::string_view>& head, int line) {
    if (expect_.cursor) fail_at(source_, line, "the cursor is expected twice");
    expect_.cursor = {line, number(head[1], 1, kScreenRows, "a row", line),
                      number(head[2], 1, kScreenCols, "a column", line)};
  }

  void exit_status(std::string_view value, int line) {
    if (expect_.exit_status) fail_at(source_, line, "exit is expected twice");
    expect_.exit_status = number(value, 0, 255, "an exit status", line);
  }

  void keys_left(std::string_view value, int line) {
    if (expect_.keys_left) fail_at(source_, line, "keys left is expected twice");
    expect_.keys_left = static_cast<std::size_t>(number(value, 0, 100000, "a key count", line));
    // The expectation holds only the count, so the line is kept here for the error finish may
    // raise.
    keys_left_line_ = line;
  }

  // Serves both the full list and the list of last items, with `into` choosing which, so a file
  // may give one of each. A line is a beep only when all of it is "<beep>"; within longer text
  // those characters are taken as spoken.
  void heard(std::optional<ScenarioExpectation::Heard>& into, int line) {
    if (into) fail_at(source_, line, "this heard block is given twice");
    ScenarioExpectation::Heard block{line, {}};
    for (const std::string& text : read_block(line)) {
      block.items.push_back(text == kBeep ? testing::Heard{true, {}} : testing::Heard{false, text});
    }
    into = std::move(block);
  }

  void heard_nothing(int line) {
    if (expect_.heard_all) fail_at(source_, line, "heard is expected twice");
    // Stored as a full list with no items, which equals a session's list only when nothing was
    // heard. A block cannot say this, since read_block refuses an empty one, and sharing heard_all
    // makes "heard:" and "heard nothing" exclude each other.
    expect_.heard_all = ScenarioExpectation::Heard{line, {}};
  }

  // `block` is empty for "no file", where the file must not exist. Both forms record the name in
  // files_seen_, so a file cannot be expected both present and absent.
  void file(std::string name, std::optional<std::vector<std::string>> block, int line) {
    if (!files_seen_.insert(name).second) fail_at(source_, line, "file " + name + " is expected twice");
    ScenarioExpectation::File f{line, std::move(name), std::nullopt};
    if (block) {
      std::string bytes;
      int block_line = line;
      for (const std::string& text : *block) bytes += unescape(text, source_, ++block_line);
      f.bytes = std::move(bytes);
    }
    expect_.files.push_back(std::move(f));
  }

  // The indented lines after a block's heading, without their indent; an empty block is an error.
  std::vector<std::string> read_block(int heading_line) {
    std::vector<std::string> block;
    // Stops at the first line without the indent and leaves it for parse. Only two spaces are
    // removed, so deeper indentation stays in the content.
    while (next_ < lines_.size() && lines_[next_].starts_with(kBlockIndent)) {
      block.push_back(lines_[next_++].substr(kBlockIndent.size()));
    }
    if (block.empty()) {
      fail_at(source_, heading_line,
              "the block is empty (indent its lines by two spaces; for no speech write \"heard nothing\")");
    }
    return block;
  }

  void finish() {
    // Can be judged only at the end of the file, since exit may be written after keys left.
    if (expect_.keys_left && !expect_.exit_status) {
      fail_at(source_, keys_left_line_,
              "keys left goes with exit: a session that waits for a key has used every key");
    }
    // keys_left is not counted here, as the check above has already tied it to exit. An
    // expectation with nothing in it would accept almost any session that ends up waiting for a
    // key.
    const bool expects_something = !expect_.rows.empty() || !expect_.colours.empty() || expect_.cursor ||
                                   expect_.heard_all || expect_.heard_last || !expect_.not_heard.empty() ||
                                   expect_.exit_status || !expect_.files.empty();
    if (!expects_something) throw ScenarioError(source_ + ": expects nothing");
  }

  std::string source_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  ScenarioExpectation expect_;
  std::set<int> rows_seen_;
  std::set<std::string> files_seen_;
  int keys_left_line_ = 0;
};

std::string read_control_file(const fs::path& path) {
  try {
    return read_file(path.string());
  } catch (const std::runtime_error&) {
    throw ScenarioError(path.string() + ": missing (every scenario has one)");
  }
}

// Key script lines: line ends are not keys and lines starting with '#' are comments.
std::string parse_key_file(const fs::path& path) {
  const std::string source = path.string();
  std::string keys;
  int line = 0;
  for (const std::string& text : lines_of(read_control_file(path), source)) {
    ++line;
    if (text.starts_with('#')) continue;
    if (text.ends_with(' ')) fail_at(source, line, "a line ends in a space (write <Space> for a space key)");
    try {
      // Parsed only to check the line, so that a bad key name is reported with its line number;
      // the result is dropped and the text itself is kept.
      parse_keys(text);
    } catch (const std::invalid_argument& error) {
      fail_at(source, line, error.what());
    }
    // Joined without a separator: the lines "ab" and "<Enter>" become "ab<Enter>". A script can
    // thus be broken over lines freely, except that a "#" key cannot come first on one.
    keys += text;
  }
  return keys;
}

// Each line is one argument exactly as written, so spaces need no quotes, and "#" starts no
// comment here. A folder without the file gives no arguments.
std::vector<std::string> parse_args_file(const fs::path& path) {
  std::vector<std::string> args;
  if (!fs::exists(path)) return args;
  int line = 0;
  for (const std::string& text : lines_of(read_control_file(path), path.string())) {
    ++line;
    if (text.empty()) fail_at(path.string(), line, "an empty argument line");
    args.push_back(text);
  }
  return args;
}

std::map<std::string, std::string> parse_env_file(const fs::path& path) {
  std::map<std::string, std::string> env;
  if (!fs::exists(path)) return env;
  int line = 0;
  for (const std::string& text : lines_of(read_control_file(path), path.string())) {
    ++line;
    const std::size_t equals = text.find('=');
    // Refuses a line with no "=" or with no name before it, which includes a blank line. The first
    // "=" divides, so "A=b=c" sets A to "b=c"; "A=" sets an empty value, and a repeated name keeps
    // its last one.
    if (equals == 0 || equals == std::string::npos) fail_at(path.string(), line, "write NAME=value");
    env[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return env;
}

std::string heard_text(const testing::Heard& heard) { return heard.beep ? std::string(kBeep) : heard.text; }

// One item a line, numbered; items that differ from `other` at the same place are marked "!".
std::string numbered(const std::vector<testing::Heard>& items,
                     const std::vector<testing::Heard>* other = nullptr) {
  if (items.empty()) return "    (nothing)\n";
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Compares by position, and an item past the other list's end also differs. With A, B expected
    // and A, C, B heard, item 2 is marked in the first list and items 2 and 3 in the second, so
    // one extra item marks what follows it too.
    const bool differs = other != nullptr && (i >= other->size() || (*other)[i] != items[i]);
    out += (differs ? "  ! " : "    ") + std::to_string(i + 1) + " " + heard_text(items[i]) + "\n";
  }
  return out;
}

// File bytes in the notation of a file block, indented.
std::string file_block(std::string_view bytes) {
  std::string out = "    ";
  for (const char c : escape(bytes)) {
    out += c;
    if (c == '\n') out += "    ";
  }
  if (out.ends_with("    ")) out.resize(out.size() - 4);
  return out.ends_with('\n') ? out : out + "\n";
}

// The line is that of the directive in the expect file, not of the key script.
std::string at_line(const char* what, int line) {
  return std::string(what) + " (expect:" + std::to_string(line) + ")";
}

void check_outcome(const ScenarioExpectation& expect, const SessionResult& r, std::vector<std::string>& out) {
  const std::string actual = r.ended ? "the program ended with status " + std::to_string(r.exit_status) +
                                           ", " + std::to_string(r.keys_left) + " keys of the script unused"
                                     : "the session waits for a key, every key used";
  // Without an exit directive, the session is expected still to be waiting for a key. Ending at
  // all is then a mismatch, whatever the status.
  if (!expect.exit_status) {
    if (r.ended)
      out.push_back("outcome\n  expected: the session waits for a key, every key used\n  actual:   " +
                    actual);
    return;
  }
  // A bare exit means that every key was used: "exit 0" fails if the program ended with status 0
  // but left two keys, unless "keys left 2" is written as well.
  const std::size_t keys_left = expect.keys_left.value_or(0);
  if (!r.ended || r.exit_status != *expect.exit_status || r.keys_left != keys_left) {
    out.push_back("outcome\n  expected: the program ended with status " +
                  std::to_string(*expect.exit_status) + ", " + std::to_string(keys_left) +
                  " keys of the script unused\n  actual:   " + actual);
  }
}

void check_screen(const ScenarioExpectation& expect, const SessionResult& r, std::vector<std::string>& out) {
  for (const auto& row : expect.rows) {
    if (r.row(row.row) != row.text) {
      out.push_back(at_line(("row " + std::to_string(row.row)).c_str(), row.line) + "\n  expected: \"" +
                    row.text + "\"\n  actual:   \"" + r.row(row.row) + "\"");
    }
  }
  for (const auto& colour : expect.colours) {
    // Gathers all the wrong cells of one directive into a single mismatch, so a region that is off
    // altogether gives one entry with a line for each cell.
    std::string wrong;
    for (int row = colour.first_row; row <= colour.last_row; ++row) {
      for (int col = colour.first_col; col <= colour.last_col; ++col) {
        const Cell& cell = r.cell(row, col);
        if (cell.fg == colour.fg && cell.bg == colour.bg) continue;
        wrong += "\n  actual:   row " + std::to_string(row) + " column " + std::to_string(col) + " is " +
                 std::to_string(cell.fg) + " on " + std::to_string(cell.bg);
      }
    }
    if (!wrong.empty()) {
      out.push_back(at_line("colour", colour.line) + "\n  expected: " + std::to_string(colour.fg) + " on " +
                    std::to_string(colour.bg) + wrong);
    }
  }
  if (expect.cursor && (r.screen.row() != expect.cursor->row || r.screen.col() != expect.cursor->col)) {
    out.push_back(at_line("cursor", expect.cursor->line) + "\n  expected: row " +
                  std::to_string(expect.cursor->row) + ", column " + std::to_string(expect.cursor->col) +
                  "\n  actual:   row " + std::to_string(r.screen.row()) + ", column " +
                  std::to_string(r.screen.col()));
  }
}

void check_heard(const ScenarioExpectation& expect, const SessionResult& r, std::vector<std::string>& out) {
  if (expect.heard_all && expect.heard_all->items != r.heard) {
    out.push_back(at_line("heard", expect.heard_all->line) + "\n  expected:\n" +
                  numbered(expect.heard_all->items, &r.heard) + "  actual:\n" +
                  numbered(r.heard, &expect.heard_all->items));
  }
  if (expect.heard_last) {
    const auto& tail = expect.heard_last->items;
    const bool holds =
        r.heard.size() >= tail.size() &&
        std::equal(tail.begin(), tail.end(), r.heard.end() - static_cast<std::ptrdiff_t>(tail.size()));
    if (!holds) {
      out.push_back(at_line("heard last", expect.heard_last->line) + "\n  expected to end with:\n" +
                    numbered(tail) + "  actual:\n" + numbered(r.heard));
    }
  }
  for (const auto& [line, text] : expect.not_heard) {
    // Matches a whole spoken text, not a part of one, and the false flag keeps beeps out. Only the
    // first occurrence is reported, counted from 1 to agree with the numbered list.
    const auto spoken = std::find(r.heard.begin(), r.heard.end(), testing::Heard{false, text});
    if (spoken != r.heard.end()) {
      out.push_back(at_line("not heard", line) + "\n  expected never to hear: " + text +
                    "\n  actual:   heard as item " + std::to_string(spoken - r.heard.begin() + 1) + " of\n" +
                    numbered(r.heard));
    }
  }
}

void check_files(const ScenarioExpectation& expect, const fs::path& dir, std::vector<std::string>& out) {
  for (const auto& file : expect.files) {
    const std::string path = (dir / file.name).string();
    const bool exists = file_exists(path);
    if (!file.bytes) {
      if (exists)
        out.push_back(at_line("no file", file.line) + " " + file.name + "\n  actual: it was written:\n" +
                      file_block(read_file(path)));
      continue;
    }
    if (!exists) {
      out.push_back(at_line("file", file.line) + " " + file.name + "\n  expected:\n" +
                    file_block(*file.bytes) + "  actual: no such file");
      continue;
    }
    const std::string actual = read_file(path);
    if (actual != *file.bytes) {
      const auto difference =
          std::mismatch(actual.begin(), actual.end(), file.bytes->begin(), file.bytes->end());
      out.push_back(at_line("file", file.line) + " " + file.name + ", first difference at byte " +
                    std::to_string(difference.first - actual.begin()) + "\n  expected:\n" +
                    file_block(*file.bytes) + "  actual:\n" + file_block(actual));
    }
  }
}

}  // namespace

// These names are reserved at the top of a scenario folder, as copy_working_files leaves them out
// of the working directory.
bool is_scenario_control_file(const std::string& name) {
  return name == "keys" || name == "expect" || name == "args" || name == "env";
}

ScenarioExpectation parse_expectation(const std::string& text, const std::string& source) {
  return ExpectParser(text, source).parse();
}

Scenario load_scenario(const fs::path& folder) {
  if (!fs::is_directory(folder)) throw ScenarioError(folder.string() + ": not a folder");
  Scenario s;
  s.folder = folder;
  // The keys and expect files must exist, while args and env may be absent. The first mistake
  // throws, so a scenario that loads has had all its control files parsed before anything runs.
  s.keys = parse_key_file(folder / "keys");
  s.args = parse_args_file(folder / "args");
  s.env = parse_env_file(folder / "env");
  s.expect = parse_expectation(read_control_file(folder / "expect"), (folder / "expect").string());
  return s;
}

void copy_working_files(const fs::path& folder, const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (is_scenario_control_file(name)) continue;
    // Copies a folder with everything in it, so a file named "keys" inside a subfolder is copied.
    // Nothing is overwritten: a file already in `dir` under the same name makes the copy throw.
    fs::copy(entry.path(), dir / name, fs::copy_options::recursive);
  }
}

// Copies nothing itself, so the working files must be in `dir` beforehand. Settings not given here
// keep their defaults, including the fixed local time.
SessionResult run_scenario(const Scenario& scenario, const fs::path& dir) {
  SessionSetup setup;
  setup.dir = dir;
  setup.args = scenario.args;
  setup.env = scenario.env;
  setup.keys = scenario.keys;
  return run_session(setup);
}

// Runs all the checks even after one has failed, so one run shows all the kinds of difference; an
// empty list means the session matched. `dir` must be the directory the session ran in, and still
// hold its files.
std::vector<std::string> scenario_mismatches(const ScenarioExpectation& expect, const SessionResult& result,
                                             const fs::path& dir) {
  std::vector<std::string> out;
  check_outcome(expect, result, out);
  check_screen(expect, result, out);
  check_heard(expect, result, out);
  check_files(expect, dir, out);
  return out;
}

// Gives the whole end state for a failure message; with no second list to compare, no heard item
// is marked.
std::string describe_session(const SessionResult& result) {
  return "screen:\n" + result.dump() + "cursor: row " + std::to_string(result.screen.row()) + ", column " +
         std::to_string(result.screen.col()) + "\nheard:\n" + numbered(result.heard);
}

}  // namespace qvl::testing
