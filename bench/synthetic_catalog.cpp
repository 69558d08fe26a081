/*
 * Writes benchmark catalogues, as plain text in four layouts or as an HTML issue, and builds the
 * config whose lists hold names those texts use. write_in_pieces drives either writer the same
 * way: header, paragraphs until the byte target, footer, with the writer filling a buffer that is
 * emptied to disk about every megabyte. The headings and category_name serve both the writers and
 * synthetic_config, so changing a name or its position changes text and lists together. Each
 * random choice advances the writer's one generator, so an added or moved draw changes the text
 * that follows it.
 */
#include "synthetic_catalog.h"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace qvl::bench {
namespace {

constexpr std::array<std::string_view, 5> kTopicHeadings{"Fiction", "Nonfiction", "Biography", "Poetry",
                                                         "Reference"};
constexpr std::array<std::string_view, 2> kCassetteHeadings{"FICTION", "NONFICTION"};
constexpr std::array<std::string_view, 15> kCategoryFirst{
    "Historical", "Modern",  "Classic", "Regional",  "Humorous",  "Family",   "Adventure", "Romantic",
    "Suspense",   "Western", "Science", "Religious", "Political", "Military", "Short"};
constexpr std::array<std::string_view, 15> kCategorySecond{
    "Mysteries", "Stories",  "Novels",    "Fiction", "Essays",  "Memoirs", "Sagas", "Tales",
    "Thrillers", "Romances", "Histories", "Travel",  "Studies", "Letters", "Plays"};
constexpr std::array<std::string_view, 64> kWords{
    "river",   "house",    "winter",  "garden",   "secret",  "summer",   "journey",  "stone",
    "shadow",  "light",    "island",  "mountain", "letter",  "daughter", "king",     "road",
    "silent",  "golden",   "broken",  "distant",  "hidden",  "last",     "first",    "long",
    "night",   "morning",  "forest",  "city",     "harbor",  "window",   "promise",  "storm",
    "bridge",  "valley",   "captain", "doctor",   "teacher", "farmer",   "widow",    "stranger",
    "orchard", "lantern",  "prairie", "village",  "castle",  "kitchen",  "railroad", "meadow",
    "careful", "restless", "quiet",   "bright",   "bitter",  "gentle",   "wild",     "lonely",
    "year",    "season",   "war",     "peace",    "return",  "escape",   "voyage",   "home"};
constexpr std::array<std::string_view, 24> kFirstNames{
    "Margaret", "Thomas", "Ellen",  "James",  "Ruth",   "Walter", "Alice", "Henry",
    "Dorothy",  "Samuel", "Grace",  "Arthur", "Helen",  "Robert", "Clara", "Edward",
    "Martha",   "George", "Louise", "Frank",  "Esther", "Daniel", "Irene", "Paul"};
constexpr std::array<std::string_view, 24> kLastNames{
    "Ellison", "Hale",    "Morgan", "Fletcher", "Barrett", "Quinn",   "Whitaker", "Dunn",
    "Carver",  "Holland", "Price",  "Sutton",   "Marsh",   "Lowell",  "Pryor",    "Keane",
    "Abbott",  "Benson",  "Colby",  "Draper",   "Easton",  "Fairley", "Garner",   "Hobbs"};

// A small fast generator (SplitMix64): the same seed gives the same catalogue.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. n must be above 0, or the remainder divides by zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  template <class List>
  std::string_view pick(const List& list) {
    return list[static_cast<std::size_t>(below(static_cast<int>(list.size())))];
  }

 private:
  std::uint64_t state_;
};

std::string category_name(int index) {  // index from 0; 225 distinct names
  // 15 first words by 15 second words: index 16 gives "Modern Stories", and index 225 comes round
  // to "Historical Mysteries" again.
  std::string name(kCategoryFirst[static_cast<std::size_t>(index / 15 % 15)]);
  name += ' ';
  name += kCategorySecond[static_cast<std::size_t>(index % 15)];
  return name;
}

