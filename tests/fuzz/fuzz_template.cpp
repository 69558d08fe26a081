// The template writer on any template: one fixed entry, written through a fuzzed append and
// export template. Each word after the first that names a field (in any letter case) gives
// exactly one line, in order, with its label when appending; other words give nothing. The
// writer then appends those lines to a file that already holds text, while the file fails at a
// chosen step: the file is left exactly as it was (or, when cutting back fails as well, holds
// the old text and part of the entry, and row 24 says so), and the entry counts as written only
// when all of it reached the file.
//
// Input: one control byte (bits 0-2: the step that fails, 6 a write whose cut back fails too;
// the rest: after how many bytes a failing write stops), then the template line.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "output/entry_format.h"
#include "output/writer.h"
#include "session/session.h"
#include "store/template_fields.h"
#include "text/cp437.h"
#include "text/words.h"

namespace {

using qvl::fuzz::require;

// Stands in for the screen and keyboard so that a run never blocks: frames are accepted and
// dropped, polling finds no key, and a wait for a key returns Esc at once.
class QuietTerminal final : public qvl::Terminal {
 public:
  bool present(const qvl::Frame&) override { return true; }
  void bell() override {}
  qvl::Key wait_key() override { return qvl::Key::plain(qvl::keys::kEsc); }
  std::optional<qvl::Key> poll_key() override { return std::nullopt; }
  void begin_full_screen() override {}
  void suspend() override {}
  void resume() override {}
  void end(const qvl::ScreenModel&) override {}
  void hang_up(std::string_view) override {}
};

// Keeps the last text spoken: row 24 shows only its first 80 columns.
class LastSpoken final : public qvl::SpeechChannel {
 public:
  void speak(std::string_view utf8, qvl::SpeechKind) override { last = utf8; }
  void beep() override {}
  std::string last;
};

// Holds the time still, so the date and time fields have one right answer: 2026, 3, 7, 9, 5, 4
// must come out as 03-07-2026 and 09:05:04, the strings value_of expects. The parts below ten make
// a missing leading zero show; change both places together.
class FixedClock final : public qvl::Clock {
 public:
  qvl::LocalTime now() const override { return {2026, 3, 7, 9, 5, 4}; }
  std::chrono::milliseconds monotonic() const override { return {}; }
};

// Starts nothing and answers -1 to any command.
class NoProcesses final : public qvl::Processes {
 public:
  int run(const std::vector<std::string>&) override { return -1; }
};

// The order is part of the input format: the target casts the low three bits of the control byte
// straight to this type, so 1 is Open and 6 is WriteAndCutBack. Moving a name changes what saved
// inputs test.
enum class Failing { Nothing, Open, Write, Flush, Sync, Close, WriteAndCutBack };

// Files in memory, opened for appending only; one chosen step fails.
class MemoryFileSystem final : public qvl::FileSystem {
 public:
  std::map<std::string, std::string> files;
  // Holds for the whole file system, not for one file, so an export tried after a failed append
  // would meet the same failure.
  Failing failing = Failing::Nothing;
  std::size_t write_stops_after = 0;  // bytes a failing write still puts in the file

