// What a web page or PDF reader asks of the catalogue's own rules while it turns the page into
// text. The readers know layout (blocks, lines, columns), not books; the rules that say what a
// book is live with the parser, and start-up hands them over, so that the readers group a book's
// blocks exactly where the parser will look for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvl {

class BookRules {
 public:
  // Whether these lines, as one paragraph of the text form, would be a book entry.
  virtual bool opens_book(const std::vector<std::string>& lines) const = 0;
  // Whether the line begins with a book number: the line that repeats an entry's number, which
  // ends the book ("DB139182 The Lantern Keeper's Daughter").
  virtual bool begins_with_book_number(std::string_view line) const = 0;
  // Whether a line that begins so is always a line of its own in a book: the repeated number,
  // the author's "by" line, the narrator's line.
  virtual bool begins_own_line(std::string_view line) const = 0;

 protected:
  ~BookRules() = default;
};

}  // namespace qvl