std::string capitalised(std::string_view word) {
  std::string out(word);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

// Builds a text catalogue entry by entry. The counters carry over between calls of paragraph(),
// while the caller may empty buffer() between them; written_ keeps the total.
class Writer {
 public:
  Writer(Layout layout, int names, std::uint64_t seed)
      : layout_(layout), names_(names < 2 ? 2 : names), random_(seed) {}

  void header() {
    // The topics-comma and braille layouts open with title and date on one line; the other two
    // spread the date over two lines and add a row of dashes. The benchmarks stop when
    // begin_catalog does not recognise a catalogue, so edits here need checking against it.
    switch (layout_) {
      case Layout::TopicsComma:
        lines({"Talking Book Topics, March-April 2024", "Published six times a year", "Talking Book Topics",
               "March-April 2024", "Volume 90, Number 2"});
        break;
      case Layout::TopicsPlain:
        lines({"Talking Book Topics", "Published six times a year", "March-April", "2024", "------",
               "Volume 90, Number 2"});
        break;
      case Layout::Cassette:
        lines({"CASSETTE BOOKS FOR ADULT READERS", "Recorded books on loan", "Spring", "2024", "------",
               "Issue 7"});
        break;
      case Layout::BrailleReview:
        lines({"Braille Book Review, March-April 2024", "Published six times a year", "Braille Book Review",
               "March-April 2024", "Volume 93, Number 2"});
        break;
    }
    blank();
    for (int i = 0; i < 3; ++i) {
      lines({"This catalogue lists the books added to the collection in this issue.",
             "Order them by their book numbers from your library; each entry gives",
             "the author, the narrator and a short description of the book."});
      blank();
    }
  }

  // One heading, category or entry paragraph; returns the bytes written so far.
  std::size_t paragraph() {
    // entries_ counts the entries written before this one. Headings fall at 0, 300, 600 and so on,
    // categories at 40, 80 and so on; at 600, a multiple of both, the heading wins and no category
    // is written. The entry follows in the same call.
    if (entries_ % 300 == 0) {
      heading();
    } else if (entries_ % 40 == 0) {
      category();
    }
    entry();
    return written_;
  }

  // Empty, but needed: write_in_pieces calls it on either writer.
  void footer() {}
  std::string& buffer() { return buffer_; }

 private:
  void line(std::string_view text) {
    buffer_ += text;
    buffer_ += "\r\n";
    written_ += text.size() + 2;
  }
  void lines(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) line(text);
  }
  void blank() { line(""); }

  // True for the braille layout too: only cassettes differ in headings and categories.
  bool topic() const { return layout_ != Layout::Cassette; }
  // Topic layouts spend the first five names on headings, so 200 names leave 195 categories, the
  // same ones synthetic_config lists after its five headings. With five names or fewer, 10
  // categories are used regardless.
  int category_count() const { return topic() ? (names_ > 5 ? names_ - 5 : 10) : names_; }
  std::string next_category() { return category_name(categories_++ % category_count()); }

  void heading() {
    if (topic()) {
      // With 2 to 4 names only that many headings take turns. The underscores are part of the
      // line, as in "_Fiction_", while synthetic_config lists the bare word.
      const int count = names_ < 5 ? names_ : 5;
      std::string text = "_";
      text += kTopicHeadings[static_cast<std::size_t>(headings_++ % count)];
      text += '_';
      line(text);
    } else {
      line(kCassetteHeadings[static_cast<std::size_t>(headings_++ % 2)]);
    }
    blank();
  }

  void category() {
    // Most stand alone; in cassette catalogues some open the next entry's paragraph instead.
    if (!topic() && random_.below(4) == 0) {
      // Kept for entry(), which writes it as its first line with no blank line between.
      // paragraph() calls entry() right after this, so it waits for no later call.
      pending_first_line_ = next_category();
      return;
    }
    line(next_category());
    blank();
  }

  std::string title() {
    std::string text = capitalised(random_.pick(kWords));
    const int words = 1 + random_.below(5);
    for (int i = 0; i < words; ++i) {
      text += ' ';
      // The two branches share the type string_view, so the capitalised one is a view of a
      // temporary string. That string lives until the end of this statement: append it here, don't
      // keep the view.
      text += random_.below(3) == 0 ? capitalised(random_.pick(kWords)) : random_.pick(kWords);
    }
    return text;
  }

  std::string person() {
    std::string text(random_.pick(kFirstNames));
    text += ' ';
    text += random_.pick(kLastNames);
    return text;
  }

  void annotation_line(std::string& text) {
    text = capitalised(random_.pick(kWords));
    // The loop ends at 64 characters or more. The longest word has 8 letters, so the last step
    // adds at most 9 characters to 63, and with the full stop a line has 65 to 73.
    while (text.size() < 64) {
      text += ' ';
      text += random_.pick(kWords);
    }
    text += '.';
  }

  void entry() {
    ++entries_;
    // Runs from 10000 to 99999: the first entry gets 10001, entry 89999 gets 99999, entry 90000
    // gets 10000, and the numbers then repeat.
    const std::string number = std::to_string(10000 + entries_ % 90000);
    const bool braille = layout_ == Layout::BrailleReview;
    if (!pending_first_line_.empty()) {
      line(pending_first_line_);
      pending_first_line_.clear();
    }
    const std::string book = title();
    const std::string marker = braille ? "  BR " : " RC ";
    if (random_.below(20) == 0) {  // a title that takes two lines
      line(book);
      line(capitalised(random_.pick(kWords)) + marker + number);
    } else {
      line(book + marker + number);
    }
    line("by " + person());
    if (!braille) {
      static constexpr std::array<std::string_view, 4> kReaders{"Read by ", "Narrated by ", "Read by ",
                                                                "Narrated "};
      line(std::string(random_.pick(kReaders)) + person());
      line(std::to_string(1 + random_.below(9)) + " cassettes");
    } else {
      line(std::to_string(1 + random_.below(6)) + " volumes");
    }
    const int annotation = 2 + random_.below(5);
    std::string text;
    for (int i = 0; i < annotation; ++i) {
      annotation_line(text);
      line(text);
    }
    // About one entry in eight ends with a line such as "Sequel to Quiet river (RC 12345). 1987."
    // The number is drawn at random and need not belong to an entry of the file; the years run
    // from 1950 to 2024.
    if (random_.below(8) == 0) {
      line((random_.below(2) ? "Sequel to " : "Prequel to ") + title() + " (RC " +
           std::to_string(10000 + random_.below(90000)) + "). " + std::to_string(1950 + random_.below(75)) +
           ".");
    }
    if (topic() && random_.below(60) == 0) line(next_category());  // a category closing an entry
    blank();
  }

  Layout layout_;
  int names_;
  Random random_;
  std::string buffer_;
  // Not reset when buffer_ is cleared: the byte target is compared with this total.
  std::size_t written_ = 0;
  long long entries_ = 0;
  int headings_ = 0;
  int categories_ = 0;
  std::string pending_first_line_;
};