  std::string current_directory() const override { return "/"; }
  qvl::EntryType type_of(const std::string& path) const override {
    return files.count(path) ? qvl::EntryType::Regular : qvl::EntryType::Missing;
  }
  std::optional<std::vector<std::string>> list_directory(const std::string&) const override {
    return std::nullopt;
  }
  std::unique_ptr<qvl::InputFile> open_read(const std::string&, std::error_code& error) override {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return nullptr;
  }
  std::unique_ptr<qvl::OutputFile> create_new(const std::string&, std::error_code& error) override {
    error = std::make_error_code(std::errc::read_only_file_system);
    return nullptr;
  }
  std::unique_ptr<qvl::FileLock> lock(const std::string&, std::chrono::milliseconds,
                                      std::error_code& error) override {
    error = std::make_error_code(std::errc::read_only_file_system);
    return nullptr;
  }
  // Gives the path back unchanged, so no file here is a link to another.
  std::optional<std::string> link_target(const std::string& path, std::error_code&) const override {
    return path;
  }
  // Counts up from 0-1, so no two calls on one file system give the same tag.
  std::string temporary_tag() override { return "0-" + std::to_string(++temporaries_); }
  unsigned long temporaries_ = 0;
  std::unique_ptr<qvl::OutputFile> open_append(const std::string& path, std::error_code& error) override {
    // Refused before files[path] is reached, because that lookup would create an empty file for a
    // path not yet in the map.
    if (failing == Failing::Open) {
      error = std::make_error_code(std::errc::permission_denied);
      return nullptr;
    }
    // The new file writes straight into the map's string. References to elements of a std::map
    // stay valid when others are inserted, so the append and export files can't disturb each
    // other.
    return std::make_unique<AppendFile>(*this, files[path]);
  }
  bool rename(const std::string&, const std::string&, std::error_code& error) override {
    return refuse(error);
  }
  bool remove(const std::string&, std::error_code& error) override { return refuse(error); }
  std::optional<unsigned> permissions(const std::string&) const override { return std::nullopt; }
  bool set_permissions(const std::string&, unsigned, std::error_code& error) override {
    return refuse(error);
  }
  bool sync_directory(const std::string&, std::error_code& error) override { return refuse(error); }

 private:
  // Shared answer of the calls that would change the file system in some way other than appending:
  // a read-only error and false.
  static bool refuse(std::error_code& error) {
    error = std::make_error_code(std::errc::read_only_file_system);
    return false;
  }
  // An open file that changes the stored string at once, with no buffer between. A failed flush,
  // sync or close therefore comes when the written bytes are already in the file, and the old
  // content returns only if the writer calls cut_back.
  class AppendFile final : public qvl::OutputFile {
   public:
    AppendFile(MemoryFileSystem& owner, std::string& content)
        : owner_(owner), content_(content), length_at_open_(content.size()) {}
    bool write(std::string_view bytes, std::error_code& error) override {
      if (owner_.failing != Failing::Write && owner_.failing != Failing::WriteAndCutBack) {
        content_ += bytes;
        return true;
      }
      // substr stops at the end of bytes, so a write no longer than write_stops_after lands whole
      // and is still reported as failed. The writer has to go by the result, not by what reached
      // the file.
      content_ += bytes.substr(0, owner_.write_stops_after);
      return fail(error);
    }
    bool cut_back(std::error_code& error) override {
      // Reports a different error from the failed write before it, and leaves the part already
      // written in place.
      if (owner_.failing == Failing::WriteAndCutBack) {
        error = std::make_error_code(std::errc::io_error);
        return false;
      }
      // Goes back to the length found when the file was opened, which undoes any number of writes
      // made since, not just the last.
      content_.resize(length_at_open_);
      return true;
    }
    // When another step was chosen, the first test is true and error is left untouched; otherwise
    // fail sets the error and supplies the false result. sync and close work the same way.
    bool flush(std::error_code& error) override { return owner_.failing != Failing::Flush || fail(error); }
    bool sync(std::error_code& error) override { return owner_.failing != Failing::Sync || fail(error); }
    bool close(std::error_code& error) override { return owner_.failing != Failing::Close || fail(error); }

