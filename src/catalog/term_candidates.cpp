#include "catalog/term_candidates.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QVL_X86_VECTORS 1
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "text/cp437.h"

namespace qvl {
namespace {

const std::array<char, 256>& kLowerTable = text::lower_table();
char lower(char c) { return kLowerTable[static_cast<unsigned char>(c)]; }

// The bytes whose lower case is `lower_form`: the code page 437 rule pairs at most two. A byte that
// has no other form is given twice, so that a comparison with both forms is always right.
std::array<char, 2> forms_of(char lower_form) {
  std::array<char, 2> forms{lower_form, lower_form};
  int found = 0;
  for (int byte = 0; byte < 256 && found < 2; ++byte) {
    if (lower(static_cast<char>(byte)) == lower_form) {
      forms[static_cast<std::size_t>(found++)] = static_cast<char>(byte);
    }
  }
  return forms;
}

// The longest run of `term` without a space (the first of equal ones), lower-cased.
std::string longest_run_without_spaces(std::string_view term) {
  std::string_view best;
  std::size_t at = 0;
  while (at < term.size()) {
    const std::size_t start = term.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = term.find(' ', start);
    if (end == std::string_view::npos) end = term.size();
    if (end - start > best.size()) best = term.substr(start, end - start);
    at = end;
  }
  return text::to_lower(best);
}

const std::array<char, 256>& kUpperTable = text::upper_table();
unsigned char upper_byte(char c) {
  return static_cast<unsigned char>(kUpperTable[static_cast<unsigned char>(c)]);
}

// How often an upper-case byte stands in catalogue text, roughly, per thousand bytes: spaces and
// the letters by their frequency in English; digits and punctuation seldom.
int frequency(unsigned char byte) {
  static constexpr std::array<int, 26> kLetters{65, 12, 22, 34, 102, 18, 16, 49, 56, 1,  6, 33, 20,
                                                57, 61, 15, 1,  49,  51, 74, 23, 8,  19, 2, 16, 1};
  if (byte == ' ') return 170;
  if (byte >= 'A' && byte <= 'Z') return kLetters[byte - 'A'];
  if (byte >= '0' && byte <= '9') return 4;
  return 2;
}

// Where the piece's two rarest bytes stand (by `frequency`), the earlier place first; for a
// piece of one byte, that byte twice. Among equally rare bytes the first and the last are taken,
// as far apart as they can be.
std::pair<std::size_t, std::size_t> rarest_two_places(const std::string& piece) {
  const auto rarity = [&piece](std::size_t i) { return frequency(upper_byte(piece[i])); };
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < piece.size(); ++i) {
    if (rarity(i) < rarity(rarest)) rarest = i;
  }
  if (piece.size() == 1) return {0, 0};
  std::size_t next = rarest == piece.size() - 1 ? 0 : piece.size() - 1;
  for (std::size_t i = piece.size(); i-- > 0;) {
    if (i != rarest && rarity(i) < rarity(next)) next = i;
  }
  return {std::min(rarest, next), std::max(rarest, next)};
}

}  // namespace

TermCandidates::TermCandidates(std::string_view term, VectorLevel level)
    : piece_(longest_run_without_spaces(term)) {
  if (piece_.empty()) return;
  std::tie(first_at_, second_at_) = rarest_two_places(piece_);
  first_forms_ = forms_of(piece_[first_at_]);
  second_forms_ = forms_of(piece_[second_at_]);
#if defined(QVL_X86_VECTORS)
  scan_ = level == VectorLevel::Avx2 ? scan_avx2 : scan_sse2;
  // A byte this rare stands alone at few enough places that looking for it alone, half the work
  // of looking for two, lets few places through.
  constexpr int kRareAlone = 2;
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < piece_.size(); ++i) {
    if (frequency(upper_byte(piece_[i])) < frequency(upper_byte(piece_[rarest]))) rarest = i;
  }
  if (level == VectorLevel::Avx2 && frequency(upper_byte(piece_[rarest])) <= kRareAlone) {
    rarest_at_ = rarest;
    rarest_forms_ = forms_of(piece_[rarest]);
    scan_ = scan_avx2_rare_byte;
  }
