// The web page reader: what a page's markup becomes in the catalogue's text form, a book's blocks
// put together into one paragraph however the page splits them, and pages that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/catalog_text.h"
#include "formats/nesting_guard.h"
#include "formats/web_page.h"
#include "shell/catalog_source.h"

namespace qvl {
namespace {

// Each body is put after an opening html and body tag that are never closed, so every page read
// through here also relies on the parser closing what is open at the end. A problem is reported
// along with the body that caused it, but does not stop the test: the text is still returned and
// compared.
std::string text_of(const std::string& body) {
  const Conversion conversion = web_page_text("<!DOCTYPE html><html><body>" + body, catalog_book_rules());
  EXPECT_EQ(conversion.problem, "") << body;
  return conversion.text;
}

// Repeats a whole string, which the fill constructor of std::string cannot do: it repeats a single
// byte, and an accented letter takes two in UTF-8.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One page body and the exact text expected of it, blank lines included: a paragraph ends in two
// newlines, the last one too. The name becomes part of the test's name.
struct Case {
  const char* name;
  std::string html;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. It
// makes a failure show the case's name in place of a dump of the whole struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class WebPageText : public ::testing::TestWithParam<Case> {};

TEST_P(WebPageText, BecomesTheTextForm) { EXPECT_EQ(text_of(GetParam().html), GetParam().text); }

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold no spaces or punctuation. In the wrapping case two words of 30 make a line of 61 columns; a
// third would make it 92, past 72, so it starts the next line. The word of 80 has no space to
// break at and runs over on a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Markup, WebPageText,
    ::testing::Values(
        Case{"HeadingsAndParagraphs", "<h2>Mystery</h2><p>One\n   paragraph,  folded.</p><p>Another</p>",
             "Mystery\n\nOne paragraph, folded.\n\nAnother\n\n"},
        Case{"BreaksEndLinesAndTwoInARowEndTheParagraph",
             "<p>Title DB139182 8 hours<br>by Wendell Faraday<br><br>Next<br></p>",
             "Title DB139182 8 hours\nby Wendell Faraday\n\nNext\n\n"},
        Case{"LinkTextIsKeptAndAddressesDropped",
             "<p><strong>The Lantern Keeper's Daughter</strong> <a "
             "href=\"https://bard.example.org/x\">DB139182</a></p>",
             "The Lantern Keeper's Daughter DB139182\n\n"},
        Case{
            "CharacterReferencesAreDecoded",
            "<p>Caf&eacute; &amp; Bar &rsquo;Tis &#8211; &#x2014; DB&nbsp;139182 R&#233;sum&eacute;</p>",
            "Caf\xC3\xA9 & Bar \xE2\x80\x99Tis \xE2\x80\x93 \xE2\x80\x94 DB 139182 R\xC3\xA9sum\xC3\xA9\n\n"},
        // The HTML parser's arithmetic overflows on a reference this long and gives a stray byte
        // where U+FFFD belongs; the text form stays UTF-8.
        Case{"AnOverlongNumericReferenceLeavesUtf8", "<p>A &#222222222222222222222222222222222222div> B</p>",
             "A \xEF\xBF\xBD"
             "div> B\n\n"},
        Case{"ControlCharactersAndSoftHyphensAreDropped",
             "<p>End&#26;of&#13;file light&shy;house&#8203;keeper</p>",
             "Endof file lighthousekeeper\n\n"},  // a CR is white space
        Case{"ScriptsStylesNavigationAndThePagesHeaderAndFooterAreDropped",
             "<header><a href=#m>Skip to main content</a><nav><ul><li>Home</li></ul></nav></header>"
             "<nav>Home &gt; Topics</nav><script>var a = 1 < 2;</script><style>p { }</style>"
             "<main><p>Kept</p><noscript>Turn on scripts</noscript><p hidden>Hidden</p>"
             "<p aria-hidden=\"true\">Unheard</p><div role=\"navigation\">Menu</div>"
             "<img alt=\"Cover\"><button>Order</button></main><footer><p>Contact us</p></footer>",
             "Kept\n\n"},
        Case{"AnArticlesOwnHeaderAndFooterAreKept",
             "<article><header><h1>Talking Book Topics, May 2026</h1></header><footer>Published "
             "monthly</footer>"
             "</article>",
             "Talking Book Topics, May 2026\n\nPublished monthly\n\n"},
        Case{"PreformattedTextKeepsItsLinesAndSpaces",
             "<pre>Some Title  BR 2345\nby Jane Smith\n\n  Next   paragraph</pre>",
             "Some Title  BR 2345\nby Jane Smith\n\n  Next   paragraph\n\n"},
        Case{"AHeadingIsOneLineWhateverItHolds", "<h3>Adult<br>Fiction <div>and more</div></h3>",
             "Adult Fiction and more\n\n"},
        Case{"LongLinesAreWrappedAtSeventyTwoColumns",
             "<p>" + std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c') + " " +
                 std::string(80, 'd') + "</p>",
             std::string(30, 'a') + " " + std::string(30, 'b') + "\n" + std::string(30, 'c') + "\n" +
                 std::string(80, 'd') + "\n\n"},
        Case{"WrappingCountsCharactersNotBytes",  // 72 characters, 107 bytes: one line
             "<p>" + std::string(36, 'x') + " " + repeated("\xC3\xA9", 35) + "</p>",
             std::string(36, 'x') + " " + repeated("\xC3\xA9", 35) + "\n\n"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Split over the page's blocks, a book is still one paragraph.
TEST(WebPageBooks, BlocksOfOneBookArePutTogether) {
  // One way a page may split the same book over its elements; the name is shown when that shape
  // fails.
  struct Shape {
    const char* name;
    std::string html;
  };
  // The one result wanted of every shape: five lines with no blank line between them, the number
  // standing in both the first and the last.
  const std::string book =
      "The Bells of Ashby Cross DB139201 7 hours\nHarriet Whitcombe\nRead by Tobias Renner\n"
      "As the bell ringers fall silent.\nDB139201 The Bells of Ashby Cross\n\n";
  const std::vector<Shape> shapes{
      {"one paragraph with breaks",
       "<p>The Bells of Ashby Cross <a href=x>DB139201</a> 7 hours<br>Harriet Whitcombe<br>Read by Tobias "
       "Renner<br>As the bell ringers fall silent.<br><a href=y>DB139201 The Bells of Ashby Cross</a></p>"},
      {"an element that holds the book",
       "<div class=book><p>The Bells of Ashby Cross <a>DB139201</a> 7 hours</p><p>Harriet Whitcombe</p>"
       "<p>Read by Tobias Renner</p><p>As the bell ringers fall silent.</p>"
       "<p><a>DB139201 The Bells of Ashby Cross</a></p></div>"},
      {"blocks after the number, no element around",
       "<p>The Bells of Ashby Cross <a>DB139201</a> 7 hours</p><div>Harriet Whitcombe</div>"
       "<div>Read by Tobias Renner</div><div>As the bell ringers fall silent.</div>"
       "<div><a>DB139201 The Bells of Ashby Cross</a></div>"},
      {"a list item",
       "<ul><li><p>The Bells of Ashby Cross DB139201 7 hours</p><p>Harriet Whitcombe</p>"
       "<p>Read by Tobias Renner</p><p>As the bell ringers fall silent.</p>"
       "<p>DB139201 The Bells of Ashby Cross</p></li></ul>"},
      {"a table row of cells",
       "<table><tr><td>The Bells of Ashby Cross DB139201 7 hours</td>"
       "<td>Harriet Whitcombe</td><td>Read by Tobias Renner</td>"
       "<td>As the bell ringers fall silent.</td>"
       "<td>DB139201 The Bells of Ashby Cross</td></tr></table>"},
  };
  for (const Shape& shape : shapes) {
    // The heading before and the link after are there to be kept out: the book must not take in
    // either. In the shape with no element around the book, the link is just one more block after
    // it, and the repeated number is what ends the book before it.
    EXPECT_EQ(text_of("<h4>Mystery</h4>" + shape.html + "<p><a href=z>Download from BARD</a></p>"),
              "Mystery\n\n" + book + "Download from BARD\n\n")
        << shape.name;
  }
}

TEST(WebPageBooks, JoinedBlocksStopAtTheNextBookAHeadingOrTheEndOfTheirElement) {
  // Four ends in one page: DB1002 ends the first book, the Westerns heading ends the second, so
  // "Not a book" stands alone, and the close of its section ends the third before "After the
  // section".
  EXPECT_EQ(text_of("<section><p>First Book DB1001 2 hours</p><p>by Ann Lee</p><p>A tale.</p>"
                    "<p>Second Book DB1002</p><p>by Bo Kim</p><h4>Westerns</h4><p>Not a book</p></section>"
                    "<section><p>Third Book DB1003</p></section><p>After the section</p>"),
            "First Book DB1001 2 hours\nby Ann Lee\nA tale.\n\nSecond Book DB1002\nby Bo Kim\n\nWesterns\n\n"
            "Not a book\n\nThird Book DB1003\n\nAfter the section\n\n");
}

TEST(WebPageBooks, AnElementHoldingTwoBooksOrAHeadingIsNoBooksElement) {
  // The section holds a heading and an introduction: only the blocks after the number join it.
  EXPECT_EQ(text_of("<section><h3>Mystery</h3><p>New this month.</p><p>Lone Book DB1001</p><p>by Ann Lee</p>"
                    "</section>"),
            "Mystery\n\nNew this month.\n\nLone Book DB1001\nby Ann Lee\n\n");
  // A news item names a book in parentheses: it opens no book, nor does the number explanation
  // keep the heading after it.
  EXPECT_EQ(text_of("<div><p>Club news (DB 139201) here.</p><p>Next news.</p></div>"),
            "Club news (DB 139201) here.\n\nNext news.\n\n");
}

// With no book number in the row, the cells are joined by spaces into one line and each row is its
// own paragraph; in a row that holds a book, each cell becomes a line.
TEST(WebPageBooks, ARowWithoutABookIsOneLineOfItsCells) {
  EXPECT_EQ(text_of("<table><tr><th>Phone</th><td>555 0100</td></tr><tr><td>Hours</td><td>9 to 5</td></tr>"
                    "</table>"),
            "Phone 555 0100\n\nHours 9 to 5\n\n");
}

TEST(WebPage, APageCutShortIsReadUpToTheCut) {
  const std::string whole =
      "<!DOCTYPE html><html><body><h4>Mystery</h4><p>First Book DB1001 2 hours<br>by Ann Lee<br>A tale of "
      "the sea.</p><p>Second Book DB1002 3 hours<br>by Bo Kim<br>Another long story that goes on</p>"
      "</body></html>";
  // Adding 4 to where "goes on" starts keeps "goes" and drops the rest, so the expected text ends
  // in that word, and its paragraph is still closed with a blank line.
  const std::string cut = whole.substr(0, whole.find("goes on") + 4);  // inside a line, no end tags
  const Conversion conversion = web_page_text(cut, catalog_book_rules());
  EXPECT_EQ(conversion.problem, "");
  EXPECT_EQ(conversion.text,
            "Mystery\n\nFirst Book DB1001 2 hours\nby Ann Lee\nA tale of the sea.\n\n"
            "Second Book DB1002 3 hours\nby Bo Kim\nAnother long story that goes\n\n");
  // Cut inside a tag or a character of two bytes, it still reads what came before.
  for (const std::string& end : {std::string("<p>Third <a hr"), std::string("<p>Caf\xC3")}) {
    // The 14 bytes taken off are the closing body and html tags, so the broken end follows the
    // second book directly, as if the page went on.
    const Conversion cut_in_tag =
        web_page_text(whole.substr(0, whole.size() - 14) + end, catalog_book_rules());
    EXPECT_EQ(cut_in_tag.problem, "");
    // Only the start of the text is checked; what becomes of the broken piece itself is left open.
    EXPECT_NE(cut_in_tag.text.find("Mystery\n\nFirst Book DB1001"), std::string::npos) << end;
  }
}

TEST(WebPage, PagesThatCannotBeReadSayWhy) {
  // A title in the head does not count as text, nor do a lone space and a script in the body.
  EXPECT_EQ(web_page_text(
                "<!DOCTYPE html><html><head><title>Only a title</title></head><body> <script>x()</script>",
                catalog_book_rules())
                .problem,
            "the page holds no text");
  std::string deep = "<!DOCTYPE html><body>";
  for (int i = 0; i < 30000; ++i) deep += "<div>";
  // Shows first that this page is over the limit, so that the refusal below comes from its
  // nesting. Depths 0 to 29999 add up to 449,985,000. The "x" added below gives the page some
  // text, so it cannot be refused for having none.
  EXPECT_GT(estimated_nesting_work(deep), kMostNestingWork);
  EXPECT_EQ(web_page_text(deep + "x", catalog_book_rules()).problem,
            "its elements nest too deeply to be a catalogue page");
}

// An opening tag adds the number of elements already open around it. In the nested example below,
// the four tags add 0, 1, 2 and, after two are closed, 1: 4 in all. In the last, the second tag
// adds 1 because the stray end tag left the first open.
TEST(NestingGuard, CountsOnlyWhatNests) {
  // Paragraphs and list items close themselves; comments and scripts hold no tags.
  std::string flat;
  for (int i = 0; i < 5000; ++i) flat += "<p>x<li>y<br><img src=a>";
  EXPECT_EQ(estimated_nesting_work(flat), 0u);
  // The one real element here is the last, which opens at depth 0 and adds nothing. Had the tags
  // in the comment or the script been counted as open, it would have added to the sum.
  EXPECT_EQ(estimated_nesting_work("<!-- <div><div> --><script>if (a <div && b) {}</script><div>"), 0u);
  // Each <div> opens one deeper; its end tag closes it.
  EXPECT_EQ(estimated_nesting_work("<div><div><div></div></div><div>"), 0u + 1 + 2 + 1);
  // An end tag that names nothing open closes nothing.
  EXPECT_EQ(estimated_nesting_work("<div></b><div>"), 1u);
}

}  // namespace
}  // namespace qvl
