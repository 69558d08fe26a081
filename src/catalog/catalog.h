// Catalogue parsing: the line reader, layout detection and issue header, paragraph collection
// with heading classification, and field extraction. Nothing here draws; the end of the
// catalogue is thrown as CatalogEnd from wherever it is met.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/catalog_end.h"
#include "catalog/entry.h"
#include "catalog/heading_matcher.h"
#include "catalog/line_reader.h"
#include "catalog/paragraph_lines.h"
#include "catalog/parse_checkpoints.h"
#include "store/config.h"

namespace qvl {

enum class CatalogKind { Unrecognised, TopicsComma, TopicsPlain, Cassette, BrailleReview };

// What makes a paragraph an entry, chosen at the catalogue start for the whole catalogue.
//   RecordMarker: the record marker (" RC ", or "  BR" in Braille Book Review) within the first
//     three lines, and nothing else, as in the catalogues of the cassette years; references are
//     "(rc ...)" alone.
//   DigitalNumbers: the issues of the digital years (a topic or cassette layout whose first
//     1 MiB after the issue header holds a line that a DB or DBC number ends, or ends but for its
//     reading time). Their entries' numbers end their lines: within the first three lines, the
//     first book number (catalog/book_number.h) that ends its line or is followed only by a
//     reading time, in a paragraph that does not open with a book number. So a number that prose
//     only mentions ("written DB/ RC 12345, ...", "Order DB 5 today", "(DB 139201)") makes no
//     entry. An RC number written with the marker's space is split as in the cassette years; the
//     others get the digital fields. Lines that close an entry by repeating its number (wrapped
//     or not) and "Download from BARD" lines at its end are left out of its annotation.
enum class EntryRules { RecordMarker, DigitalNumbers };

// Where a search's term could stand in the catalogue's raw bytes. A search hands one to
// skim_next_entry, which extracts only the entries whose bytes hold a candidate.
class CandidateFinder {
 public:
  // The first place in [from, to) where the term could begin with all of it before `to`, or
  // `to`. Every place where an entry's field could show the term must count, and such a place
  // lies within one line of the catalogue.
  virtual const char* first_candidate(const char* from, const char* to) const = 0;

 protected:
  ~CandidateFinder() = default;
};

// Sees no candidate anywhere: with it, skim_next_entry only counts entries, as a move to an
// entry by its number needs.
class NoCandidates final : public CandidateFinder {
 public:
  const char* first_candidate(const char*, const char* to) const override { return to; }
};

// One search's way through the raw bytes: its finder and the next candidate the finder showed.
// A search makes one for its whole run and hands it to every skim_next_entry.
class CandidateCursor {
 public:
  explicit CandidateCursor(const CandidateFinder& finder) : finder_(finder) {}
  // Whether [first, last), which lies in the reader's current block, holds a candidate. The finder
  // looks on to the block's end once, and later questions about the same block are answered from
  // where it stopped, so each byte is looked at once.
  bool any_in(const char* first, const char* last, const LineReader& reader) {
    if (block_ != reader.refills() || next_ < first) {
      next_ = finder_.first_candidate(first, reader.block_end());
      block_ = reader.refills();
    }
    return next_ < last;
  }
  // Whether one of the paragraph's lines holds a candidate, asked of each line on its own: the
  // finders look for what one line must hold, so that a paragraph kept in its own copy (it
  // crossed a block end) need not be extracted to be passed over.
  bool any_in_lines(const ParagraphLines& paragraph) const;

 private:
  const CandidateFinder& finder_;
  // The first candidate at or after some place before `first` of the last question, in the block
  // the reader had after `block` refills; nothing between that place and it is one.
  const char* next_ = nullptr;
  unsigned long long block_ = ~0ull;
};

// The paragraphs being read, as views into the reader's block, and the entry a search passed
// over without extracting it. It keeps its views valid as the reader moves on.
struct ParagraphHold final : ViewKeeper {
  std::array<ParagraphLines, 2> slots;
  int reading = 0;                 // the slot being read; the other one holds the entry passed over
  bool entry_passed_over = false;  // that entry is the current one but not yet extracted
  std::string joined;              // lines 1 to 3 joined, to tell whether a paragraph is an entry

