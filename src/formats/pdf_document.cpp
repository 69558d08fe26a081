#include "formats/pdf_document.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <system_error>
#include <thread>

#include "text/utf8.h"

namespace qvl {
namespace {

constexpr std::string_view kNoText = "the PDF file holds no text (its pages may be pictures)";

void ignore_poppler_message(const std::string& /*message*/, void* /*closure*/) {}

PdfWord word_of(const poppler::text_box& box) {
  PdfWord word;
  // Converted here: the library's own conversion opens an iconv converter for every word, which
  // cost as much as all the rest of reading the words.
  const poppler::ustring text = box.text();
  text::append_utf16_as_utf8(text.data(), text.size(), word.text);
  const poppler::rectf area = box.bbox();
  word.left = area.left();
  word.top = area.top();
  word.right = area.right();
  word.bottom = area.bottom();
  word.space_after = box.has_space_after();
  return word;
}

std::unique_ptr<poppler::document> open_document(std::string_view bytes) {
  return std::unique_ptr<poppler::document>(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
}

// The pages' lines, each page's at its place, filled by the readers at once.
struct PageReading {
  explicit PageReading(int page_count) : pages(static_cast<std::size_t>(page_count)) {}
  std::vector<PdfPageLines> pages;
  std::atomic<std::size_t> text_bytes{0};  // past kMostPdfTextBytes, every reader stops
};

// Poppler takes a page's words out of it one at a time, for a good share of the time converting
// each word's text on its own; a large-print issue has hundreds of pages. So up to kMostReaders
// threads read the pages at once, each through its own document (poppler's objects are for one
// thread), reader r taking pages r, r + readers, ... A reader is only worth its start for at
// least kPagesPerReader pages.
constexpr int kMostReaders = 4;
constexpr int kPagesPerReader = 24;

int reader_count(int pages) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(pages / kPagesPerReader, 1, std::min(kMostReaders, cores));
}

void read_pages(poppler::document& document, int first, int step, PageReading& reading) {
  std::vector<PdfWord> words;
  for (int number = first; number < static_cast<int>(reading.pages.size()); number += step) {
    if (reading.text_bytes.load() > kMostPdfTextBytes) return;
    const std::unique_ptr<poppler::page> page(document.create_page(number));
    if (!page) continue;
    words.clear();
    std::size_t bytes = 0;
    // Without the fonts: asking for them costs half as much again as the rest of the page, and a
    // word's height serves as its type size.
    for (const poppler::text_box& box : page->text_list()) {
      words.push_back(word_of(box));
      bytes += words.back().text.size() + 1;
    }
    reading.text_bytes += bytes;
    reading.pages[static_cast<std::size_t>(number)] = lines_of_page(words);
  }
}

// Poppler's message function is one for the whole program, and the shelf's search converts PDFs
// on several threads at once: it is set once.
void silence_poppler() {
  static const bool silenced = (poppler::set_debug_error_function(ignore_poppler_message, nullptr), true);
  (void)silenced;
}

}  // namespace

std::vector<PdfPageLines> pdf_page_lines(std::string_view bytes, std::string& problem, int wanted_readers,
                                         int most_pages) {
  problem.clear();
  silence_poppler();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    problem = "it is too large a PDF file";
    return {};
  }
  const std::unique_ptr<poppler::document> document = open_document(bytes);
  if (!document) {
    problem = "it is a damaged PDF file, or none at all";
    return {};
  }
  if (document->is_locked()) {
    problem = "the PDF file is locked with a password";
    return {};
  }
  const int all_pages = document->pages();
  const int page_count = most_pages > 0 ? std::min(all_pages, most_pages) : all_pages;
  if (page_count <= 0) {
    problem = "the PDF file holds no pages";
    return {};
  }
  PageReading reading(page_count);
  const int readers = wanted_readers > 0 ? std::min(wanted_readers, page_count) : reader_count(page_count);
  // A reader that could not start, or open the file again, or failed on the way (memory) leaves
  // its pages to this thread, which reads them after its own.
  std::vector<char> read_by_other(static_cast<std::size_t>(readers), 0);
  std::vector<std::thread> others;
  for (int reader = 1; reader < readers; ++reader) {
    try {
      others.emplace_back([&reading, &read_by_other, bytes, reader, readers]() {
        try {
          const std::unique_ptr<poppler::document> own = open_document(bytes);
          if (!own) return;
          read_pages(*own, reader, readers, reading);
          read_by_other[static_cast<std::size_t>(reader)] = 1;
        } catch (...) {
        }
      });
    } catch (const std::system_error&) {
    }
  }
  read_pages(*document, 0, readers, reading);
  for (std::thread& other : others) other.join();
  for (int reader = 1; reader < readers; ++reader) {
    if (read_by_other[static_cast<std::size_t>(reader)] == 0) read_pages(*document, reader, readers, reading);
  }
  if (reading.text_bytes > kMostPdfTextBytes) {
    problem = "the PDF file holds more than " + std::to_string(kMostPdfTextBytes >> 20) + " MB of text";
    return {};
  }
  if (reading.text_bytes == 0) {
    problem = kNoText;
    return {};
  }
  return std::move(reading.pages);
}

Conversion pdf_text(std::string_view bytes, const BookRules& rules, int most_pages) {
  Conversion conversion;
  std::vector<PdfPageLines> pages = pdf_page_lines(bytes, conversion.problem, 0, most_pages);
  if (!conversion.problem.empty()) return conversion;
  CatalogTextWriter writer;
  for (const TextParagraph& paragraph : paragraphs_of_pages(std::move(pages), rules)) writer.add(paragraph);
  conversion.text = writer.take();
  if (conversion.text.empty()) conversion.problem = kNoText;  // page numbers and running heads alone
  return conversion;
}

}  // namespace qvl
