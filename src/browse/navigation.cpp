#include "browse/navigation.h"

#include <array>
#include <chrono>
#include <cstdlib>

#include "catalog/book_number.h"
#include "catalog/term_candidates.h"
#include "console/escape_watch.h"
#include "session/heard.h"
#include "session/saving.h"
#include "text/cp437.h"
#include "ui/line_input.h"
#include "ui/screen.h"

namespace qvl {
namespace {

constexpr std::string_view kEndOfFile = "END OF FILE: c=continue  r=restart  e=end";
constexpr std::string_view kProcessComplete = "Process complete: End of file c=continue  e=end  r=restart";

[[noreturn]] void refuse_catalog(Session& s) {
  s.console.speak("Sorry:  I can't figure out what type of file this is!");
  s.console.speak("I can normally parse braille book review, talking book topics and cassette");
  s.console.speak("catalog files.");
  throw ProgramExit{1};
}

int row_of_reference(int field_number) { return field_number == field::kPrequel ? 5 : 6; }

// A jump that takes longer than this is a long move: Esc stops it, and keys typed meanwhile are
// dropped. A quicker one (PgUp in a small catalogue) leaves keys typed ahead to the key loop.
constexpr std::chrono::milliseconds kLongMove{50};

// Layout, issue header and, in a cassette catalogue, the skip past the front matter.
void begin_and_skip_front_matter(Session& s) {
  if (!begin_catalog(s.catalog)) refuse_catalog(s);
  if (s.catalog.kind == CatalogKind::Cassette) next_category(s);
}

// A move back to entry `target` starts as "r" does, then goes on from the nearest checkpoint
// before the target instead of reading every paragraph in between; either way the first entry
// reached is extracted, as at the start.
void rewind_before(Session& s, double target) {
  begin_and_skip_front_matter(s);
  leap_to_checkpoint(s.catalog, s.config, target);
  parse_next_entry(s.catalog, s.config);
}

}  // namespace

Next start_catalog(Session& s) {
  begin_and_skip_front_matter(s);
  if (s.browse.start_jump_pending) {
    s.browse.start_jump_pending = false;
    const long long first_bookmark = s.bookmarks.value[1];
    if (s.option(option::kStartAtBookmark1) && first_bookmark != 0) {
      s.browse.jump_target = static_cast<double>(first_bookmark);
      return Next::Jump;
    }
  }
  parse_next_entry(s.catalog, s.config);
  return Next::Redraw;
}

Next jump_to_entry(Session& s) {
  const double target = s.browse.jump_target;
  auto& catalog = s.catalog;
  if (target == static_cast<double>(catalog.entry_number) || target == 0) return Next::Wait;
  // Esc stops a long jump (its rewind included) where it is, and that entry is shown.
  EscapeWatch escape(s.console, s.clock, kLongMove);
  if (static_cast<double>(catalog.entry_number) > target) rewind_before(s, target);
  // The entries on the way are only counted; the one reached is extracted.
  const NoCandidates nothing;
  CandidateCursor no_candidates(nothing);
  while (static_cast<double>(catalog.entry_number) != target) {
    skim_next_entry(catalog, s.config, no_candidates);
    if (escape.pressed()) break;
  }
  settle_passed_over_entry(catalog, s.config);
  return Next::Redraw;
}

void next_category(Session& s) {
  EscapeWatch escape(s.console, s.clock);
  for (;;) {
    collect_entry(s.catalog, s.config);
    if (s.catalog.heading_changed || escape.pressed()) break;
  }
  draw_status_line(s);
}

Move start_move(Session& s) {
  return Move{[&s] { return start_catalog(s); }, EndOfFileText::AfterStep};
}

// "c": back to where the last search began (a driver), or to the start when none has run.
Move continue_move(Session& s) {
  if (s.browse.search_origin <= 0) return start_move(s);
  return Move{[&s] {
                s.browse.jump_target = static_cast<double>(s.browse.search_origin);
                return jump_to_entry(s);
              },
              EndOfFileText::AfterDriver};
}

// The prompt's state while it waits: the session and the move its key chose.
struct EndOfFilePrompt {
  Session& s;
  Move chosen;