// A web issue as the library's site publishes one: the site's header, navigation and footer
// around the issue's title, masthead and news, headings three deep, and books in the shapes the
// pages use: one paragraph with breaks, an element holding the book's blocks, and blocks one
// after another; each with its number as a link, the reading time on that line, the author with
// or without "by", the narrator, an annotation ending in advisories and the year, the number and
// title again as a link, and "Download from BARD" after most.
class WebIssueWriter {
 public:
  explicit WebIssueWriter(std::uint64_t seed) : random_(seed) {}

  void header() {
    // Leaves main and article open for footer() to close. The bare < inside the script is script
    // text, not the start of a tag, by the rules of HTML.
    out("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Talking Book Topics, March&ndash;April 2024</title>\n"
        "<style>.book { margin-bottom: 1em; }</style>\n"
        "<script>window.dataLayer = window.dataLayer || []; if (1 < 2) { dataLayer.push({}); }</script>\n"
        "</head>\n<body>\n<header><a href=\"#main\">Skip to main content</a>\n"
        "<nav aria-label=\"Main\"><ul><li><a href=\"/\">Home</a></li><li><a href=\"/tbt\">Talking Book "
        "Topics</a></li><li><a href=\"/bbr\">Braille Book Review</a></li></ul></nav></header>\n"
        "<main id=\"main\"><article>\n<header><h1>Talking Book Topics, March&ndash;April 2024</h1>\n"
        "<p>Talking Book Topics<br>March&ndash;April 2024<br>Volume 90, Number 2</p></header>\n");
    for (int i = 0; i < 3; ++i) {
      out("<p>This issue lists the digital talking books added to the collection. Download them from "
          "BARD or order them by their book numbers; each entry gives the author, the narrator and a "
          "short description of the book.</p>\n");
    }
  }

