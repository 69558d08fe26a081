// The append and export writer. The entry's lines are built in memory first and reach the file
// in one write, with the file opened and closed for this entry alone; the message and the
// counters change only when the entry is in the file, so "appended" is heard only when it was.
// A file that cannot be written leaves qvl running with the reason on row 24.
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

constexpr std::string_view kPartWritten = " (the end of the file may hold part of the entry)";
constexpr std::string_view kMayBeIncomplete = " (the entry may be incomplete in the file)";

void close_quietly(OutputFile& file) {
  std::error_code ignored;
  file.close(ignored);
}

// Appends `lines` to the file; on failure returns what row 24 should say. Nothing already in the
// file is rewritten: the file is only ever opened for appending.
std::optional<std::string> append_to_file(FileSystem& fs, const Destination& to,
                                          std::string_view lines) {
  std::error_code error;
  auto failure = [&](std::string_view step, std::string_view aftermath) {
    return std::string(to.failure_prefix) + ": could not " + std::string(step) + " " + to.path +
           ": " + error.message() + std::string(aftermath);
  };
  std::unique_ptr<OutputFile> file = fs.open_append(to.path, error);
  if (!file) return failure("open", "");
  if (!file->write(lines, error)) {
    close_quietly(*file);
    return failure("write", kPartWritten);
  }
  // A full disk may only show when the data is forced out or the file is closed.
  if (!file->flush(error) || !file->sync(error)) {
    close_quietly(*file);
    return failure("finish writing", kMayBeIncomplete);
  }
  if (!file->close(error)) return failure("finish writing", kMayBeIncomplete);
  return std::nullopt;
}

void remember_number(Session& s) {
  const std::string& number = s.catalog.entry.field(field::kNumber);
  std::string& appended = s.output.appended_numbers;
  if (appended.find(number) == std::string::npos) appended += number;
}

enum class Written { Yes, Refused, Failed };

Written write_entry(Session& s, const std::string& template_line, Labels labels,
                    const Destination& to) {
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
