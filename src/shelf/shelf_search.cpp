#include "shelf/shelf_search.h"

#include "console/escape_watch.h"
#include "session/heard.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace qvl {

// The issue being searched: its catalogue (never the session's) and how far the search got in
// it.
struct ShelfSearch::Reading {
  enum class Stage { FrontMatter, FirstEntry, Entries };
  CatalogState catalog;
  bool utf8 = false;
  Stage stage = Stage::FirstEntry;
};

namespace {

std::string as_utf8(std::string_view text, bool utf8) {
  return utf8 ? std::string(text) : text::cp437_to_utf8(text);
}

std::string without_final_period(std::string text) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

ShelfSearch::ShelfSearch(Session& s, const Shelf& shelf, const IssueOpener& open, Kind kind)
    : s_(s), shelf_(shelf), open_(open), kind_(kind) {
  if (kind == Kind::Field) {
    category_ = s.search.category;
    term_ = s.search.terms[category_];
    field_utf8_ = std::make_unique<FieldSearchLook>(category_, term_);
    if (const std::string cp437 = text::utf8_to_cp437(term_); cp437 != term_) {
      field_cp437_ = std::make_unique<FieldSearchLook>(category_, cp437);
    }
  } else {
    auto_terms_ = s.config.auto_search;
    auto_look_ = std::make_unique<AutoSearchLook>(auto_terms_);
  }
}

ShelfSearch::~ShelfSearch() = default;

bool ShelfSearch::complete() const { return next_issue_ >= shelf_.issues.size(); }

std::string ShelfSearch::what() const {
  if (kind_ == Kind::Auto) return "the auto-search list";
  return std::string(kOptionNames[category_]) + ": " + term_;
}

const CandidateFinder& ShelfSearch::candidates_for(bool utf8) const {
  if (auto_look_) return auto_look_->candidates();
  return (!utf8 && field_cp437_ ? *field_cp437_ : *field_utf8_).candidates();
}

std::vector<const CandidateFinder*> ShelfSearch::all_finders() const {
  std::vector<const CandidateFinder*> finders{&candidates_for(true)};
  if (field_cp437_) finders.push_back(&candidates_for(false));
  return finders;
}

bool ShelfSearch::matches(bool utf8, const Entry& entry, std::optional<std::size_t>& term) {
  if (auto_look_) {
    term = auto_look_->first_hit(entry);
    return term.has_value();
  }
  return (!utf8 && field_cp437_ ? *field_cp437_ : *field_utf8_).matches(entry);
}

// The issue as its catalogue start reads it, up to its first entry's place; false when it is no
// catalogue (any more) or ends before its header does.
bool ShelfSearch::begin_issue(ScannedIssue scanned) {
  auto reading = std::make_unique<Reading>();
  reading->utf8 = scanned.source.text_form || reads_as_utf8(*scanned.source.file);
  reading->catalog.reader = std::make_unique<LineReader>(std::move(scanned.source.file));
  if (!begin_catalog(reading->catalog)) return false;
  if (reading->catalog.kind == CatalogKind::Cassette) reading->stage = Reading::Stage::FrontMatter;
  reading_ = std::move(reading);
  return true;
}

void ShelfSearch::record_hit(const std::function<void(const ShelfHit&)>& found,
                             std::optional<std::size_t> term) {
  const Entry& entry = reading_->catalog.entry;
  const bool utf8 = reading_->utf8;
  if (hits_.empty() || hits_.back().issue != next_issue_) ++issues_with_hits_;
  hits_.push_back(ShelfHit{next_issue_, reading_->catalog.entry_number,
                           as_utf8(without_final_period(entry.field(field::kNumber)), utf8),
                           as_utf8(without_final_period(entry.field(field::kTitle)), utf8),
                           as_utf8(without_final_period(entry.field(field::kAuthor)), utf8), term});
  // Counted as "a" counts it, while the list still holds the term where it was.
  if (term && *term < s_.config.auto_search.size() && s_.config.auto_search[*term] == auto_terms_[*term]) {
    count_auto_search_hit(s_.config, *term);
  }
  found(hits_.back());
}

// The rest of the issue being searched, one hit after the other, through the driver: a cassette
// catalogue's front matter skipped as its start skips it, then the first entry asked as well,
// then every entry after it. Throws CatalogEnd at the issue's end.
MoveEnd ShelfSearch::search_issue(const std::function<void(const ShelfHit&)>& found, EscapeWatch& escape) {
  Reading& reading = *reading_;
  CatalogState& catalog = reading.catalog;
  if (reading.stage == Reading::Stage::FrontMatter) {
    const MoveEnd skipped =
        run_long_move(s_, LongMove{.catalog = &catalog,
                                   .unit = LongMove::Unit::Paragraph,
                                   .matches = [&catalog] { return catalog.heading_changed; },
                                   .search = true,
                                   .escape = &escape});
    if (skipped == MoveEnd::Stopped) return MoveEnd::Stopped;
    reading.stage = Reading::Stage::FirstEntry;
  }
  for (;;) {
    std::optional<std::size_t> term;
    const bool first = reading.stage == Reading::Stage::FirstEntry;
    const MoveEnd end = run_long_move(
        s_, LongMove{.catalog = &catalog,
                     .candidates = &candidates_for(reading.utf8),
                     .matches = [&] { return matches(reading.utf8, catalog.entry, term); },
                     .start = first ? std::function<void()>([&] { parse_next_entry(catalog, s_.config); })
                                    : std::function<void()>(),
                     .search = true,
                     .escape = &escape});
    reading.stage = Reading::Stage::Entries;
    if (end == MoveEnd::Stopped) return end;
    record_hit(found, term);
  }
}

ShelfSearch::Ended ShelfSearch::run(const std::function<void(const ShelfHit&)>& found) {
  announce(s_, kind_ == Kind::Auto ? "Auto Searching" : "Searching");
  s_.console.present();  // seen at once: nothing else is drawn until a hit is found
  // The issues after the one being searched are looked at ahead, side by side.
  std::vector<std::string> paths;
  std::vector<std::size_t> wanted;
  for (const ShelfIssue& issue : shelf_.issues) paths.push_back(issue.path);
  for (std::size_t k = next_issue_ + (reading_ ? 1 : 0); k < shelf_.issues.size(); ++k) {
    if (shelf_.issues[k].state == ShelfIssue::State::Catalogue) wanted.push_back(k);
  }
  ScanAhead ahead(std::move(paths), wanted, open_, all_finders());
  // One watch for the whole run: between the moves of the hits too, and at the issues passed
  // over whole, which no move reads. The keys typed meanwhile are dropped when the run ends.
  EscapeWatch escape(s_.console, s_.clock);
  std::size_t taken = 0;
  while (!complete()) {
    ScannedIssue scanned;
    if (!reading_) {
      if (taken == wanted.size() || wanted[taken] != next_issue_) {
        ++next_issue_;  // an issue that cannot be read or is no catalogue
        continue;
      }
      ++taken;
      scanned = ahead.take();
      if (!scanned.may_hold) {
        if (escape.pressed()) {
          heard::confirm(s_, heard::kSearchStopped);
          return Ended::Stopped;
        }
        ++next_issue_;
        continue;
      }
    }
    try {
      if (!reading_ && !begin_issue(std::move(scanned))) {
        ++next_issue_;  // no catalogue now
        continue;
      }
      if (search_issue(found, escape) == MoveEnd::Stopped) return Ended::Stopped;
    } catch (const CatalogEnd&) {
      // The issue's end (or its header's): the search goes on with the next issue.
      reading_.reset();
      ++next_issue_;
    }
  }
  return Ended::Complete;
}

}  // namespace qvl
