// The append and export writer. The entry's lines are built in memory first and reach the file
// in one write, with the file opened and closed for this entry alone; the message and the
// counters change only when the entry is in the file, so "appended" is heard only when it was.
// A write that fails at any step takes its bytes out of the file again, so the file is as it
// was and the next entry does not land behind a fragment. A file that cannot be written leaves
// qvl running with the reason on row 24.
#include "output/writer.h"

#include <optional>

#include "output/entry_format.h"
#include "session/heard.h"

namespace qvl {
namespace {

struct Destination {
  const std::string& path;
  std::string_view failure_prefix;  // "Not appended" or "Not exported"
  std::string_view empty_template;  // heard after the beep of a template without fields
};

std::string failure(const Destination& to, std::string_view step, const std::error_code& error) {
  return std::string(to.failure_prefix) + ": could not " + std::string(step) + " " + to.path + ": " +
         error.message();
}

// After a failed step: takes the entry's bytes out of the file again and closes it. The message
// says so only when part of the entry may be left (a cut that failed, another program's bytes
// after ours, a FIFO or device that passed them on).
std::string undo(OutputFile& file, const Destination& to, std::string message, bool closed) {
  std::error_code cut_error;
  if (!file.cut_back(cut_error)) {
    message += cut_error == FileError::SentOn ? "; " + to.path + " may have got part of the entry"
                                              : "; " + to.path + " may now hold part of the entry";
  }
  if (!closed) {
    std::error_code ignored;  // the failure already said is the one that matters
    file.close(ignored);
  }
  return message;
}

// Appends `lines` to the file; on failure returns what row 24 should say. Nothing already in the
// file is rewritten: the file is only ever opened for appending, and cut back no further than
// where the entry began.
std::optional<std::string> append_to_file(FileSystem& fs, const Destination& to, std::string_view lines) {
  std::error_code error;
  std::unique_ptr<OutputFile> file = fs.open_append(to.path, error);
  if (!file) return failure(to, "open", error);
  if (!file->write(lines, error)) return undo(*file, to, failure(to, "write", error), false);
  // A full disk may only show when the data is forced out or the file is closed.
  if (!file->flush(error) || !file->sync(error)) {
    return undo(*file, to, failure(to, "finish writing", error), false);
  }
  if (!file->close(error)) return undo(*file, to, failure(to, "finish writing", error), true);
  return std::nullopt;
}

void remember_number(Session& s) {
  const std::string& number = s.catalog.entry.field(field::kNumber);
  std::string& appended = s.output.appended_numbers;
  if (appended.find(number) == std::string::npos) appended += number;
}

enum class Written { Yes, Refused, Failed };

Written write_entry(Session& s, const std::string& template_line, Labels labels, const Destination& to) {
  if (!template_has_fields(template_line)) {
    heard::refuse(s, to.empty_template);
    return Written::Refused;
  }
  const std::string lines = format_entry(s, template_line, labels);
  if (const auto failure = append_to_file(s.fs, to, lines)) {
    announce(s, *failure);
    return Written::Failed;
  }
  remember_number(s);
  return Written::Yes;
}

Written append(Session& s) {
  const Written written = write_entry(s, s.config.append_template, Labels::With,
                                      {s.files.append, "Not appended", heard::kAppendTemplateEmpty});
  if (written == Written::Yes) {
    ++s.output.appended_count;
    announce(s, "appended");
  }
  return written;
}

Written export_current(Session& s) {
  if (!s.option(option::kEnableExport)) {
    heard::refuse(s, heard::kExportOff);
    return Written::Refused;
  }
  const Written written = write_entry(s, s.config.export_template, Labels::Without,
                                      {s.files.export_file, "Not exported", heard::kExportTemplateEmpty});
  if (written == Written::Yes) {
    ++s.output.exported_count;
    announce(s, "Exported");
  }
  return written;
}

}  // namespace

Next append_entry(Session& s) {
  append(s);
  return Next::Wait;
}

Next export_entry(Session& s) {
  export_current(s);
  return Next::Wait;
}

Next append_and_export(Session& s) {
  // After a failed append the export is not tried: the failure stays on row 24, and pressing "l"
  // again once the file is writable does not export the entry a second time.
  if (append(s) != Written::Failed) export_current(s);
  return Next::Wait;
}

}  // namespace qvl