#else
  static_cast<void>(level);
#endif
}

const char* TermCandidates::first_candidate(const char* from, const char* to) const {
  if (piece_.empty()) return from;
  if (static_cast<std::size_t>(to - from) < piece_.size()) return to;
  const char* const found = scan_(*this, from, to - piece_.size());
  return found != nullptr ? found : to;
}

bool TermCandidates::occurs_at(const char* at) const {
  for (std::size_t i = 0; i < piece_.size(); ++i) {
    if (lower(at[i]) != piece_[i]) return false;
  }
  return true;
}

// Each scan returns the first place in [from, last_start] where the piece occurs, or nullptr.
const char* TermCandidates::scan_bytes(const TermCandidates& self, const char* from, const char* last_start) {
  for (const char* at = from; at <= last_start; ++at) {
    const char anchor = at[self.first_at_];
    if ((anchor == self.first_forms_[0] || anchor == self.first_forms_[1]) && self.occurs_at(at)) {
      return at;
    }
  }
  return nullptr;
}

#if defined(QVL_X86_VECTORS)
// 16 or 64 places at a time: a place is looked at closer only when the piece's two rarest bytes
// would both stand where they should.
const char* TermCandidates::scan_sse2(const TermCandidates& self, const char* from, const char* last_start) {
  const __m128i first0 = _mm_set1_epi8(self.first_forms_[0]);
  const __m128i first1 = _mm_set1_epi8(self.first_forms_[1]);
  const __m128i second0 = _mm_set1_epi8(self.second_forms_[0]);
  const __m128i second1 = _mm_set1_epi8(self.second_forms_[1]);
  const char* at = from;
  for (; last_start - at >= 15; at += 16) {
    const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + self.first_at_));
    const __m128i seconds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + self.second_at_));
    const __m128i fits =
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(firsts, first0), _mm_cmpeq_epi8(firsts, first1)),
                      _mm_or_si128(_mm_cmpeq_epi8(seconds, second0), _mm_cmpeq_epi8(seconds, second1)));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(fits)); mask != 0; mask &= mask - 1) {
      const char* const place = at + __builtin_ctz(mask);
      if (self.occurs_at(place)) return place;
    }
  }
  return scan_bytes(self, at, last_start);
}

// 64 places a round, by the piece's rarest byte alone.
__attribute__((target("avx2"))) const char* TermCandidates::scan_avx2_rare_byte(const TermCandidates& self,
                                                                                const char* from,
                                                                                const char* last_start) {
  const __m256i form0 = _mm256_set1_epi8(self.rarest_forms_[0]);
  const __m256i form1 = _mm256_set1_epi8(self.rarest_forms_[1]);
  const char* at = from;
  for (; last_start - at >= 63; at += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + self.rarest_at_));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + self.rarest_at_ + 32));
    const __m256i low_fits = _mm256_or_si256(_mm256_cmpeq_epi8(low, form0), _mm256_cmpeq_epi8(low, form1));
    const __m256i high_fits = _mm256_or_si256(_mm256_cmpeq_epi8(high, form0), _mm256_cmpeq_epi8(high, form1));
    const __m256i fits = _mm256_or_si256(low_fits, high_fits);
    if (_mm256_testz_si256(fits, fits)) continue;
    std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low_fits)) |
                         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high_fits))} << 32;
    for (; mask != 0; mask &= mask - 1) {
      const char* const place = at + __builtin_ctzll(mask);
      if (self.occurs_at(place)) return place;
    }
  }
  return scan_sse2(self, at, last_start);
}

