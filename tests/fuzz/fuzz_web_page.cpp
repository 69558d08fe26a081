// The web page reader on any bytes as a page (cut short anywhere, malformed, nested deep): it
// gives a text form or a reason, never both; the text form is well made (text_form_checks.h),
// at most about three times the page's size, and the same when the page is read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/web_page.h"
#include "fuzz/text_form_checks.h"
#include "shell/catalog_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qvl::fuzz::require;
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  const qvl::Conversion conversion = qvl::web_page_text(html, qvl::catalog_book_rules());
  require(conversion.problem.empty() != conversion.text.empty(), "a text form or a reason, never both",
          conversion.problem);
  // A byte that is no UTF-8 becomes U+FFFD, three bytes; a character reference gives at most two
  // characters of up to three bytes for its five or more; a block's few bytes of markup a line end
  // and a blank line.
  require(conversion.text.size() <= 3 * size + 16, "the text form is at most about three times the page");
  qvl::fuzz::check_text_form(conversion.text);
  const qvl::Conversion again = qvl::web_page_text(html, qvl::catalog_book_rules());
  require(again.text == conversion.text && again.problem == conversion.problem,
          "reading again gives the same");
  return 0;
}
