#include "catalog/term_candidates.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QVL_X86_VECTORS 1
#endif

#include <cstring>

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

}  // namespace

TermCandidates::TermCandidates(std::string_view term) : piece_(longest_run_without_spaces(term)) {
  if (piece_.empty()) return;
  first_forms_ = forms_of(piece_.front());
  last_forms_ = forms_of(piece_.back());
#if defined(QVL_X86_VECTORS)
  scan_ = __builtin_cpu_supports("avx2") ? scan_avx2 : scan_sse2;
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
    if ((*at == self.first_forms_[0] || *at == self.first_forms_[1]) && self.occurs_at(at)) {
      return at;
    }
  }
  return nullptr;
}

#if defined(QVL_X86_VECTORS)
// 16 or 32 places at a time: a place is looked at closer only when its byte and the byte where
// the piece would end both fit.
const char* TermCandidates::scan_sse2(const TermCandidates& self, const char* from, const char* last_start) {
  const std::size_t back = self.piece_.size() - 1;
  const __m128i first0 = _mm_set1_epi8(self.first_forms_[0]);
  const __m128i first1 = _mm_set1_epi8(self.first_forms_[1]);
  const __m128i last0 = _mm_set1_epi8(self.last_forms_[0]);
  const __m128i last1 = _mm_set1_epi8(self.last_forms_[1]);
  const char* at = from;
  for (; last_start - at >= 15; at += 16) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + back));
    const __m128i fits =
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(starts, first0), _mm_cmpeq_epi8(starts, first1)),
                      _mm_or_si128(_mm_cmpeq_epi8(ends, last0), _mm_cmpeq_epi8(ends, last1)));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(fits)); mask != 0; mask &= mask - 1) {
      const char* const place = at + __builtin_ctz(mask);
      if (self.occurs_at(place)) return place;
    }
  }
  return scan_bytes(self, at, last_start);
}

__attribute__((target("avx2"))) const char* TermCandidates::scan_avx2(const TermCandidates& self,
                                                                      const char* from,
                                                                      const char* last_start) {
  const std::size_t back = self.piece_.size() - 1;
  const __m256i first0 = _mm256_set1_epi8(self.first_forms_[0]);
  const __m256i first1 = _mm256_set1_epi8(self.first_forms_[1]);
  const __m256i last0 = _mm256_set1_epi8(self.last_forms_[0]);
  const __m256i last1 = _mm256_set1_epi8(self.last_forms_[1]);
  const char* at = from;
  for (; last_start - at >= 31; at += 32) {
    const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + back));
    const __m256i fits = _mm256_and_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(starts, first0), _mm256_cmpeq_epi8(starts, first1)),
        _mm256_or_si256(_mm256_cmpeq_epi8(ends, last0), _mm256_cmpeq_epi8(ends, last1)));
    for (auto mask = static_cast<unsigned>(_mm256_movemask_epi8(fits)); mask != 0; mask &= mask - 1) {
      const char* const place = at + __builtin_ctz(mask);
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
#endif

namespace {

unsigned char upper_byte(char c) { return static_cast<unsigned char>(text::upper_char(c)); }

// The raw bytes that fold to each upper-case byte.
std::array<std::vector<unsigned char>, 256> raw_forms_by_upper() {
  std::array<std::vector<unsigned char>, 256> forms;
  for (int byte = 0; byte < 256; ++byte) {
    forms[upper_byte(static_cast<char>(byte))].push_back(static_cast<unsigned char>(byte));
  }
  return forms;
}

// How common an upper-case byte is in catalogue text, roughly: spaces and the frequent letters
// of English high, digits and punctuation low. Only the order matters.
int commonness(unsigned char byte) {
  static constexpr std::string_view kByFrequency = " ETAOINSRHLDCUMFPGWYBV,.KXJQZ";
  const std::size_t rank = kByFrequency.find(static_cast<char>(byte));
  if (rank == std::string_view::npos) return 1;
  return static_cast<int>(kByFrequency.size() - rank) + 1;
}

// The place of the pair of `upper` (at least two bytes) least likely to stand in a catalogue.
std::size_t rarest_pair(const std::string& upper) {
  std::size_t best = 0;
  long best_score = -1;
  for (std::size_t i = 0; i + 1 < upper.size(); ++i) {
    const long score = static_cast<long>(commonness(static_cast<unsigned char>(upper[i]))) *
                       commonness(static_cast<unsigned char>(upper[i + 1]));
    if (best_score < 0 || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

std::size_t pair_key(unsigned char first, unsigned char second) {
  return static_cast<std::size_t>(first) | (static_cast<std::size_t>(second) << 8);
}

}  // namespace

AnyTermCandidates::AnyTermCandidates(const std::vector<std::string>& terms)
    : pair_hits_(std::make_unique<std::bitset<1 << 16>>()) {
  const auto forms = raw_forms_by_upper();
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
    const std::size_t at = rarest_pair(upper);
    const auto first = static_cast<unsigned char>(upper[at]);
    const auto second = static_cast<unsigned char>(upper[at + 1]);
    for (const unsigned char raw_first : forms[first]) {
      for (const unsigned char raw_second : forms[second]) pair_hits_->set(pair_key(raw_first, raw_second));
    }
    if (by_pair_.empty()) by_pair_.resize(std::size_t{1} << 16);
    by_pair_[pair_key(first, second)].push_back({std::move(upper), at});
    any_pair_ = true;
  }
}

const char* AnyTermCandidates::occurrence_at(const std::vector<Anchored>& terms, const char* at,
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

// The anchors are met in the order of the bytes, and an occurrence starts at or before its
// anchor: whatever a paragraph after `from` holds whole has its anchor at or after the anchor
// found first, so the place returned is before that paragraph's end.
const char* AnyTermCandidates::first_candidate(const char* from, const char* to) const {
  if (everywhere_) return from;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(from);
  const auto size = static_cast<std::size_t>(to - from);
  const std::bitset<1 << 16>& pairs = *pair_hits_;
  for (std::size_t i = 0; i < size; ++i) {
    if (any_single_ && byte_hits_.test(bytes[i])) {
      const char* const found = occurrence_at(by_byte_[upper_byte(from[i])], from + i, from, to);
      if (found != nullptr) return found;
    }
    if (any_pair_ && i + 1 < size && pairs.test(pair_key(bytes[i], bytes[i + 1]))) {
      const char* const found = occurrence_at(
          by_pair_[pair_key(upper_byte(from[i]), upper_byte(from[i + 1]))], from + i, from, to);
      if (found != nullptr) return found;
    }
  }
  return to;
}

}  // namespace qvl