namespace {

// Bit i set when place i of the 32 from `at` has both anchor bytes where they should be.
__attribute__((target("avx2"))) inline unsigned anchors_fit_32(const char* at, std::size_t first_at,
                                                               std::size_t second_at, __m256i first0,
                                                               __m256i first1, __m256i second0,
                                                               __m256i second1) {
  const __m256i firsts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + first_at));
  const __m256i seconds = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + second_at));
  const __m256i fits = _mm256_and_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(firsts, first0), _mm256_cmpeq_epi8(firsts, first1)),
      _mm256_or_si256(_mm256_cmpeq_epi8(seconds, second0), _mm256_cmpeq_epi8(seconds, second1)));
  return static_cast<unsigned>(_mm256_movemask_epi8(fits));
}

}  // namespace

__attribute__((target("avx2"))) const char* TermCandidates::scan_avx2(const TermCandidates& self,
                                                                      const char* from,
                                                                      const char* last_start) {
  const __m256i first0 = _mm256_set1_epi8(self.first_forms_[0]);
  const __m256i first1 = _mm256_set1_epi8(self.first_forms_[1]);
  const __m256i second0 = _mm256_set1_epi8(self.second_forms_[0]);
  const __m256i second1 = _mm256_set1_epi8(self.second_forms_[1]);
  const char* at = from;
  // 64 places a round: one test of the joined masks for both halves keeps the loop short.
  for (; last_start - at >= 63; at += 64) {
    const std::uint64_t low =
        anchors_fit_32(at, self.first_at_, self.second_at_, first0, first1, second0, second1);
    const std::uint64_t high =
        anchors_fit_32(at + 32, self.first_at_, self.second_at_, first0, first1, second0, second1);
    for (std::uint64_t mask = low | (high << 32); mask != 0; mask &= mask - 1) {
      const char* const place = at + __builtin_ctzll(mask);
      if (self.occurs_at(place)) return place;
    }
  }
  return scan_sse2(self, at, last_start);
}
#else
const char* TermCandidates::scan_sse2(const TermCandidates& self, const char* from, const char* last_start) {
  return scan_bytes(self, from, last_start);
}
const char* TermCandidates::scan_avx2(const TermCandidates& self, const char* from, const char* last_start) {
  return scan_bytes(self, from, last_start);
}
const char* TermCandidates::scan_avx2_rare_byte(const TermCandidates& self, const char* from,
                                                const char* last_start) {
  return scan_bytes(self, from, last_start);
}
#endif

namespace {

// The raw bytes that fold to each upper-case byte.
std::array<std::vector<unsigned char>, 256> raw_forms_by_upper() {
  std::array<std::vector<unsigned char>, 256> forms;
  for (int byte = 0; byte < 256; ++byte) {
    forms[upper_byte(static_cast<char>(byte))].push_back(static_cast<unsigned char>(byte));
  }
  return forms;
}

// The bytes that can stand at each place of the anchors chosen so far (an anchor is two or three
// bytes of a term), with their frequencies added up. A place is looked at closer when each of its
// bytes is among those of its place, so a term's anchor is the one that adds least to how often
// that happens.
template <std::size_t kLength>
struct AnchorChoice {
  std::array<std::bitset<256>, kLength> bytes;
  std::array<long, kLength> frequencies{};

  long cost_with(const unsigned char* anchor) const {
    long cost = 1;
    for (std::size_t k = 0; k < kLength; ++k) {
      cost *= frequencies[k] + (bytes[k].test(anchor[k]) ? 0 : frequency(anchor[k]));
    }
    return cost;
  }
  // The place of the anchor of `upper` (at least kLength bytes), which is then taken.
  std::size_t choose(const std::string& upper) {
    const auto* const text = reinterpret_cast<const unsigned char*>(upper.data());
    std::size_t best = 0;
    long best_cost = -1;
    for (std::size_t i = 0; i + kLength <= upper.size(); ++i) {
      const long cost = cost_with(text + i);
      if (best_cost < 0 || cost < best_cost) {
        best = i;
        best_cost = cost;
      }
    }
    for (std::size_t k = 0; k < kLength; ++k) {
      if (!bytes[k].test(text[best + k])) frequencies[k] += frequency(text[best + k]);
      bytes[k].set(text[best + k]);
    }
    return best;
  }
};

std::size_t pair_key(unsigned char first, unsigned char second) {
  return static_cast<std::size_t>(first) | (static_cast<std::size_t>(second) << 8);
}

}  // namespace