  ParagraphLines& being_read() { return slots[static_cast<std::size_t>(reading)]; }
  ParagraphLines& passed_over() { return slots[static_cast<std::size_t>(reading ^ 1)]; }
  void views_expiring() override;
  // No entry is passed over any more: its slot lets its views go, so that none is left pointing
  // into bytes the reader overwrites (a slot held unsplit would be split from them).
  void drop_passed_over() {
    entry_passed_over = false;
    passed_over().start();
  }
  // The paragraph just read is the entry passed over now; the one passed over before lets its
  // views go, as the slot the next paragraph is read into.
  void pass_over_being_read() {
    passed_over().start();
    entry_passed_over = true;
    reading ^= 1;
  }
  // The reader went back or elsewhere (a rewind, a seek): both slots let their views go.
  void forget() {
    drop_passed_over();
    being_read().start();
  }
};

struct CatalogState {
  std::unique_ptr<LineReader> reader;
  CatalogKind kind = CatalogKind::Unrecognised;
  bool uses_topic_headings = false;  // set by the topic layouts, never cleared
  std::string record_marker = " RC ";
  EntryRules entry_rules = EntryRules::RecordMarker;
  // The file the entry rules were chosen for (the reader and its file's identity), so that a
  // move back, which starts the catalogue again, need not look ahead again.
  struct RulesChosenFor {
    const LineReader* reader = nullptr;
    std::optional<FileIdentity> file;
  } rules_chosen_for;
  std::array<std::string, 4> issue_header;  // lines 1..3
  std::string current_heading;
  std::string current_category;
  std::string status_text;
  std::string pending_status_text;
  bool heading_changed = false;
  long long headings_met = 0;  // times heading_changed was set since the catalogue start
  // The start keeps the heading and category an earlier read left; these say which texts still
  // hold or were made from them, so that a checkpoint is recorded only where none does.
  struct CarriedOver {
    bool heading = true;
    bool category = true;
    bool status_text = false;
    bool pending_status_text = false;
    bool any() const { return heading || category || status_text || pending_status_text; }
  } carried_over;
  Entry entry;
  int entry_parsed = 0;  // the last paragraph taken was an entry, its fields split
  // The entry shown as its raw lines although it is parsed: where Esc stopped a search. Every
  // step of the parser clears it.
  bool entry_shown_raw = false;
  long long entry_number = 0;
  HeadingMatcher matcher;  // upper-cased lookups of the heading list and subtitle text
  // The paragraph collect_entry works on: its lines (headings and categories removed) and, when
  // it is an entry, its fields. Only a paragraph that is an entry becomes `entry` (the two are
  // then exchanged, so afterwards this holds the previous entry). So `entry` is always the last
  // entry extracted, whole, also when the catalogue ends inside or after a paragraph.
  Entry paragraph;
  ParagraphHold hold;
  ParseCheckpoints checkpoints;

