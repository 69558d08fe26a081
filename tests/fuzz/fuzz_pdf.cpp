// The PDF reader. Input: a control byte, then either (bit 0 clear) any bytes as a PDF file, read
// through poppler, or (bit 0 set) words laid out on pages, read by the layout alone, which is
// where the reader's own rules are: records of eight bytes each give a word (its text from a
// list of catalogue words and pieces, whether a space follows it, whether a new page begins
// with it, its left edge, top, width, height and type size).
// Either way the reader gives a text form or a reason, never both; the text form is well made
// (text_form_checks.h) and the same when read again; from words, every line is at most
// kCatalogTextWidth characters unless it is one word, and no paragraph holds more words than
// were laid out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pdf_document.h"
#include "formats/pdf_layout.h"
#include "fuzz/text_form_checks.h"
#include "shell/catalog_source.h"

namespace {

using qvl::fuzz::require;

constexpr std::array<std::string_view, 32> kWords{
    "Talking", "Book",     "Topics,",  "DB139182",    "DB",    "139182",
    "by",      "Read",     "Narrated", "Jane",        "Smith", "Page",
    "12",      "-",        "ex-",      "traordinary", "3-",    "6",
    "Grades",  "Mystery",  "hours",    "minutes",     "The",   "a",
    "Lantern", "Keeper's", "(DB",      "81234).",     "2021.", "\xC3\xA9t\xC3\xA9",
    "xii",     "\xC2\xAD"};

std::size_t count_words(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

std::vector<qvl::PdfPageLines> pages_of(qvl::fuzz::FuzzInput& input, std::size_t& word_count) {
  std::vector<std::vector<qvl::PdfWord>> pages(1);
  while (!input.empty()) {
    const std::uint8_t kind = input.byte();
    const auto number = [&input]() { return static_cast<double>(input.byte() << 8 | input.byte()) / 64; };
    qvl::PdfWord word;
    word.text = kWords[kind & 31];
    word.space_after = (kind & 32) != 0;
    if ((kind & 64) != 0 && !pages.back().empty()) pages.emplace_back();
    word.left = number();
    word.top = number();
    word.right = word.left + input.byte() / 2.0;
    word.bottom = word.top + input.byte() / 8.0;
    word.font_size = input.byte() / 8.0;
    pages.back().push_back(word);
    ++word_count;
  }
  std::vector<qvl::PdfPageLines> lines;
  for (const std::vector<qvl::PdfWord>& words : pages) lines.push_back(qvl::lines_of_page(words));
  return lines;
}

std::string text_of(std::vector<qvl::PdfPageLines> pages) {
  qvl::CatalogTextWriter writer;
  for (const qvl::TextParagraph& paragraph :
       qvl::paragraphs_of_pages(std::move(pages), qvl::catalog_book_rules())) {
    writer.add(paragraph);
  }
  return writer.take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  if ((control & 1) == 0) {
    const std::string_view pdf = input.rest();
    const qvl::Conversion conversion = qvl::pdf_text(pdf, qvl::catalog_book_rules());
    require(conversion.problem.empty() != conversion.text.empty(), "a text form or a reason, never both",
            conversion.problem);
    qvl::fuzz::check_text_form(conversion.text);
    const qvl::Conversion again = qvl::pdf_text(pdf, qvl::catalog_book_rules());
    require(again.text == conversion.text && again.problem == conversion.problem,
            "reading again gives the same");
    return 0;
  }
  std::size_t word_count = 0;
  qvl::fuzz::FuzzInput words = input;
  const std::string text = text_of(pages_of(input, word_count));
  qvl::fuzz::check_text_form(text);
  require(count_words(text) <= word_count, "no more words than were laid out", text);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = std::string_view(text).substr(at, end - at);
    std::size_t characters = 0;
    for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    require(characters <= qvl::kCatalogTextWidth || line.find(' ') == std::string_view::npos,
            "a line is at most 72 characters, or one word", line);
    at = end + 1;
  }
  std::size_t again_count = 0;
  require(text_of(pages_of(words, again_count)) == text, "reading again gives the same");
  return 0;
}
