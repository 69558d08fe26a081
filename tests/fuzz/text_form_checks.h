// What the text form of a web page or a PDF must be, whatever the page: UTF-8 text of LF-ended
// lines in paragraphs that blank lines part, with no control character a line reader would take
// for a line end or the file's end; and the catalogue parser reads it to its end.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "fuzz/fuzz_support.h"
#include "store/config_file.h"
#include "text/utf8.h"

namespace qvl::fuzz {

inline void check_text_form(std::string_view text) {
  require(text::utf8_or_cp437(text) == text, "the text form is UTF-8", text);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    require(byte >= 0x20 ? byte != 0x7F : (c == '\n' || c == '\t'), "no control character but LF and tab",
            text);
  }
  if (text.empty()) return;
  require(text.starts_with("\n") == false, "no blank line before the first paragraph", text);
  require(text.ends_with("\n\n") && !text.ends_with("\n\n\n"), "the last paragraph ends with one blank line",
          text);
  require(text.find("\n\n\n") == std::string_view::npos, "one blank line between paragraphs", text);

  CatalogState catalog;
  catalog.reader = std::make_unique<LineReader>(std::make_unique<MemoryInput>(std::string(text), 4096));
  const Config config = parse_config(kCatalogConfig);
  try {
    if (!begin_catalog(catalog)) return;
    for (std::size_t steps = 0; steps <= text.size(); ++steps) parse_next_entry(catalog, config);
    require(false, "the parser reaches the end of the text");
  } catch (const CatalogEnd&) {
  }
}

}  // namespace qvl::fuzz