  void footer() {
    // Closes the h2, h3 and h4 sections, which are open because write_in_pieces calls paragraph()
    // at least once before this.
    out("</section></section></section>\n</article></main>\n<footer><p>The library, 12 Mill Street</p>"
        "<p><a href=\"/privacy\">Privacy</a> | <a href=\"/contact\">Contact us</a></p></footer>\n"
        "<script src=\"/site.js\"></script>\n</body>\n</html>\n");
  }

  // One section heading or book; returns the bytes written so far.
  std::size_t paragraph() {
    // Every 300 books the three nested sections are closed and opened anew; every 40 in between
    // only the innermost h4 section is replaced. books_ is 0 on the first call, when no section is
    // open yet.
    if (books_ % 300 == 0) {
      out(books_ == 0 ? "" : "</section></section></section>\n");
      out("<section><h2>" + std::string(kTopicHeadings[static_cast<std::size_t>(sections_++ % 5)]) +
          "</h2>\n");
      out("<section><h3>" + category_name(categories_++ % 200) + "</h3>\n");
      out("<section><h4>" + category_name(categories_++ % 200) + "</h4>\n");
    } else if (books_ % 40 == 0) {
      out("</section>\n<section><h4>" + category_name(categories_++ % 200) + "</h4>\n");
    }
    book();
    return written_;
  }

  std::string& buffer() { return buffer_; }

 private:
  void out(std::string_view text) {
    buffer_ += text;
    written_ += text.size();
  }

  std::string words(int count) {
    std::string text = capitalised(random_.pick(kWords));
    for (int i = 1; i < count; ++i) {
      text += ' ';
      text += random_.below(3) == 0 ? capitalised(random_.pick(kWords)) : random_.pick(kWords);
    }
    return text;
  }

  std::string person() {
    return std::string(random_.pick(kFirstNames)) + " " + std::string(random_.pick(kLastNames));
  }

  void book() {
    ++books_;
    const std::string number = "DB" + std::to_string(100000 + books_ % 900000);
    const std::string title = words(2 + random_.below(5));
    const std::string link = "<a href=\"https://bard.example.org/download/" + number + "\">";
    const std::string head = "<strong>" + title + "</strong> " + link + number + "</a> " +
                             std::to_string(1 + random_.below(20)) + " hours " +
                             std::to_string(random_.below(60)) + " minutes";
    const std::string author = random_.below(3) == 0 ? person() : "by " + person();
    const std::string narrator = (random_.below(2) ? "Read by " : "Narrated by ") + person();
    std::string annotation = words(18 + random_.below(30)) + ". " + words(6 + random_.below(10)) +
                             "&rsquo;s " + words(4) + " &amp; more. Some violence. " +
                             (random_.below(3) == 0 ? "From publisher. " : "Commercial audiobook. ") +
                             std::to_string(1990 + random_.below(35)) + ".";
    const std::string closing = link + number + " " + title + "</a>";
    switch (random_.below(3)) {
      case 0:
        out("<p class=\"book\">" + head + "<br>\n" + author + "<br>\n" + narrator + "<br>\n" + annotation +
            "<br>\n" + closing + "</p>\n");
        break;
      case 1:
        out("<div class=\"book\">\n<div class=\"title\">" + head + "</div>\n<div>" + author +
            "</div>\n<div>" + narrator + "</div>\n<div>" + annotation + "</div>\n<div>" + closing +
            "</div>\n</div>\n");
        break;
      default:
        // No element holds the book together: its blocks are siblings of the next book's, and the
        // title block is what marks a new one.
        out("<div class=\"title\">" + head + "</div>\n<div>" + author + "</div>\n<div>" + narrator +
            "</div>\n<div>" + annotation + "</div>\n<div>" + closing + "</div>\n");
        break;
    }
    if (random_.below(4) != 0) out("<p class=\"bard\">" + link + "Download from BARD</a></p>\n");
  }

