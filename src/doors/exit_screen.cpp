// The exit screen (Esc): the product texts set when qvl was built, in bright white on black.
// It is the last screen of the run, so it stays on the terminal after qvl has ended.
#include <string>
#include <string_view>

#include "doors/doors.h"
#include "product.h"

namespace qvl {
namespace {

// Leading spaces that centre `text` on the 80 columns.
std::string centring(std::string_view text) {
  const std::size_t width = static_cast<std::size_t>(kScreenCols);
  return std::string(text.size() < width ? (width - text.size()) / 2 : 0, ' ');
}

// Draws the indent, speaks the text itself and ends the row: the spaces are only layout.
void speak_row(Console& console, std::string_view indent, std::string_view text) {
  console.write(indent);
  console.speak(text);
  console.line_end();
}

void speak_centred(Console& console, std::string_view text) { speak_row(console, centring(text), text); }

}  // namespace

Next show_exit_screen(Session& session) {
  Console& console = session.console;
  console.clear_screen();
  console.move(1, 1);
  console.set_colors(15, 0);
  speak_centred(console, product::kTitle);
  speak_row(console, "    ", product::kDescription);
  speak_centred(console, product::kCredit);
  speak_centred(console, product::kYear);
  speak_centred(console, product::kVersion);

  console.move(8, 1);
  speak_row(console, "", "If you like this program please consider sending a donation to:");

  console.move(12, 1);
  for (const char* line : {product::kAddress1, product::kAddress2, product::kAddress3}) {
    speak_row(console, "", line);
  }
  console.line_end();
  console.speak("Thank You");
  return Next::Exit;
}

}  // namespace qvl
