#include "shell/catalog_source.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "catalog/book_number.h"
#include "catalog/catalog.h"
#include "formats/converted_file.h"
#include "text/cp437.h"

namespace qvl {
namespace {

bool starts_with_lower(std::string_view line, std::string_view lower_prefix) {
  if (line.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    if (text::lower_char(line[i]) != lower_prefix[i]) return false;
  }
  return true;
}

// The parser's own rules, as the web page and PDF readers ask them. The web issues and the
// large-print PDFs are issues of the digital years, so a block opens a book as an entry opens
// in those: its book number ends its line (alone or before a reading time) within its first
// three lines, and does not open it.
class CatalogBookRules final : public BookRules {
 public:
  CatalogBookRules() {
    digital_issue_.record_marker = " RC ";
    digital_issue_.entry_rules = EntryRules::DigitalNumbers;
  }
  bool opens_book(const std::vector<std::string>& lines) const override {
    ParagraphLines paragraph;
    paragraph.start();
    paragraph.line_count = static_cast<int>(std::min<std::size_t>(lines.size(), kMaxEntryLines));
    for (int i = 1; i <= paragraph.line_count; ++i) {
      paragraph.lines[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i - 1)];
    }
    std::string joined;
    return is_entry(paragraph, digital_issue_, joined);
  }
  bool begins_with_book_number(std::string_view line) const override {
    return book_number_length_at(line, 0) != 0;
  }
  bool begins_own_line(std::string_view line) const override {
    return begins_with_book_number(line) || line.starts_with("by ") || starts_with_lower(line, "read by ") ||
           starts_with_lower(line, "narrated by ");
  }

 private:
  CatalogState digital_issue_;  // only its entry rules and record marker are read
};

// The first bytes of the file, and the file back at its start.
std::string head_of(InputFile& file, std::error_code& error) {
  std::string head(kFormatSniffBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const std::size_t n = file.read(head.data() + got, head.size() - got, error);
    if (n == 0 || error) break;
    got += n;
  }
  head.resize(got);
  if (!error) file.rewind(error);
  return head;
}

}  // namespace

const BookRules& catalog_book_rules() {
  static const CatalogBookRules rules;
  return rules;
}

namespace {

// At most the first `bytes` of another file: the head of a web page that the shelf lists.
class HeadOfFile final : public InputFile {
 public:
  HeadOfFile(std::unique_ptr<InputFile> file, std::uint64_t bytes) : file_(std::move(file)), bytes_(bytes) {}
  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_ - read_));
    const std::size_t got = room == 0 ? 0 : file_->read(buffer, room, error);
    read_ += got;
    return got;
  }
  bool rewind(std::error_code& error) override {
    read_ = 0;
    return file_->rewind(error);
  }
  std::optional<FileIdentity> identity() const override { return file_->identity(); }

 private:
  std::unique_ptr<InputFile> file_;
  std::uint64_t bytes_;
  std::uint64_t read_ = 0;
};

enum class Reading { Whole, Head };

CatalogSource open_source(FileSystem& fs, FormatReaders& readers, const std::string& path, Reading reading) {
  CatalogSource source;
  std::error_code error;
  std::unique_ptr<InputFile> file = fs.open_read(path, error);
  if (!file) {
    source.open_error = error;
    source.problem = error.message();
    return source;
  }
  const std::string head = head_of(*file, error);
  if (error) {
    source.problem = error.message();
    return source;
  }
  source.format = format_of(head);
  if (source.format == SourceFormat::Text) {
    source.file = std::move(file);
    return source;
  }
  const FormatReader* reader = readers.reader(source.format, source.problem);
  if (reader == nullptr) return source;
  Converter convert;
  if (source.format == SourceFormat::WebPage) {
    if (reading == Reading::Head) file = std::make_unique<HeadOfFile>(std::move(file), kListedWebPageBytes);
    convert = [reader](std::string_view bytes) { return reader->web_page_text(bytes, catalog_book_rules()); };
  } else {
    const int pages = reading == Reading::Head ? kListedPdfPages : 0;
    convert = [reader, pages](std::string_view bytes) {
      return reader->pdf_text(bytes, catalog_book_rules(), pages);
    };
  }
  ConvertedOpening opened = open_converted(std::move(file), std::move(convert));
  source.file = std::move(opened.file);
  source.problem = std::move(opened.problem);
  return source;
}

}  // namespace

CatalogSource open_catalog_source(FileSystem& fs, const std::string& path, FormatReaders& readers) {
  return open_source(fs, readers, path, Reading::Whole);
}

CatalogSource open_catalog_head(FileSystem& fs, const std::string& path, FormatReaders& readers) {
  return open_source(fs, readers, path, Reading::Head);
}

}  // namespace qvl