  Random random_;
  std::string buffer_;
  std::size_t written_ = 0;
  long long books_ = 0;
  int sections_ = 0;
  int categories_ = 0;
};

// Writes the writer's paragraphs to `path` until about `target` bytes are written, a megabyte
// at a time.
template <class Paragraphs>
bool write_in_pieces(const std::string& path, std::size_t target, Paragraphs& writer) {
  // Binary mode keeps the line ends as the writer made them. The pointer closes the file on the
  // early returns, which leave a partly written file behind.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!out) return false;
  writer.header();
  constexpr std::size_t kFlushAt = 1 << 20;
  // The size is checked after a paragraph is added, so at least one is written, even for a tiny
  // target, and the file runs a little past it.
  while (writer.paragraph() < target) {
    if (writer.buffer().size() >= kFlushAt) {
      if (std::fwrite(writer.buffer().data(), 1, writer.buffer().size(), out.get()) !=
          writer.buffer().size()) {
        return false;
      }
      writer.buffer().clear();
    }
  }
  writer.footer();
  const std::string& rest = writer.buffer();
  if (std::fwrite(rest.data(), 1, rest.size(), out.get()) != rest.size()) return false;
  // release() stops the pointer from closing a second time. fclose writes out what stdio still
  // holds, so a full disk may show only here.
  return std::fclose(out.release()) == 0;
}

}  // namespace

std::optional<Layout> layout_named(std::string_view name) {
  if (name == "topics-comma") return Layout::TopicsComma;
  if (name == "topics-plain") return Layout::TopicsPlain;
  if (name == "cassette") return Layout::Cassette;
  if (name == "braille") return Layout::BrailleReview;
  return std::nullopt;
}

std::string_view layout_name(Layout layout) {
  switch (layout) {
    case Layout::TopicsComma:
      return "topics-comma";
    case Layout::TopicsPlain:
      return "topics-plain";
    case Layout::Cassette:
      return "cassette";
    case Layout::BrailleReview:
      return "braille";
  }
  return "";
}

bool write_synthetic_catalog(const std::string& path, Layout layout, double megabytes, int names,
                             std::uint64_t seed) {
  Writer writer(layout, names, seed);
  // A megabyte here is 1048576 bytes, so 1.5 asks for 1572864. The size must not be negative, as
  // std::size_t cannot hold it.
  return write_in_pieces(path, static_cast<std::size_t>(megabytes * 1024 * 1024), writer);
}

bool write_synthetic_web_issue(const std::string& path, double megabytes, std::uint64_t seed) {
  WebIssueWriter writer(seed);
  return write_in_pieces(path, static_cast<std::size_t>(megabytes * 1024 * 1024), writer);
}

Config synthetic_config(Layout layout, int items, bool parse_references) {
  Config config;
  // Cassettes list both headings whatever items is and put the names in subtitles; the other
  // layouts share one list, five headings then categories, so 7 items end with "Historical
  // Mysteries" and "Historical Stories".
  if (layout == Layout::Cassette) {
    for (const std::string_view heading : kCassetteHeadings) config.headings.emplace_back(heading);
    for (int i = 0; i < items; ++i) {
      config.subtitles.push_back(category_name(i));
      config.subtitle_text += config.subtitles.back();
    }
  } else {
    for (int i = 0; i < items; ++i) {
      config.headings.push_back(i < 5 ? std::string(kTopicHeadings[static_cast<std::size_t>(i)])
                                      : category_name(i - 5));
    }
  }
  config.options[option::kParseReferences] = parse_references ? 1 : 0;
  // Comes after the last change to the lists; a change made below it would go unannounced.
  config.lists_changed();
  return config;
}

Layout layout_of(CatalogKind kind) {
  switch (kind) {
    case CatalogKind::TopicsPlain:
      return Layout::TopicsPlain;
    case CatalogKind::Cassette:
      return Layout::Cassette;
    case CatalogKind::BrailleReview:
      return Layout::BrailleReview;
    default:
      // Other kinds get the comma layout. synthetic_config tells only cassettes from the rest, so
      // the config is the same for the topic and braille layouts.
      return Layout::TopicsComma;
  }
}

}  // namespace qvl::bench
