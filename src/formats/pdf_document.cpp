#include "formats/pdf_document.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <memory>

namespace qvl {
namespace {

constexpr std::string_view kNoText = "the PDF file holds no text (its pages may be pictures)";

void ignore_poppler_message(const std::string& /*message*/, void* /*closure*/) {}

PdfWord word_of(const poppler::text_box& box) {
  PdfWord word;
  const poppler::byte_array utf8 = box.text().to_utf8();
  word.text.assign(utf8.begin(), utf8.end());
  const poppler::rectf area = box.bbox();
  word.left = area.left();
  word.top = area.top();
  word.right = area.right();
  word.bottom = area.bottom();
  word.font_size = box.get_font_size();
  word.space_after = box.has_space_after();
  return word;
}

}  // namespace

std::vector<PdfPageLines> pdf_page_lines(std::string_view bytes, std::string& problem) {
  problem.clear();
  poppler::set_debug_error_function(ignore_poppler_message, nullptr);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    problem = "it is too large a PDF file";
    return {};
  }
  const std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!document) {
    problem = "it is a damaged PDF file, or none at all";
    return {};
  }
  if (document->is_locked()) {
    problem = "the PDF file is locked with a password";
    return {};
  }
  const int page_count = document->pages();
  if (page_count <= 0) {
    problem = "the PDF file holds no pages";
    return {};
  }
  std::vector<PdfPageLines> pages;
  std::size_t text_bytes = 0;
  std::vector<PdfWord> words;
  for (int number = 0; number < page_count; ++number) {
    const std::unique_ptr<poppler::page> page(document->create_page(number));
    if (!page) continue;
    words.clear();
    for (const poppler::text_box& box : page->text_list(poppler::page::text_list_include_font)) {
      words.push_back(word_of(box));
      text_bytes += words.back().text.size() + 1;
    }
    if (text_bytes > kMostPdfTextBytes) {
      problem = "the PDF file holds more than " + std::to_string(kMostPdfTextBytes >> 20) + " MB of text";
      return {};
    }
    pages.push_back(lines_of_page(words));
  }
  if (text_bytes == 0) {
    problem = kNoText;
    return {};
  }
  return pages;
}

Conversion pdf_text(std::string_view bytes, const BookRules& rules) {
  Conversion conversion;
  std::vector<PdfPageLines> pages = pdf_page_lines(bytes, conversion.problem);
  if (!conversion.problem.empty()) return conversion;
  CatalogTextWriter writer;
  for (const TextParagraph& paragraph : paragraphs_of_pages(std::move(pages), rules)) writer.add(paragraph);
  conversion.text = writer.take();
  if (conversion.text.empty()) conversion.problem = kNoText;  // page numbers and running heads alone
  return conversion;
}

}  // namespace qvl