AnyTermCandidates::AnyTermCandidates(const std::vector<std::string>& terms, VectorLevel level)
    : pair_hits_((std::size_t{1} << 16) / 64, 0) {
  const auto forms = raw_forms_by_upper();
  // Three bytes tell a place from the anchors far better than two (with hundreds of names, about
  // three times fewer places pass): every term of two bytes or more must have three.
  three_byte_anchors_ =
      std::none_of(terms.begin(), terms.end(), [](const std::string& term) { return term.size() == 2; });
  AnchorChoice<2> pair_anchors;
  AnchorChoice<3> triple_anchors;
  for (const std::string& term : terms) {
    if (term.empty()) {
      everywhere_ = true;
      continue;
    }
    std::string upper = text::to_upper(term);
    if (upper.size() == 1) {
      const auto byte = static_cast<unsigned char>(upper[0]);
      for (const unsigned char raw : forms[byte]) byte_hits_.set(raw);
      by_byte_[byte].push_back({std::move(upper), 0});
      any_single_ = true;
      continue;
    }
    const std::size_t at = three_byte_anchors_ ? triple_anchors.choose(upper) : pair_anchors.choose(upper);
    const auto first = static_cast<unsigned char>(upper[at]);
    const auto second = static_cast<unsigned char>(upper[at + 1]);
    for (const unsigned char raw_first : forms[first]) {
      for (const unsigned char raw_second : forms[second]) {
        const std::size_t key = pair_key(raw_first, raw_second);
        pair_hits_[key >> 6] |= std::uint64_t{1} << (key & 63);
        first_rows_[raw_first & 15] |= static_cast<std::uint16_t>(1u << (raw_first >> 4));
        second_rows_[raw_second & 15] |= static_cast<std::uint16_t>(1u << (raw_second >> 4));
      }
    }
    if (three_byte_anchors_) {
      for (const unsigned char raw_third : forms[static_cast<unsigned char>(upper[at + 2])]) {
        third_rows_[raw_third & 15] |= static_cast<std::uint16_t>(1u << (raw_third >> 4));
      }
    }
    const int third = at + 2 < upper.size() ? static_cast<unsigned char>(upper[at + 2]) : kNoThird;
    by_pair_.push_back({std::move(upper), at, pair_key(first, second), third});
  }
  std::sort(by_pair_.begin(), by_pair_.end(), [](const Anchored& a, const Anchored& b) {
    return std::tie(a.key, a.third) < std::tie(b.key, b.third);
  });
  // What the byte after an anchor pair can be, and the pairs that end a term.
  for (const Anchored& anchored : by_pair_) {
    if (anchored.third == kNoThird) {
      pair_ends_term_[anchored.key >> 6] |= std::uint64_t{1} << (anchored.key & 63);
    } else {
      const std::size_t bit = triple_bit(anchored.key | (static_cast<std::size_t>(anchored.third) << 16));
      triples_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
  }
  // The terms of each anchor pair, found by the pair's slot (open addressing).
  std::size_t slots = 64;
  while (slots < 2 * by_pair_.size()) slots *= 2;
  terms_by_pair_.assign(slots, PairTerms{});
  slot_mask_ = slots - 1;
  for (std::size_t first = 0; first < by_pair_.size();) {
    std::size_t last = first;
    while (last < by_pair_.size() && by_pair_[last].key == by_pair_[first].key) ++last;
    std::size_t ending = 0;
    while (first + ending < last && by_pair_[first + ending].third == kNoThird) ++ending;
    std::size_t slot = pair_slot(by_pair_[first].key);
    while (terms_by_pair_[slot].count != 0) slot = (slot + 1) & slot_mask_;
    terms_by_pair_[slot] = {by_pair_[first].key, first, last - first, ending};
    first = last;
  }
  sets_below_128_ = true;
  for (std::size_t low = 0; low < 16; ++low) {
    if ((first_rows_[low] | second_rows_[low] | third_rows_[low]) & 0xff00) sets_below_128_ = false;
  }
  use_avx2_ = level == VectorLevel::Avx2;
}

const char* AnyTermCandidates::occurrence_at(std::span<const Anchored> terms, const char* at,
                                             const char* from, const char* to) const {
  const char* earliest = nullptr;
  for (const Anchored& anchored : terms) {
    if (static_cast<std::size_t>(at - from) < anchored.at) continue;
    const char* const start = at - anchored.at;
    if (static_cast<std::size_t>(to - start) < anchored.term.size()) continue;
    bool whole = true;
    for (std::size_t i = 0; i < anchored.term.size() && whole; ++i) {
      whole = upper_byte(start[i]) == static_cast<unsigned char>(anchored.term[i]);
    }
    if (whole && (earliest == nullptr || start < earliest)) earliest = start;
  }
  return earliest;
}

const char* AnyTermCandidates::occurrence_of_pair(const char* at, const char* from, const char* to) const {
  const std::size_t key = pair_key(upper_byte(at[0]), upper_byte(at[1]));
  for (std::size_t slot = pair_slot(key);; slot = (slot + 1) & slot_mask_) {
    const PairTerms& terms = terms_by_pair_[slot];
    if (terms.count == 0) return nullptr;
    if (terms.key != key) continue;
    const std::span<const Anchored> group =
        std::span<const Anchored>(by_pair_).subspan(terms.first, terms.count);
    const char* const ended_here = occurrence_at(group.first(terms.ending), at, from, to);
    if (to - at < 3) return ended_here;
    // The terms that go on after the pair with the byte that follows it here.
    const int third = upper_byte(at[2]);
    const auto [same_first, same_last] = std::equal_range(
        group.begin() + static_cast<std::ptrdiff_t>(terms.ending), group.end(), third, ThirdOrder{});
    const char* const going_on =
        occurrence_at(std::span<const Anchored>(same_first, same_last), at, from, to);
    if (ended_here == nullptr) return going_on;
    return going_on != nullptr && going_on < ended_here ? going_on : ended_here;
  }
}

bool AnyTermCandidates::triple_hit(const unsigned char* at) const {
  const std::size_t pair =
      pair_key(upper_byte(static_cast<char>(at[0])), upper_byte(static_cast<char>(at[1])));
  if ((pair_ends_term_[pair >> 6] >> (pair & 63)) & 1) return true;
  const std::size_t bit = triple_bit(pair | (std::size_t{upper_byte(static_cast<char>(at[2]))} << 16));
  return (triples_[bit >> 6] >> (bit & 63)) & 1;
}

const char* AnyTermCandidates::occurrence_of_byte(const char* at, const char* from, const char* to) const {
  if (!byte_hits_.test(static_cast<unsigned char>(*at))) return nullptr;
  return occurrence_at(by_byte_[upper_byte(*at)], at, from, to);
}

// The anchors are met in the order of the bytes, and an occurrence starts at or before its
// anchor: whatever a paragraph after `from` holds whole has its anchor at or after the anchor
// found first, so the place returned is before that paragraph's end.
const char* AnyTermCandidates::first_candidate(const char* from, const char* to) const {
  if (everywhere_) return from;
  if (use_avx2_ && !any_single_) return scan_avx2(from, to);
  return scan_from(0, from, to);
}

const char* AnyTermCandidates::scan_from(std::size_t i, const char* from, const char* to) const {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(from);
  const auto size = static_cast<std::size_t>(to - from);
  if (!any_single_) {
    // Eight pairs at a time: the lookups do not wait on each other, and a hit is rare.
    for (; i + 9 <= size; i += 8) {
      const unsigned char* const at = bytes + i;
      if (!(pair_hit(at) | pair_hit(at + 1) | pair_hit(at + 2) | pair_hit(at + 3) | pair_hit(at + 4) |
            pair_hit(at + 5) | pair_hit(at + 6) | pair_hit(at + 7))) {
        continue;
      }
      for (std::size_t k = 0; k < 8; ++k) {
        if (!pair_hit(at + k)) continue;
        if (const char* found = occurrence_of_pair(from + i + k, from, to)) return found;
      }
    }
  }
  for (; i < size; ++i) {
    if (any_single_) {
      if (const char* found = occurrence_of_byte(from + i, from, to)) return found;
    }
    if (i + 1 < size && pair_hit(bytes + i)) {
      if (const char* found = occurrence_of_pair(from + i, from, to)) return found;
    }
  }
  return to;
}

#if defined(QVL_X86_VECTORS)
namespace {

// The rows of a byte set split for two table lookups: bits for the high halves 0 to 7 and 8 to
// 15, each row repeated in both 16-byte lanes.
struct ByteSetTables {
  __m256i low_half_rows;
  __m256i high_half_rows;
};

__attribute__((target("avx2"))) ByteSetTables tables_of(const std::array<std::uint16_t, 16>& rows) {
  alignas(32) std::array<unsigned char, 32> low{};
  alignas(32) std::array<unsigned char, 32> high{};
  for (std::size_t i = 0; i < 16; ++i) {
    low[i] = low[i + 16] = static_cast<unsigned char>(rows[i] & 0xff);
    high[i] = high[i + 16] = static_cast<unsigned char>(rows[i] >> 8);
  }
  return {_mm256_load_si256(reinterpret_cast<const __m256i*>(low.data())),
          _mm256_load_si256(reinterpret_cast<const __m256i*>(high.data()))};
}

// Each byte of `bytes` that is in the set: its row by the low four bits, picked by its high
// half, tested at the bit of the high four bits.
__attribute__((target("avx2"))) __m256i members(__m256i bytes, const ByteSetTables& set) {
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  const __m256i bit_of = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4,
                                          8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i low = _mm256_and_si256(bytes, nibble);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
  // The top bit of each byte chooses the rows of the high halves 8 to 15.
  const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(set.low_half_rows, low),
                                         _mm256_shuffle_epi8(set.high_half_rows, low), bytes);
  const __m256i bit = _mm256_shuffle_epi8(bit_of, high);
  return _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit);
}

