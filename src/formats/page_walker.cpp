#include "formats/page_walker.h"

#include <optional>
#include <string_view>

#include "formats/catalog_text.h"
#include "text/utf8.h"

namespace qvl {
namespace {

// What an element does to the text form.
enum class Role {
  Inline,        // its text runs on in the line
  Block,         // its content is blocks of its own
  Row,           // a table row: a block element whose cells are blocks
  Heading,       // h1 to h6: one paragraph of its own
  Preformatted,  // <pre> and the like: lines and spaces as written
  Break,         // <br>: ends the line
  Rule,          // <hr>: ends the block
  Dropped,       // neither it nor anything in it is text of the catalogue
};

std::string_view attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
  return found == nullptr ? std::string_view() : std::string_view(found->value);
}

bool is_hidden(const GumboElement& element) {
  if (gumbo_get_attribute(&element.attributes, "hidden") != nullptr) return true;
  if (attribute(element, "aria-hidden") == "true") return true;
  // The site's navigation, banner and closing lines, however they are marked up.
  const std::string_view role = attribute(element, "role");
  return role == "navigation" || role == "banner" || role == "contentinfo" || role == "search";
}

// Elements within which a <header> or <footer> is that part's own, not the page's.
bool is_sectioning(GumboTag tag) {
  return tag == GUMBO_TAG_ARTICLE || tag == GUMBO_TAG_ASIDE || tag == GUMBO_TAG_MAIN ||
         tag == GUMBO_TAG_NAV || tag == GUMBO_TAG_SECTION;
}

Role role_of(const GumboElement& element, int sectioning_open) {
  if (element.tag_namespace != GUMBO_NAMESPACE_HTML || is_hidden(element)) return Role::Dropped;
  switch (element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_MAP:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOEMBED:
      return Role::Dropped;
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
      return sectioning_open == 0 ? Role::Dropped : Role::Block;
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
      return Role::Heading;
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
      return Role::Preformatted;
    case GUMBO_TAG_BR:
      return Role::Break;
    case GUMBO_TAG_HR:
      return Role::Rule;
    case GUMBO_TAG_TR:
      return Role::Row;
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_MULTICOL:
      return Role::Block;
    default:
      return Role::Inline;
  }
}

// A block's lines as the text form has them: wrapped, a heading's as one line first, those of
// <pre> as they are. `last_line_at` is set to where the last of the given lines begins.
std::vector<std::string> laid_out(std::vector<std::string> lines, bool heading, bool preformatted,
                                  std::size_t& last_line_at) {
  last_line_at = lines.size() - 1;
  if (preformatted) return lines;
  if (heading) {
    std::string joined = std::move(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) joined += " " + lines[i];
    last_line_at = 0;
    return wrap_line(joined);
  }
  if (lines.size() == 1 && lines.front().size() <= kCatalogTextWidth) {
    last_line_at = 0;
    return lines;  // most blocks: one short line, nothing to wrap
  }
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    last_line_at = wrapped.size();
    for (std::string& piece : wrap_line(line)) wrapped.push_back(std::move(piece));
  }
  return wrapped;
}

// Walks the parsed page without recursion (a page may nest deeply), laying its text out as
// blocks and recording which block elements hold which blocks.
class PageWalker {
 public:
  void walk(const GumboNode& root);

  PageLayout page;

 private:
  struct Frame {
    const GumboNode* node = nullptr;
    unsigned next_child = 0;
    Role role = Role::Inline;
    bool sectioning = false;
    bool inside_heading = false;  // a block element within a heading: only a space
  };

  std::optional<Frame> enter(const GumboNode& node);
  void leave(const Frame& frame);
  void add_text(std::string_view text);
  void line_break();
  void preformatted_line_break();
  void end_block();
  void open_element(bool row);
  void close_element();

  LineBuilder line_;
  std::string preformatted_line_;
  std::vector<std::string> lines_;
  bool empty_line_ = false;  // the next block follows an empty line
  int element_ = -1;
  int headings_open_ = 0;
  int preformatted_open_ = 0;
  int sectioning_open_ = 0;
};

const GumboVector* children_of(const GumboNode& node) {
  if (node.type == GUMBO_NODE_DOCUMENT) return &node.v.document.children;
  if (node.type == GUMBO_NODE_ELEMENT) return &node.v.element.children;
  return nullptr;
}

void PageWalker::walk(const GumboNode& root) {
  std::vector<Frame> stack;
  if (auto frame = enter(root)) stack.push_back(*frame);
  while (!stack.empty()) {
    const GumboVector* children = children_of(*stack.back().node);
    if (children != nullptr && stack.back().next_child < children->length) {
      const auto* child = static_cast<const GumboNode*>(children->data[stack.back().next_child++]);
      if (auto frame = enter(*child)) stack.push_back(*frame);
      continue;
    }
    const Frame done = stack.back();
    stack.pop_back();
    leave(done);
  }
  end_block();
}

