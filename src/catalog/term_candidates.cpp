#include "catalog/term_candidates.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QVL_X86_VECTORS 1
#endif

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

}  // namespace qvl