// The same for a set of bytes below 128 alone, in fewer steps: the byte itself picks the row, and
// a byte from 128 up (its top bit set) picks none, so no bit it is tested at can be set.
__attribute__((target("avx2"))) __m256i members_below_128(__m256i bytes, __m256i rows) {
  const __m256i bit_of = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 8,
                                          16, 32, 64, -128, 1, 1, 1, 1, 1, 1, 1, 1);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0f));
  const __m256i bit = _mm256_shuffle_epi8(bit_of, high);
  return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(rows, bytes), bit), bit);
}

// The places of [bytes, bytes + size - 1) whose byte is in `firsts` and the next in `seconds`,
// 32 at a time, from `i` on until `places` holds kBatch or more of them (it has room for 32
// more); returns where the pass stopped. The places are written without a branch on each one:
// which of 32 places pass is unpredictable, and a mispredicted branch costs more than the writes.
constexpr std::size_t kBatch = 256;
using Places = std::array<std::uint32_t, kBatch + 32>;

// The 32 bytes from `at` that are in the set.
template <bool kBelow128>
__attribute__((target("avx2"))) inline __m256i members_of(const char* at, const ByteSetTables& set) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  if constexpr (kBelow128) {
    return members_below_128(bytes, set.low_half_rows);
  } else {
    return members(bytes, set);
  }
}