std::optional<PageWalker::Frame> PageWalker::enter(const GumboNode& node) {
  switch (node.type) {
    case GUMBO_NODE_DOCUMENT:
      return Frame{&node};
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
    case GUMBO_NODE_WHITESPACE:
      add_text(node.v.text.text);
      return std::nullopt;
    case GUMBO_NODE_ELEMENT:
      break;
    default:  // comments, and templates' content, which no browser shows
      return std::nullopt;
  }
  const GumboElement& element = node.v.element;
  Frame frame{&node, 0, role_of(element, sectioning_open_), is_sectioning(element.tag)};
  switch (frame.role) {
    case Role::Dropped:
      return std::nullopt;
    case Role::Break:
      line_break();
      return std::nullopt;
    case Role::Rule:
      if (headings_open_ == 0) end_block();
      return std::nullopt;
    case Role::Inline:
      break;
    case Role::Block:
    case Role::Row:
    case Role::Heading:
    case Role::Preformatted:
      if (headings_open_ > 0) {
        // Whatever a heading holds is the heading's one line.
        frame.inside_heading = true;
        line_.add_space();
        break;
      }
      end_block();
      open_element(frame.role == Role::Row);
      if (frame.role == Role::Heading) ++headings_open_;
      if (frame.role == Role::Preformatted) ++preformatted_open_;
      break;
  }
  if (frame.sectioning) ++sectioning_open_;
  return frame;
}

void PageWalker::leave(const Frame& frame) {
  if (frame.sectioning) --sectioning_open_;
  if (frame.inside_heading) {
    line_.add_space();
    return;
  }
  switch (frame.role) {
    case Role::Block:
    case Role::Row:
    case Role::Heading:
    case Role::Preformatted:
      end_block();
      close_element();
      if (frame.role == Role::Heading) --headings_open_;
      if (frame.role == Role::Preformatted) --preformatted_open_;
      break;
    default:
      break;
  }
}

void PageWalker::add_text(std::string_view gumbo_text) {
  // The parser's text is UTF-8, except where a numeric character reference too large for its
  // arithmetic ("&#2222222222222222222;") comes out as a stray byte: the text form is kept UTF-8.
  std::string repaired;
  std::string_view text = gumbo_text;
  if (!text::is_utf8(gumbo_text)) {
    repaired = text::utf8_repaired(gumbo_text);
    text = repaired;
  }
  if (preformatted_open_ == 0) {
    line_.add(text);
    return;
  }
  for (const char c : text) {
    if (c == '\n') {
      preformatted_line_break();
    } else if (c != '\r') {
      preformatted_line_ += c;
    }
  }
}

void PageWalker::line_break() {
  if (headings_open_ > 0) {
    line_.add_space();
    return;
  }
  if (preformatted_open_ > 0) {
    preformatted_line_break();
    return;
  }
  std::string line = line_.take();
  if (!line.empty()) {
    lines_.push_back(std::move(line));
  } else if (!lines_.empty()) {
    end_block();  // a second break in a row: an empty line, which parts paragraphs
    empty_line_ = true;
  }
}

void PageWalker::preformatted_line_break() {
  std::string line = without_controls(preformatted_line_);
  preformatted_line_.clear();
  if (line.find_first_not_of(" \t") != std::string::npos) {
    lines_.push_back(std::move(line));
  } else if (!lines_.empty()) {
    end_block();
    empty_line_ = true;
  }
}

void PageWalker::end_block() {
  if (std::string line = line_.take(); !line.empty()) lines_.push_back(std::move(line));
  if (!preformatted_line_.empty()) preformatted_line_break();
  if (lines_.empty()) return;
  PageBlock block{{}, 0, headings_open_ > 0, preformatted_open_ > 0, empty_line_, element_};
  block.lines = laid_out(std::move(lines_), block.heading, block.preformatted, block.last_line_at);
  page.blocks.push_back(std::move(block));
  lines_.clear();
  empty_line_ = false;
}

void PageWalker::open_element(bool row) {
  page.elements.push_back({element_, static_cast<int>(page.blocks.size()), 0, row});
  element_ = static_cast<int>(page.elements.size()) - 1;
}

void PageWalker::close_element() {
  page.elements[static_cast<std::size_t>(element_)].end_block = static_cast<int>(page.blocks.size());
  element_ = page.elements[static_cast<std::size_t>(element_)].parent;
}

}  // namespace

PageLayout lay_out_page(const GumboNode& root) {
  PageWalker walker;
  walker.walk(root);
  return std::move(walker.page);
}

}  // namespace qvl
