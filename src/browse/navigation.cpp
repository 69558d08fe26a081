#include "browse/navigation.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "catalog/book_number.h"
#include "catalog/term_candidates.h"
#include "moves/long_move.h"
#include "session/heard.h"
#include "session/saving.h"
#include "text/cp437.h"
#include "ui/line_input.h"
#include "ui/screen.h"

namespace qvl {
namespace {

constexpr std::string_view kEndOfFile = "END OF FILE: c=continue  r=restart  e=end";
constexpr std::string_view kProcessComplete = "Process complete: End of file c=continue  e=end  r=restart";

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

void refuse_catalog(Session& s) {
  s.console.speak("Sorry:  I can't figure out what type of file this is!");
  s.console.speak("I can normally parse braille book review, talking book topics and cassette");
  s.console.speak("catalog files.");
  throw ProgramExit{1};
}

void start_before_first_entry(Session& s) { begin_and_skip_front_matter(s); }

Next start_catalog(Session& s) {
  begin_and_skip_front_matter(s);
  parse_next_entry(s.catalog, s.config);
  return Next::Redraw;
}

long long start_bookmark(const Session& s) {
  return s.option(option::kStartAtBookmark1) ? s.bookmarks.value[1] : 0;
}

Next jump_to_entry(Session& s, double target) {
  if (target == static_cast<double>(s.catalog.entry_number) || target == 0) return Next::Wait;
  // The entries on the way are only counted; the one reached is extracted.
  run_long_move(s, LongMove{.target = target,
                            .start =
                                [&s, target] {
                                  if (static_cast<double>(s.catalog.entry_number) > target) {
                                    rewind_before(s, target);
                                  }
                                },
                            .patience = kLongMove});
  return Next::Redraw;
}

void next_category(Session& s) {
  const CatalogState& catalog = s.catalog;
  run_long_move(s, LongMove{.unit = LongMove::Unit::Paragraph,
                            .matches = [&catalog] { return catalog.heading_changed; }});
  draw_status_line(s);
}

using ChoiceStep = BasicStep<EndOfFileChoice>;

// Esc does nothing here; Ctrl-C, the key of a reader who wants out, ends qvl as e does.
constexpr std::array<KeyRow<Session, EndOfFileChoice>, 4> kEndOfFileKeys{{
    {Key::plain('c'), "c", "continue: back to where the last search began, or the first entry",
     [](Session&) { return ChoiceStep::close(EndOfFileChoice::Continue); }},
    {Key::plain('r'), "r", "restart from the first entry",
     [](Session&) { return ChoiceStep::close(EndOfFileChoice::Restart); }},
    {Key::plain('e'), "e", "end qvl", [](Session&) { return ChoiceStep::close(EndOfFileChoice::End); }},
    {Key::plain(keys::kCtrlC), "Ctrl-C", "end qvl",
     [](Session&) { return ChoiceStep::close(EndOfFileChoice::End); }},
}};

EndOfFileChoice end_of_file_prompt(Session& s, EndOfFileText text) {
  const std::string_view shown = text == EndOfFileText::AfterDriver ? kProcessComplete : kEndOfFile;
  return run_screen(
      s.console, BasicScreen<EndOfFileChoice>{"end of file",
                                              [&s, shown] {
                                                heard::announce_prompt(s, std::string(shown));
                                                s.console.move(24, 1);  // a braille display shows the prompt
                                              },
                                              bind_keys<Session>(s, kEndOfFileKeys),
                                              [&s, shown](Key) {
                                                // Any other key, "?" too, hears the choices again.
                                                heard::repeat_prompt(s, std::string(shown));
                                                s.console.move(24, 1);
                                                return ChoiceStep::stay();
                                              }});
}

std::vector<KeyHelp> end_of_file_keys() { return help_of<Session>(kEndOfFileKeys); }

Next next_entry(Session& s) {
  parse_next_entry(s.catalog, s.config);
  return Next::Redraw;
}

Next skip_to_next_category(Session& s) {
  next_category(s);
  return next_entry(s);
}

Next previous_entry(Session& s) {
  if (s.catalog.entry_number == 1) {
    heard::confirm(s, heard::kAtFirstEntry);
    return Next::Wait;
  }
  return jump_to_entry(s, static_cast<double>(s.catalog.entry_number - 1));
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
  const std::optional<std::string> typed = read_line(s.console, heard::typed_keys(s));
  const double target = typed ? typed_number(*typed) : 0;
  if (!typed || typed->empty() || target == 0) {
    s.console.clear_row(24);
    heard::confirm(s, !typed           ? heard::kCancelled
                      : typed->empty() ? heard::kNoNumberTyped
                                       : heard::not_an_entry_number(*typed));
    return Next::Wait;
  }
  // The prompt and the number stay on row 24; under option 18 the answer takes their place.
  if (target == static_cast<double>(s.catalog.entry_number)) {
    heard::confirm(s, heard::already_at_entry(s.catalog.entry_number));
  }
  return jump_to_entry(s, target);
}

Next restart(Session& s) { return start_catalog(s); }

Next jump_to_bookmark(Session& s, int number) {
  const long long mark = s.bookmarks.value[number];
  if (mark == 0) heard::confirm(s, heard::bookmark_not_set(number));
  if (mark != 0 && mark == s.catalog.entry_number)
    heard::confirm(s, heard::already_at_bookmark(number, mark));
  return jump_to_entry(s, static_cast<double>(mark));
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
  if (s.catalog.entry.field(field_number).empty()) {
    heard::confirm(s, field_number == field::kPrequel ? heard::kNoPrequel : heard::kNoSequel);
    return Next::Wait;
  }
  // Compared as book numbers: "DB 81234" finds an entry printed "DB81234" (book_number.h).
  const std::string target = book_number_key(s.catalog.entry.field(field_number));
  // Only entries whose bytes hold the number are extracted (an equal field holds it).
  const TermCandidates number_places(spaced_book_number(target));
  const Entry& entry = s.catalog.entry;
  // Esc stops the search at the entry reached, which is then shown parsed: no editor is offered.
  run_long_move(
      s, LongMove{
             .candidates = &number_places,
             .matches = [&entry, &target] { return book_number_key(entry.field(field::kNumber)) == target; },
             .start = [&s] { start_catalog(s); },
             .search = true,
             .announcement = "PROCESSING",
             .announced_at_once = false});
  return Next::Redraw;
}

Next edit_reference(Session& s, int field_number) {
  heard::announce_prompt(s, "PREQUEL-SEQUEL ENTRY FIELD");
  const int row = row_of_reference(field_number);
  s.console.move(row, 1);
  s.console.write(kBlankLine);
  s.console.line_end();
  s.console.move(row, 1);
  const std::optional<std::string> typed = read_line(s.console, heard::typed_keys(s));
  std::string& value = s.catalog.entry.field(field_number);
  if (!typed) {
    heard::confirm(s, heard::kCancelled);  // the number stays exactly as it was
    return Next::Redraw;
  }
  if (*typed != "=") value = *typed;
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