template <bool kBelow128, bool kThreeBytes>
__attribute__((target("avx2,bmi,popcnt"))) std::size_t find_places(const char* bytes, std::size_t size,
                                                                   std::size_t i, const ByteSetTables& firsts,
                                                                   const ByteSetTables& seconds,
                                                                   const ByteSetTables& thirds,
                                                                   Places& places, std::size_t& count) {
  std::size_t n = 0;
  // The loads reach the place's next byte, and the one after it with three-byte anchors.
  constexpr std::size_t kReach = kThreeBytes ? 34 : 33;
  for (; i + kReach <= size && n < kBatch; i += 32) {
    __m256i fits = _mm256_and_si256(members_of<kBelow128>(bytes + i, firsts),
                                    members_of<kBelow128>(bytes + i + 1, seconds));
    if constexpr (kThreeBytes) fits = _mm256_and_si256(fits, members_of<kBelow128>(bytes + i + 2, thirds));
    auto mask = static_cast<unsigned>(_mm256_movemask_epi8(fits));
    const auto passed = static_cast<std::size_t>(__builtin_popcount(mask));
    const auto at = static_cast<std::uint32_t>(i);
    // A few places always (a place past the last one written is never read), more seldom: as
    // many as pass in most rounds, fewer with three-byte anchors, which let fewer pass.
    constexpr std::size_t kAlways = kThreeBytes ? 2 : 4;
    for (std::size_t k = 0; k < kAlways; ++k) {
      places[n + k] = at + _tzcnt_u32(mask);
      mask = _blsr_u32(mask);
    }
    for (std::size_t k = kAlways; mask != 0; ++k) {
      places[n + k] = at + _tzcnt_u32(mask);
      mask = _blsr_u32(mask);
    }
    n += passed;
  }
  count = n;
  return i;
}

}  // namespace

