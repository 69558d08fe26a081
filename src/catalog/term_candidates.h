// Where a field search's term could stand in a catalogue's raw bytes, so that the search extracts
// only the entries that may hold it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "catalog/catalog.h"

namespace qvl {

// The places where the longest run of the term without a space occurs, ignoring case by the code
// page 437 rule. Every text a field search looks in is made of catalogue lines, each trimmed and
// joined to the next by one space (the annotation text is lower-cased first), so a run without
// spaces that a field shows lies inside one line, in the catalogue's bytes. A term of spaces
// alone has no such run: then every place counts.
class TermCandidates final : public CandidateFinder {
 public:
  explicit TermCandidates(std::string_view term);
  const char* first_candidate(const char* from, const char* to) const override;

  const std::string& piece() const { return piece_; }

 private:
  using Scan = const char* (*)(const TermCandidates&, const char* from, const char* last_start);
  static const char* scan_bytes(const TermCandidates& self, const char* from, const char* last_start);
  static const char* scan_sse2(const TermCandidates& self, const char* from, const char* last_start);
  static const char* scan_avx2(const TermCandidates& self, const char* from, const char* last_start);
  bool occurs_at(const char* at) const;

  std::string piece_;                  // lower case
  std::array<char, 2> first_forms_{};  // the bytes that fold to the piece's first byte
  std::array<char, 2> last_forms_{};   // and to its last byte (a byte twice when one does)
  Scan scan_ = scan_bytes;
};

}  // namespace qvl
