/*
 * Turns the shelf's one session over to an issue and back again. A visit reads the header once
 * more, opens the file whole, settles its encoding, then replaces the session's catalogue and
 * browsing state and its bookmarks, runs the issue and undoes the switch. Both failures return
 * before that state is touched, with only the beep, the issue's row and row 24 to show for them.
 */
#include "shelf/issue_visit.h"

#include "commands/command_loop.h"
#include "session/heard.h"
#include "session/saving.h"
#include "text/cp437.h"
#include "text/utf8.h"
#include "ui/key_names.h"

namespace qvl {
namespace {

// The session as start-up leaves it for a catalogue named on the command line.
void enter_issue(Session& s, const ShelfIssue& issue, std::unique_ptr<InputFile> file, bool utf8) {
  s.files.source = issue.path;
  s.files.base_name = issue.file_name;
  s.catalog = CatalogState();
  s.catalog.reader = std::make_unique<LineReader>(std::move(file));
  s.browse = BrowseState{};
  s.info = InfoLine{};
  load_bookmarks(s);
  // Copied after browse is reset and the bookmarks are loaded, so the issue begins with the two
  // alike.
  s.browse.saved_bookmarks = s.bookmarks.value;
  use_text_encoding(s, utf8);
  s.shelf.issue_open = true;
}

// Back on the shelf: the issue's file closed and its entry let go.
void leave_issue(Session& s) {
  s.shelf.issue_open = false;
  s.catalog = CatalogState();
  s.info = InfoLine{};
  s.console.normal_colors();
  use_text_encoding(s, true);
}

}  // namespace

void use_text_encoding(Session& s, bool utf8) {
  // Keeps terms from being made over twice: é, byte 82 hex in code page 437, becomes C3 A9, and a
  // second pass would make two characters of those.
  if (s.console.utf8_text() == utf8) return;
  for (std::string& term : s.search.terms)
    term = utf8 ? text::cp437_to_utf8(term) : text::utf8_to_cp437(term);
  s.console.set_utf8_text(utf8);
  s.console.terminal().set_utf8_input(utf8);
}

void tell_failure(Session& s, std::string text) {
  s.console.beep();
  s.info.post(std::move(text));
  draw_info_line(s.console, s.info, s.option(option::kSpeakInfoLine) || heard::on(s));
}

void tell_result(Session& s, std::string_view text) {
  if (heard::on(s)) {
    heard::confirm(s, text);
  } else {
    announce(s, std::string(text));
  }
}

void answer_unbound_key(Session& s, Key key) {
  // A typed é comes as the bytes C3 and A9 hex, which would otherwise be answered one by one.
  if (!key.extended && key.code >= 0x80) return;
  heard::confirm(s, heard::no_action(key_name(key)));
}

bool visit_issue(Session& s, Shelf& shelf, std::size_t index, const IssueOpener& open,
                 const IssueStart& start) {
  // Read again: the file may have changed, or become readable, since it was listed.
  read_issue_again(shelf, index, open);
  ShelfIssue& issue = shelf.issues[index];
  if (issue.state != ShelfIssue::State::Catalogue) {
    tell_failure(s, issue.heading);
    return false;
  }
  IssueSource source = open(issue.path, IssueReading::Whole);
  // The file can vanish or fail between the header read above and this open, so the row is brought
  // up to date here too.
  if (!source.file) {
    issue.state = ShelfIssue::State::Unreadable;
    issue.heading = issue.file_name + (source.missing ? " not found" : " can't be read: " + source.problem);
    tell_failure(s, issue.heading);
    return false;
  }
  const bool utf8 = source.text_form || reads_as_utf8(*source.file);
  enter_issue(s, issue, std::move(source.file), utf8);
  // Posted only now, since enter_issue clears the info line.
  if (!start.message.empty()) s.info.post(start.message);
  run_issue_from_shelf(s, start.entry);
  leave_issue(s);
  return true;
}

}  // namespace qvl
