// The search of every issue on the shelf, newest first: F4 with the field search's category and
// term, or "a" with the auto-search list, each issue searched from its first entry (after a
// cassette catalogue's front matter, as the issue opened alone starts) to its end by the one
// long-move driver, exactly as F4 and "a" search one issue: the same match tests and the same
// skim past entries that cannot match. Each hit is handed on as it is found; Esc stops the search
// where it is, and the next run goes on from there. An issue whose bytes hold no place where a
// hit could stand is passed over without being read as a catalogue (shelf/scan_ahead.h); an
// issue that cannot be read, or is no catalogue now, is passed over too. The auto-search counts
// each hit for its term, as "a" does.
//
// The terms are the ones set when the search was made, typed as UTF-8 on the shelf; a code page
// 437 issue is searched for them in its own encoding.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "moves/long_move.h"
#include "search/auto_search.h"
#include "search/field_search.h"
#include "session/session.h"
#include "shelf/scan_ahead.h"
#include "shelf/shelf_list.h"

namespace qvl {

struct ShelfHit {
  std::size_t issue = 0;  // in the shelf's list
  long long entry_number = 0;
  // UTF-8, as the entry's fields hold them.
  std::string book_number;
  std::string title;
  std::string author;
  std::optional<std::size_t> term;  // the auto-search's term that hit, by its place in the list
};

class ShelfSearch {
 public:
  enum class Kind { Field, Auto };
  enum class Ended { Complete, Stopped };

  // A field search for the session's chosen category and term, or an auto-search with its list:
  // the one set now must not be empty.
  ShelfSearch(Session& session, const Shelf& shelf, const IssueOpener& open, Kind kind);
  ~ShelfSearch();
  ShelfSearch(const ShelfSearch&) = delete;
  ShelfSearch& operator=(const ShelfSearch&) = delete;

  // Searches on from where the last run stopped (the first run: from the newest issue) until
  // every issue is searched or Esc stops it. `found` is told of each hit as it is found. Row 24
  // says "Searching" ("Auto Searching") as the run begins.
  Ended run(const std::function<void(const ShelfHit&)>& found);

  bool complete() const;
  const std::vector<ShelfHit>& hits() const { return hits_; }
  int issues_with_hits() const { return issues_with_hits_; }
  Kind kind() const { return kind_; }
  // The auto-search term of a hit, as the list held it.
  const std::string& term(std::size_t index) const { return auto_terms_[index]; }
  // What is searched for, as the results screen's title names it.
  std::string what() const;

 private:
  struct Reading;  // the issue being searched

  const CandidateFinder& candidates_for(bool utf8) const;
  bool matches(bool utf8, const Entry& entry, std::optional<std::size_t>& term);
  std::vector<const CandidateFinder*> all_finders() const;
  bool begin_issue(ScannedIssue scanned);
  MoveEnd search_issue(const std::function<void(const ShelfHit&)>& found, EscapeWatch& escape);
  void record_hit(const std::function<void(const ShelfHit&)>& found, std::optional<std::size_t> term);

  Session& s_;
  const Shelf& shelf_;
  const IssueOpener& open_;
  Kind kind_;
  int category_ = 0;
  std::string term_;  // UTF-8
  std::vector<std::string> auto_terms_;
  // The looks of a field search in the two encodings (the code page 437 one only when the
  // term reads otherwise in it), or of the auto-search.
  std::unique_ptr<FieldSearchLook> field_utf8_;
  std::unique_ptr<FieldSearchLook> field_cp437_;
  std::unique_ptr<AutoSearchLook> auto_look_;

  std::size_t next_issue_ = 0;  // the issue being searched, or the next to be
  std::unique_ptr<Reading> reading_;
  std::vector<ShelfHit> hits_;
  int issues_with_hits_ = 0;
};

}  // namespace qvl