   private:
    static bool fail(std::error_code& error) {
      error = std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    MemoryFileSystem& owner_;
    std::string& content_;
    std::size_t length_at_open_;
  };
};

// Not empty, so that a writer that truncates or overwrites the file is noticed as well as one that
// leaves bytes behind.
constexpr std::string_view kOldText = "an entry appended before\r\n";

// Sets up the entry whose field values value_of repeats; a change here needs the same change
// there. The book numbers are in small letters on purpose of the check: value_of expects RC 40101,
// while the list of appended numbers must hold rc 40101.
void fill_entry(qvl::Session& s) {
  qvl::Entry& entry = s.catalog.entry;
  // Lines count from 1, so element 0 is left alone.
  entry.line_count = 4;
  entry.lines[1] = "A Quiet Hour at Fennick Hall RC 40101";
  entry.lines[2] = "by Harriet Whitcombe";
  entry.lines[3] = "Read by Tobias Renner";
  entry.lines[4] = "2 cassettes";
  entry.field(qvl::field::kNumber) = "rc 40101";
  entry.field(qvl::field::kTitle) = "A Quiet Hour at Fennick Hall";
  entry.field(qvl::field::kAuthor) = "Harriet Whitcombe";
  entry.field(qvl::field::kNarrator) = "Tobias Renner";
  entry.field(qvl::field::kCassette) = "2 cassettes TBT January-February 1998";
  entry.field(qvl::field::kPrequel) = "rc 40099";
  entry.field(qvl::field::kSequel) = "rc 40102";
  s.catalog.entry_number = 17;
  s.catalog.entry_parsed = 1;
  s.catalog.current_heading = "FICTION";
  s.catalog.current_category = "Mysteries";
  s.catalog.status_text = "FICTION Mysteries";
  s.catalog.issue_header[1] = "Talking Book Topics, Northfield Regional Edition";
  // These two names are also the keys the target uses in the file map when it fills and checks the
  // files.
  s.files.source = "tbt-comma.txt";
  s.files.append = "out.txt";
  s.files.export_file = "export.txt";
  s.config.options[qvl::option::kEnableExport] = 1;
  s.config.options[qvl::option::kSpeakInfoLine] = 1;
}

// What each field gives for the entry above (the writer's table of fields).
std::string value_of(int field) {
  switch (field) {
    case qvl::template_field::kBlank:
      // A blank field has no text but still makes a line: expected_lines adds the line end after
      // the empty value.
      return "";
    case qvl::template_field::kNumber:
      return "RC 40101";
    case qvl::template_field::kTitle:
      return "A Quiet Hour at Fennick Hall";
    case qvl::template_field::kAuthor:
      return "Harriet Whitcombe";
    case qvl::template_field::kNarrator:
      return "Tobias Renner";
    case qvl::template_field::kHeading:
      return "FICTION";
    case qvl::template_field::kCategory:
      return "Mysteries";
    case qvl::template_field::kCassette:
      return "2 cassettes TBT January-February 1998";
    case qvl::template_field::kStatus:
      return "FICTION Mysteries";
    case qvl::template_field::kPrequel:
      return "RC 40099";
    case qvl::template_field::kSequel:
      return "RC 40102";
    case qvl::template_field::kSource:
      return "tbt-comma.txt";
    case qvl::template_field::kMark:
      return "17";
    case qvl::template_field::kDate:
      return "03-07-2026";
    case qvl::template_field::kTime:
      return "09:05:04";
    case qvl::template_field::kType:
      return "Talking Book Topics, Northfield Regional Edition";
    // A field in the name table that has no case above ends here, and the comparison then fails
    // unless the writer really prints a question mark.
    default:
      return "?";
  }
}

// Depends on the numbering of the field constants: kPrequel and whatever is numbered after it
// carry a label, and of those before it just author and narrator do. A field inserted in the
// numbering may need a change here.
bool has_label(int field) {
  return field == qvl::template_field::kAuthor || field == qvl::template_field::kNarrator ||
         field >= qvl::template_field::kPrequel;
}

// The lines a template must give, built from its words.
std::string expected_lines(std::string_view template_line, bool labels) {
  std::string out;
  const std::vector<std::string_view> words = qvl::text::split_words(template_line);
  // Starts at 1 because the first word of a template is never taken as a field, even if it is
  // spelled like one.
  for (std::size_t i = 1; i < words.size(); ++i) {
    // 0 means that no name matched, which is why the name table is searched from 1. The search
    // stops at the first match.
    int field = 0;
    for (int k = 1; k <= qvl::kTemplateFieldCount && field == 0; ++k) {
      if (qvl::text::to_upper(words[i]) == qvl::text::to_upper(qvl::kTemplateFieldNames[k])) field = k;
    }
    if (field == 0) continue;
    // The label is the template's own word in capitals. A second word naming the author gives
    // "AUTHOR: Harriet Whitcombe" with labels and "Harriet Whitcombe" without.
    if (labels && has_label(field)) out += qvl::text::to_upper(words[i]) + ": ";
    out += value_of(field) + "\r\n";
  }
  return out;
}

std::string row_24(qvl::Console& console) { return console.screen().row_text(24); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  std::string template_line(input.rest());
  // A template is a single line, so line breaks are taken out of the fuzzed bytes; other odd bytes
  // stay in.
  std::erase(template_line, '\r');
  std::erase(template_line, '\n');

  // These objects are declared before the session that is built on them, so they are destroyed
  // after it.
  QuietTerminal terminal;
  LastSpoken speech;
  qvl::Console console(terminal, speech);
  MemoryFileSystem file_system;
  FixedClock clock;
  NoProcesses processes;
  qvl::Environment env;
  qvl::Session session(console, file_system, clock, processes, env);
  fill_entry(session);
  session.config.append_template = template_line;
  session.config.export_template = template_line;

  // Formatting is checked on its own first; the results then serve as the yardstick for what the
  // files must hold.
  const std::string appended = qvl::format_entry(session, template_line, qvl::Labels::With);
  require(appended == expected_lines(template_line, true), "append lines follow the template", template_line);
  const std::string exported = qvl::format_entry(session, template_line, qvl::Labels::Without);
  require(exported == expected_lines(template_line, false), "export lines follow the template",
          template_line);

  // For example, control byte 42 (binary 00101010) gives step 2, a failing write, that stops after
  // 5 bytes. Step 7 names no failure and runs like 0, and the upper five bits give 0 to 31 bytes.
  const int step = control & 7;
  file_system.failing = step <= 6 ? static_cast<Failing>(step) : Failing::Nothing;
  file_system.write_stops_after = control >> 3;
  file_system.files["out.txt"] = kOldText;
  file_system.files["export.txt"] = kOldText;
  // Counts words, not fields. Two words that name no field still make a template that is written:
  // the appended text is empty, yet the write must be counted or its failure reported.
  const bool writable = qvl::text::word_count(template_line) >= 2;

  qvl::append_and_export(session);
  const std::string& out = file_system.files["out.txt"];
  require(out.starts_with(kOldText), "what the append file held stays as it was", out);
  // Holds whichever step was set to fail, so this case is settled before the failure is looked at.
  if (!writable) {
    require(out == kOldText && session.output.appended_count == 0,
            "a template without fields writes nothing");
    return 0;
  }
  if (file_system.failing == Failing::Nothing) {
    require(out == std::string(kOldText) + appended, "the entry is appended whole", out);
    require(file_system.files["export.txt"] == std::string(kOldText) + exported,
            "the entry is exported whole", file_system.files["export.txt"]);
    require(session.output.appended_count == 1 && session.output.exported_count == 1,
            "both writes are counted");
    require(session.output.appended_numbers.find("rc 40101") != std::string::npos,
            "the book number is remembered");
    // The export comes after the append, so its message is the one left on the row.
    require(row_24(console) == "Exported", "row 24 tells the last write", row_24(console));
  } else {
    const std::string& said = speech.last;
    const bool part_left = out.size() > kOldText.size();
    if (file_system.failing == Failing::WriteAndCutBack) {
      // Equality is allowed because a failing write may land whole: a 27-byte entry written in one
      // piece with a stop after 31 bytes is all there, though the write failed.
      require(out.size() <= kOldText.size() + appended.size(), "nothing but the entry is added", out);
      // With a stop after 0 bytes nothing is left behind, and the message about a part isn't
      // required.
      require(!part_left || said.find("out.txt may now hold part of the entry") != std::string::npos,
              "a part left behind is said", said);
    } else {
      require(out == kOldText, "a failed append leaves the file exactly as it was", out);
    }
    require(session.output.appended_count == 0 && session.output.exported_count == 0,
            "a failed write is not counted");
    require(session.output.appended_numbers.empty(), "a failed write remembers no book number");
    require(said.starts_with("Not appended: "), "row 24 says the entry was not appended", said);
    // Step 6 tests this hardest: an export tried by mistake could not be cut back, so its bytes
    // would stay in the file.
    require(file_system.files["export.txt"] == kOldText, "after a failed append nothing is exported");
  }
  return 0;
}