  Step choose(Move move) {
    chosen = std::move(move);
    return Step::close(Next::Wait);
  }
};

constexpr std::array<KeyRow<EndOfFilePrompt>, 3> kEndOfFileKeys{{
    {Key::plain('c'), "c", "continue: back to where the last search began, or the first entry",
     [](EndOfFilePrompt& p) { return p.choose(continue_move(p.s)); }},
    {Key::plain('r'), "r", "restart from the first entry",
     [](EndOfFilePrompt& p) { return p.choose(start_move(p.s)); }},
    {Key::plain('e'), "e", "end qvl",
     [](EndOfFilePrompt& p) { return p.choose(Move{[] { return Next::Leave; }}); }},
}};

Move end_of_file_prompt(Session& s, EndOfFileText text) {
  EndOfFilePrompt prompt{s, {}};
  const std::string_view shown = text == EndOfFileText::AfterDriver ? kProcessComplete : kEndOfFile;
  run_screen(s.console, Screen{"end of file",
                               [&s, shown] {
                                 heard::announce_prompt(s, std::string(shown));
                                 s.console.move(24, 1);  // a braille display shows the prompt
                               },
                               bind_keys<EndOfFilePrompt>(prompt, kEndOfFileKeys), nullptr});
  return std::move(prompt.chosen);
}

std::vector<KeyHelp> end_of_file_keys() { return help_of<EndOfFilePrompt>(kEndOfFileKeys); }

Next next_entry(Session& s) {
  parse_next_entry(s.catalog, s.config);
  return Next::Redraw;
}

Next skip_to_next_category(Session& s) {
  next_category(s);
  return next_entry(s);
}

Next previous_entry(Session& s) {
  s.browse.jump_target = static_cast<double>(s.catalog.entry_number - 1);
  return jump_to_entry(s);
}

double typed_number(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const std::string rest(text.substr(i));
  char* end = nullptr;
  const double value = std::strtod(rest.c_str(), &end);
  // Only plain decimal forms count (no hexadecimal, infinity or exponent surprises).
  const std::size_t used = static_cast<std::size_t>(end - rest.c_str());
  for (std::size_t k = 0; k < used; ++k) {
    const char c = rest[k];
    if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) {
      return std::strtod(rest.substr(0, k).c_str(), nullptr);
    }
  }
  return value;
}

Next jump_prompt(Session& s) {
  s.console.clear_row(24);
  heard::show(s, "Jump to #:");
  s.console.move(24, 12);
  const std::string typed = read_line(s);
  s.browse.jump_target = typed_number(typed);
  if (typed.empty() || s.browse.jump_target == 0) {
    s.console.clear_row(24);
    return Next::Wait;
  }
  return jump_to_entry(s);
}

Next restart(Session& s) { return start_catalog(s); }

Next jump_to_bookmark(Session& s, int number) {
  if (s.bookmarks.value[number] == 0) heard::confirm(s, heard::bookmark_not_set(number));
  s.browse.jump_target = static_cast<double>(s.bookmarks.value[number]);
  return jump_to_entry(s);
}

Next set_bookmark(Session& s, int number) {
  s.bookmarks.value[number] = s.catalog.entry_number;
  draw_status_line(s);
  heard::confirm(s, heard::bookmark_set(number, s.catalog.entry_number));
  return Next::Wait;
}

Next clear_bookmark(Session& s, int number) {
  s.bookmarks.value[number] = 0;
  draw_status_line(s);
  heard::confirm(s, heard::bookmark_cleared(number));
  return Next::Wait;
}

Next follow_reference(Session& s, int field_number) {
  if (s.catalog.entry.field(field_number).empty()) return Next::Wait;
  // Compared as book numbers: "DB 81234" finds an entry printed "DB81234" (book_number.h).
  const std::string target = book_number_key(s.catalog.entry.field(field_number));
  s.info.post("PROCESSING");
  s.browse.search_origin = s.catalog.entry_number;
  start_catalog(s);
  // Esc stops the search at the entry reached, which is then shown: no editor is offered.
  // Only entries whose bytes hold the number are extracted (an equal field holds it).
  EscapeWatch escape(s.console, s.clock);
  const TermCandidates number_places(spaced_book_number(target));
  CandidateCursor candidates(number_places);
  bool extracted = true;  // the first entry, which start_catalog extracted
  while (!(extracted && book_number_key(s.catalog.entry.field(field::kNumber)) == target) &&
         !escape.pressed()) {
    extracted = skim_next_entry(s.catalog, s.config, candidates);
  }
  settle_passed_over_entry(s.catalog, s.config);
  if (book_number_key(s.catalog.entry.field(field::kNumber)) != target) {
    heard::confirm(s, heard::kSearchStopped);
  }
  return Next::Redraw;
}

Next edit_reference(Session& s, int field_number) {
  heard::announce_prompt(s, "PREQUEL-SEQUEL ENTRY FIELD");
  const int row = row_of_reference(field_number);
  s.console.move(row, 1);
  s.console.write(kBlankLine);
  s.console.line_end();
  s.console.move(row, 1);
  const std::string typed = read_line(s);
  std::string& value = s.catalog.entry.field(field_number);
  if (typed != "=") value = typed;
  value = text::to_upper(value);
  return Next::Redraw;
}

Next toggle_reference(Session& s, int field_number) {
  const Entry& entry = s.catalog.entry;
  const int start = entry.reference_position == 0 ? 1 : entry.reference_position;
  const std::string found = extract_reference(entry, start, s.catalog.entry_rules);
  std::string& value = s.catalog.entry.field(field_number);
  if (value.empty()) {
    value = found;
    return Next::Redraw;
  }
  if (value == found) {
    value.clear();
    return Next::Redraw;
  }
  return Next::Wait;
}

}  // namespace qvl