  long long lines_seen() const { return reader ? reader->lines_seen() : 0; }
};

// The catalogue start up to the first entry: rewinds `catalog.reader` (which must be set) to
// the first byte; resets entry_number, status_text, pending_status_text, the lines seen and the
// kind; finds the issue title line and recognises the layout from it; reads the three issue
// header lines; sets the record marker ("  BR" for Braille Book Review) and uses_topic_headings;
// and chooses the entry rules (looking ahead at most 1 MiB past the header, once per file).
//
// The title line is the first non-blank line when that is of a known layout. Otherwise it is the
// first later line that is (a page saved as text from the library's web site has the site's own
// lines above it), among the first kTitleSearchLines non-blank lines that begin within the first
// kTitleSearchBytes of the file; the lines above it are passed over, and counted as lines seen.
// Every line read until the header is complete must end within kLongestDetectedLine bytes of
// its start (its line end included): a longer one refuses the file at once, unread beyond that,
// whatever the file's size.
//
// Returns false, with kind Unrecognised, for a file of no known layout. Throws CatalogEnd when
// the file ends before its first non-blank line or inside the header. Draws nothing and parses
// no entry: the caller refuses the file, skips a cassette catalogue's front matter, or goes on
// to the first entry.
inline constexpr int kTitleSearchLines = 200;
inline constexpr std::uint64_t kTitleSearchBytes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kLongestDetectedLine = LineReader::kMaxKeptLineBytes;
bool begin_catalog(CatalogState& catalog);
// The same start without the choice of the entry rules and its look ahead: it reads no further
// than the issue header. The shelf lists its issues by this (their layout and header alone).
bool begin_catalog_header(CatalogState& catalog);

// Reads one paragraph into catalog.paragraph, classifies its first (or else last) line against
// the heading list (and, in cassette catalogues, the subtitle text), and extracts the fields when
// two or more lines are left; a paragraph that is an entry becomes catalog.entry. Throws
// CatalogEnd when the file ends inside or before the paragraph; catalog.entry is then as it was.
void collect_entry(CatalogState& catalog, const Config& config);

// Collects paragraphs until one is an entry: the single forward step of every movement. Draws
// nothing; the caller decides whether to show the entry.
void parse_next_entry(CatalogState& catalog, const Config& config);

// The forward step of a search: parse_next_entry, except that an entry in whose bytes the
// search's finder sees no candidate is counted (entry_number, entry_parsed, headings and status
// texts all move on as they would) without its fields being extracted. Returns true when catalog.entry is the
// entry reached; false when that entry was passed over: it becomes catalog.entry only at
// settle_passed_over_entry(), which the search must call before anything else looks at the
// entry (collect_entry and the catalogue's end settle it too). At the end of the catalogue
// throws CatalogEnd with catalog.entry settled.
bool skim_next_entry(CatalogState& catalog, const Config& config, CandidateCursor& candidates);
// skim_next_entry run on over up to `most` entries (at least 1): it stops at the first entry it
// extracts (true) or after passing over the `most`-th (false), so a long move need not return
// to its driver for every entry it passes over.
bool skim_entries(CatalogState& catalog, const Config& config, CandidateCursor& candidates, long long most);
// Extracts the entry skim_next_entry passed over last into catalog.entry, if there is one.
void settle_passed_over_entry(CatalogState& catalog, const Config& config);

// Splits the paragraph in catalog.entry into fields in place; sets entry_parsed and counts the
// entry. (collect_entry extracts into catalog.paragraph the same way.)
void extract_fields(CatalogState& catalog, const Config& config);
// The same for any paragraph; returns whether it is an entry.
bool extract_fields_of(Entry& paragraph, CatalogState& catalog, const Config& config);
// Only the splitting: fills the fields of `paragraph` and returns whether it is an entry;
// counts nothing.
bool fill_fields(Entry& paragraph, const CatalogState& catalog, const Config& config);
// Whether a paragraph is an entry, as extraction decides it under the catalogue's entry rules,
// from its first three lines joined (in `joined`, a buffer the caller keeps).
bool is_entry(const ParagraphLines& paragraph, const CatalogState& catalog, std::string& joined);
// Whether the record marker stands inside `line` (one trimmed line), which makes its paragraph an
// entry under the RecordMarker rules when the line is among its first three.
bool line_holds_marker(std::string_view line, std::string_view marker);

// Records where the read is (a line start between paragraphs, `offset`) as a checkpoint. The
// forward steps call it when the checkpoints say one is due.
void record_checkpoint(CatalogState& catalog, const Config& config, std::uint64_t offset);
// Moves the read on to the nearest checkpoint before entry `target` that lies ahead of where it
// is, with the entry count, lines seen, headings and status texts a read up to there would give
// (heading_changed is set when a heading lay on the way). The next forward step then goes on from
// there. Returns false, changing nothing, when there is none, or when the file (size,
// modification, inode) or the settings the parse depends on changed since the checkpoints were
// recorded: they are then dropped.
bool leap_to_checkpoint(CatalogState& catalog, const Config& config, double target);

// The reference in parentheses at or after 1-based `start` of entry.text, upper-cased: the first
// "(rc " and whatever follows up to ")"; under the digital rules also a number written
// "(db 81234)", "(dbc1203)", "(tb ...)", "(tbc ...)", "(rc12345)" (lower case, as the search
// text is). "(br ...)" is none.
std::string extract_reference(const Entry& entry, int start, EntryRules rules);

}  // namespace qvl
