// Where a field search's term could stand in a catalogue's raw bytes, so that the search extracts
// only the entries that may hold it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/vector_level.h"

namespace qvl {

// The places where the longest run of the term without a space occurs, ignoring case by the code
// page 437 rule. Every text a field search looks in is made of catalogue lines, each trimmed and
// joined to the next by one space (the annotation text is lower-cased first), so a run without
// spaces that a field shows lies inside one line, in the catalogue's bytes. A term of spaces
// alone has no such run: then every place counts.
class TermCandidates final : public CandidateFinder {
 public:
  explicit TermCandidates(std::string_view term, VectorLevel level = processor_vector_level());
  const char* first_candidate(const char* from, const char* to) const override;

  const std::string& piece() const { return piece_; }

 private:
  using Scan = const char* (*)(const TermCandidates&, const char* from, const char* last_start);
  static const char* scan_bytes(const TermCandidates& self, const char* from, const char* last_start);
  static const char* scan_sse2(const TermCandidates& self, const char* from, const char* last_start);
  static const char* scan_avx2(const TermCandidates& self, const char* from, const char* last_start);
  static const char* scan_avx2_rare_byte(const TermCandidates& self, const char* from,
                                         const char* last_start);
  bool occurs_at(const char* at) const;

  std::string piece_;  // lower case
  // The vector scans look first at two bytes of the piece, the two rarest in catalogue text, so
  // that few places need a closer look: where they stand in it (`first_at_` <= `second_at_`)
  // and the bytes that fold to each (a byte twice when it has one form only).
  std::size_t first_at_ = 0;
  std::size_t second_at_ = 0;
  std::array<char, 2> first_forms_{};
  std::array<char, 2> second_forms_{};
  // When the piece holds a byte rare enough to be looked for alone: where, and its forms.
  std::size_t rarest_at_ = 0;
  std::array<char, 2> rarest_forms_{};
  Scan scan_ = scan_bytes;
};

// The places where any of several terms occurs whole, ignoring case by the code page 437 upper
// case rule (the one the auto-search compares lines with): a term found inside a catalogue line
// is in the catalogue's bytes, so an entry without such a place holds none of the terms. One
// pass over the bytes serves every term: each term is anchored at one pair of its bytes (the
// pair least likely in catalogue text), every pair of bytes is looked up in a bit set of the
// anchors' pairs in all their case forms, and only at a hit are the terms with that anchor
// compared whole. A term of one byte is anchored at that byte; an empty term is everywhere.
class AnyTermCandidates final : public CandidateFinder {
 public:
  explicit AnyTermCandidates(const std::vector<std::string>& terms,
                             VectorLevel level = processor_vector_level());
  const char* first_candidate(const char* from, const char* to) const override;

 private:
  struct Anchored {
    std::string term;     // upper case
    std::size_t at = 0;   // where the anchor stands in the term
    std::size_t key = 0;  // its anchor pair, upper case (first | second << 8)
    // The byte after the anchor pair, upper case, or kNoThird when the pair ends the term: the
    // terms of one pair are told apart by it before any is compared.
    int third = 0;
  };
  static constexpr int kNoThird = -1;
  struct ThirdOrder {
    bool operator()(const Anchored& a, int third) const { return a.third < third; }
    bool operator()(int third, const Anchored& a) const { return third < a.third; }
  };
  // A term anchored at the byte or byte pair looked up at `at`, occurring whole in [from, to).
  const char* occurrence_at(std::span<const Anchored> terms, const char* at, const char* from,
                            const char* to) const;

  bool everywhere_ = false;  // an empty term
  // A term anchored at the pair at `at` (a hit in pair_hits_), or a one-byte term there.
  const char* occurrence_of_pair(const char* at, const char* from, const char* to) const;
  const char* occurrence_of_byte(const char* at, const char* from, const char* to) const;
  // 1 when the pair at `at` can be an anchor, else 0 (a number, so that several are or-ed).
  unsigned pair_hit(const unsigned char* at) const {
    const unsigned key = at[0] | (unsigned{at[1]} << 8);
    return static_cast<unsigned>(pair_hits_[key >> 6] >> (key & 63)) & 1u;
  }

  // Whether the three bytes at `at`, upper-cased, can be an anchor pair and the byte after it
  // (by a bit of their hash), or the pair ends a term: most pairs of common letters that pass the
  // pair bit set are turned away here before the terms are looked up.
  static std::size_t triple_bit(std::size_t upper_key) {
    return static_cast<std::uint32_t>(upper_key * 0x9E3779B1u) >> (32 - kTripleBitsLog2);
  }
  bool triple_hit(const unsigned char* at) const;

  // The scalar pass from byte `i`, and the vector pass that hands it the end of the bytes.
  const char* scan_from(std::size_t i, const char* from, const char* to) const;
  const char* scan_avx2(const char* from, const char* to) const;

  // Bit (first byte | second byte << 8) for every raw byte pair an anchor pair can show as.
  std::vector<std::uint64_t> pair_hits_;
  // By upper-case key: the anchor pairs that end a term, and the hashes of anchor pairs with the
  // byte after them.
  static constexpr unsigned kTripleBitsLog2 = 18;
  std::vector<std::uint64_t> pair_ends_term_ = std::vector<std::uint64_t>((1u << 16) / 64);
  std::vector<std::uint64_t> triples_ = std::vector<std::uint64_t>((1u << kTripleBitsLog2) / 64);
  // The raw bytes that can begin an anchor pair and those that can end one, each as 16 rows
  // (by the byte's low four bits) of 16 bits (by its high four bits), for the vector pass.
  std::array<std::uint16_t, 16> first_rows_{};
  std::array<std::uint16_t, 16> second_rows_{};
  // With no term of two bytes, an anchor is three bytes: its first two are the anchor pair, and
  // the vector pass also wants the byte after them among those that can stand third.
  bool three_byte_anchors_ = false;
  std::array<std::uint16_t, 16> third_rows_{};
  bool use_avx2_ = false;
  bool sets_below_128_ = false;  // both sets hold bytes below 128 alone
  std::bitset<256> byte_hits_;   // the raw bytes a one-byte term can show as
  // The terms by their anchor, upper-cased: pairs by key, single bytes by value.
  std::vector<Anchored> by_pair_;  // sorted by key, then third byte
  // Where the terms of one anchor pair stand in by_pair_: first those the pair ends, then the
  // others by their third byte.
  struct PairTerms {
    std::size_t key = 0;
    std::size_t first = 0;
    std::size_t count = 0;   // 0: a free slot
    std::size_t ending = 0;  // terms the pair ends
  };
  // At least twice as many slots as pairs, a power of two.
  std::vector<PairTerms> terms_by_pair_;
  std::size_t slot_mask_ = 0;
  std::size_t pair_slot(std::size_t key) const { return (key * 0x9E3779B1u >> 7) & slot_mask_; }
  std::array<std::vector<Anchored>, 256> by_byte_;
  bool any_single_ = false;
};

}  // namespace qvl