// 32 places at a time: a place is looked at closer only when its byte can begin an anchor pair
// and the next byte can end one, and then only when the pair is an anchor pair.
__attribute__((target("avx2,bmi,popcnt"))) const char* AnyTermCandidates::scan_avx2(const char* from,
                                                                                    const char* to) const {
  const ByteSetTables firsts = tables_of(first_rows_);
  const ByteSetTables seconds = tables_of(second_rows_);
  const ByteSetTables thirds = tables_of(third_rows_);
  const auto size = static_cast<std::size_t>(to - from);
  const auto* const bytes = reinterpret_cast<const unsigned char*>(from);
  Places places;
  std::size_t i = 0;
  while (i + 34 <= size) {
    std::size_t count = 0;
    if (three_byte_anchors_) {
      i = sets_below_128_ ? find_places<true, true>(from, size, i, firsts, seconds, thirds, places, count)
                          : find_places<false, true>(from, size, i, firsts, seconds, thirds, places, count);
    } else {
      i = sets_below_128_ ? find_places<true, false>(from, size, i, firsts, seconds, thirds, places, count)
                          : find_places<false, false>(from, size, i, firsts, seconds, thirds, places, count);
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint32_t place = places[k];
      places[kept] = place;
      kept += pair_hit(bytes + place);
    }
    // The places whose pair and next byte can begin the rest of a term (the last place of the
    // bytes has no next byte to tell by).
    std::size_t going_on = 0;
    for (std::size_t k = 0; k < kept; ++k) {
      const std::uint32_t place = places[k];
      places[going_on] = place;
      going_on += place + 2 >= size || triple_hit(bytes + place);
    }
    for (std::size_t k = 0; k < going_on; ++k) {
      if (const char* found = occurrence_of_pair(from + places[k], from, to)) return found;
    }
  }
  return scan_from(i, from, to);
}
#else
const char* AnyTermCandidates::scan_avx2(const char* from, const char* to) const {
  return scan_from(0, from, to);
}
#endif

}  // namespace qvl
