// The PDF reader: through poppler, files made for the test show columns read apart, running heads
// and page numbers dropped and the refusals; laid-out words made by hand show how lines of one
// paragraph are told from the layout's wraps and how hyphenated words are joined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pdf_document.h"
#include "formats/pdf_layout.h"
#include "harness/pdf_maker.h"
#include "shell/catalog_source.h"

namespace qvl {
namespace {

using testing::column_page;
using testing::make_pdf;
using testing::PdfPage;

std::string text_of_pdf(const std::string& pdf) {
  const Conversion conversion = pdf_text(pdf, catalog_book_rules());
  EXPECT_EQ(conversion.problem, "");
  return conversion.text;
}

PdfPage joined(PdfPage a, const PdfPage& b) {
  a.texts.insert(a.texts.end(), b.texts.begin(), b.texts.end());
  return a;
}

TEST(PdfFile, TwoColumnsAreReadOneAfterTheOther) {
  // The columns' lines stand at the same heights, as a two-column page sets them.
  const PdfPage page =
      joined(column_page(72, 100, 12, 15, {"First Book DB1001 2 hours", "by Ann Lee", "A tale."}),
             column_page(320, 100, 12, 15, {"Second Book DB1002", "by Bo Kim", "A story."}));
  EXPECT_EQ(text_of_pdf(make_pdf({page})),
            "First Book DB1001 2 hours\nby Ann Lee\nA tale.\n\nSecond Book DB1002\nby Bo Kim\nA story.\n\n");
}

TEST(PdfFile, RunningHeadsAndPageNumbersAreDropped) {
  std::vector<PdfPage> pages;
  // The first page's title stands at another height than the heads: it is kept.
  pages.push_back(joined(column_page(72, 80, 16, 20, {"Talking Book Topics, May 2026"}),
                         column_page(72, 130, 12, 15, {"Front matter.", "Page 1", "More front matter."})));
  pages.back().texts.push_back({290, 760, 10, "- 1 -"});
  for (int number = 2; number <= 3; ++number) {
    PdfPage page =
        column_page(72, 100, 12, 15,
                    {"Book " + std::to_string(number) + " DB100" + std::to_string(number), "by Ann Lee"});
    page.texts.push_back(
        {72, 40, 10, "Talking Book Topics, May 2026 - " + std::string(number == 2 ? "Mystery" : "Westerns")});
    page.texts.push_back({290, 760, 10, number == 2 ? "Page 2 of 3" : "iii"});
    pages.push_back(page);
  }
  EXPECT_EQ(text_of_pdf(make_pdf(pages)),
            "Talking Book Topics, May 2026\n\nFront matter.\nPage 1\nMore front matter.\n\n"
            "Book 2 DB1002\nby Ann Lee\n\nBook 3 DB1003\nby Ann Lee\n\n");
}

TEST(PdfFile, PagesReadByFourThreadsAreThePagesReadByOne) {
  std::vector<PdfPage> pages;
  for (int number = 1; number <= 101; ++number) {
    pages.push_back(
        joined(column_page(72, 100, 12, 15,
                           {"Book " + std::to_string(number) + " DB" + std::to_string(1000 + number),
                            "by Author " + std::to_string(number), "A tale."}),
               column_page(320, 100, 12, 15, {"More " + std::to_string(number)})));
  }
  const std::string pdf = make_pdf(pages);
  std::string problem;
  const std::vector<PdfPageLines> by_one = pdf_page_lines(pdf, problem, 1);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(by_one.size(), 101u);
  EXPECT_EQ(by_one[100].lines.front().text, "Book 101 DB1101");
  EXPECT_EQ(pdf_page_lines(pdf, problem, 4), by_one);
  EXPECT_EQ(pdf_page_lines(pdf, problem), by_one);
}

TEST(PdfFile, FilesThatCannotBeReadSayWhy) {
  struct Case {
    const char* name;
    std::string pdf;
    std::string problem;
  };
  const std::string good = make_pdf({column_page(72, 100, 12, 15, {"Text"})});
  const std::vector<Case> cases{
      {"locked", make_pdf({column_page(72, 100, 12, 15, {"Text"})}, {.locked = true}),
       "the PDF file is locked with a password"},
      {"pictures only", make_pdf({PdfPage{{}, true}, PdfPage{}}),
       "the PDF file holds no text (its pages may be pictures)"},
      {"no PDF after its first line", "%PDF-1.7\n\x01\x02 not a PDF at all \xff\xfe",
       "it is a damaged PDF file, or none at all"},
      {"cut short in its first object", good.substr(0, 30), "it is a damaged PDF file, or none at all"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pdf_text(c.pdf, catalog_book_rules()).problem, c.problem) << c.name;
  }
}

// Words laid out by hand: every character half the type size wide, a space a quarter of it.
struct Setting {
  double size = 10;
  double leading = 12;
};

std::vector<PdfWord> words_of(const std::string& line, double x, double y, const Setting& setting = {}) {
  std::vector<PdfWord> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string text = line.substr(at, end - at);
    const double width = 0.5 * setting.size * static_cast<double>(text.size());
    words.push_back({text, x, y, x + width, y + setting.size, setting.size, end < line.size()});
    x += width + 0.25 * setting.size;
    at = end + 1;
  }
  return words;
}

PdfPageLines page_of(const std::vector<std::string>& lines, double x = 50, double y = 50,
                     const Setting& setting = {}) {
  std::vector<PdfWord> words;
  for (const std::string& line : lines) {
    for (PdfWord& word : words_of(line, x, y, setting)) words.push_back(std::move(word));
    y += setting.leading;
  }
  return lines_of_page(words);
}

std::vector<std::string> paragraphs_text(std::vector<PdfPageLines> pages) {
  std::vector<std::string> texts;
  for (const TextParagraph& paragraph : paragraphs_of_pages(std::move(pages), catalog_book_rules())) {
    std::string text;
    for (const std::string& line : paragraph.lines) text += (text.empty() ? "" : "|") + line;
    texts.push_back(text);
  }
  return texts;
}

using Texts = std::vector<std::string>;

TEST(PdfLayout, ALineIsJoinedToTheNextOnlyWhereTheNextWordWouldNotHaveFitted) {
  // The column's edge is its widest line, 30 characters here: "Short" would not have fitted
  // after it, "next" would after "Short line", the long word not after "next words fit".
  const std::string widest = "aaaa bbbb cccc dddd eeee fffff";
  EXPECT_EQ(
      paragraphs_text({page_of({widest, "Short line", "next words fit", "xxxxxxxxxxxxxxxxxxxxxxxxx", "yy"})}),
      (Texts{widest + " Short line|next words fit xxxxxxxxxxxxxxxxxxxxxxxxx|yy"}));
}

TEST(PdfLayout, AHyphenAtALineEndJoinsTheWord) {
  const std::string widest = "aaaa bbbb cccc dddd eeee fffff";
  EXPECT_EQ(paragraphs_text({page_of({widest, "the keeper's daugh-", "ter came home", "Jean-", "Paul and",
                                      "Grades 3-", "6 books"})}),
            (Texts{widest + " the keeper's daughter came home|Jean-Paul and|Grades 3-6 books"}));
}

TEST(PdfLayout, ParagraphsEndAtAWiderGapAndAtAHeadingsSize) {
  std::vector<PdfWord> words;
  const auto add = [&words](const std::string& line, double y, double size) {
    for (PdfWord& word : words_of(line, 50, y, {size, size * 1.2})) words.push_back(std::move(word));
  };
  add("Mystery", 50, 14);
  add("One", 80, 10);
  add("Two", 92, 10);
  add("Three", 104, 10);
  add("Four", 124, 10);  // a gap of a line and two thirds
  add("Five", 136, 10);
  EXPECT_EQ(paragraphs_text({lines_of_page(words)}), (Texts{"Mystery", "One|Two|Three", "Four|Five"}));
}

TEST(PdfLayout, ABookGoesOnAcrossAColumnEndUnlessTheColumnEndedIt) {
  const std::string full = "aaaa bbbb cccc dddd eeee fffff";
  // Both columns are full to their foot. The book goes on at the top of column two; its repeated
  // number ends column two, and with it the book: the next page begins another paragraph.
  PdfPageLines page = page_of({"Book DB1001 2 hours", "by Ann Lee", full, full, "zz"}, 50, 50);
  const PdfPageLines second = page_of({"to the end.", "x", "x", "x", "DB1001 Book"}, 300, 50);
  page.lines.insert(page.lines.end(), second.lines.begin(), second.lines.end());
  EXPECT_EQ(
      paragraphs_text({page, page_of({"News of the", "month."})}),
      (Texts{"Book DB1001 2 hours|by Ann Lee|" + full + " " + full + " zz|to the end.|x|x|x|DB1001 Book",
             "News of the|month."}));
}

TEST(PdfLayout, AColumnThatEndsEarlyEndsItsParagraph) {
  // The column's foot is where the next page's lines reach: the first page left room there.
  const std::string full = "aaaa bbbb cccc dddd eeee fffff";
  EXPECT_EQ(
      paragraphs_text({page_of({"Front matter", "ends here."}), page_of({"Next part", full, "c", "d", "e"})}),
      (Texts{"Front matter|ends here.", "Next part|" + full + " c|d|e"}));
}

}  // namespace
}  // namespace qvl
