// The auto-search's one pass for all its terms: it must never place its candidate after the end
// of a term's occurrence (or an entry holding it would be passed over), and what it shows must be
// a real occurrence. Walked side by side with the search that matches every entry, the step that
// passes over entries without a candidate must hit the same entries with the same terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/term_candidates.h"
#include "catalog_support.h"
#include "harness/temp_dir.h"
#include "search/matchers.h"
#include "synthetic_catalog.h"
#include "text/cp437.h"

namespace qvl::testing {
namespace {

// Whether `term` occurs whole at `at`, before `to`, ignoring case as the auto-search does.
bool occurs_at(const std::string& term, const char* at, const char* to) {
  if (static_cast<std::size_t>(to - at) < term.size()) return false;
  return text::to_upper(std::string_view(at, term.size())) == text::to_upper(term);
}

// What the finder must give for [first, last): `last` when no term occurs there, otherwise a
// place in it where a term occurs that comes before the end of the occurrence that ends first
// (`earliest_end`, nullptr for none).
void expect_candidate(const char* found, const char* first, const char* last, const char* earliest_end,
                      const std::vector<std::string>& terms, const std::string& where) {
  if (earliest_end == nullptr) {
    EXPECT_EQ(found, last) << where;
    return;
  }
  EXPECT_LT(found, earliest_end) << where;
  ASSERT_GE(found, first) << where;
  bool one = false;
  for (const std::string& term : terms) one = one || occurs_at(term, found, last);
  EXPECT_TRUE(one) << where << " found at " << (found - first);
}

TEST(AnyTermCandidates, ComesBeforeTheEndOfEveryOccurrenceAndIsOne) {
  std::mt19937 random(19);
  // Code page 437 a and A with diaeresis in octal, so case pairs beyond ASCII take part.
  const std::string alphabet = "abcAB \r\n\204\216.zZ";
  const std::vector<std::vector<std::string>> lists{
      {"abc"},        {"b", "zz"},        {"\216B", "CA"},       {"a b", "bca", "zab"},
      {"ab", "abab"}, {"zza", "bcab zz"}, {"cabba", "c", "\204"}};
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 120, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const std::vector<std::string>& terms = lists[random() % lists.size()];
    const AnyTermCandidates candidates(terms, round % 2 ? processor_vector_level() : VectorLevel::Plain);
    const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    const std::size_t to = from + random() % (text.size() - from + 1);
    const char* const first = text.data() + from;
    const char* const last = text.data() + to;
    const char* earliest_end = nullptr;
    for (const char* at = first; at < last; ++at) {
      for (const std::string& term : terms) {
        if (occurs_at(term, at, last) && (earliest_end == nullptr || at + term.size() < earliest_end)) {
          earliest_end = at + term.size();
        }
      }
    }
    const std::string where =
        "text '" + text + "' from " + std::to_string(from) + " to " + std::to_string(to);
    expect_candidate(candidates.first_candidate(first, last), first, last, earliest_end, terms, where);
    if (HasFailure()) return;
  }
}

// Long texts, many terms: the vector pass hands on its places in batches. Texts of few letters
// and long terms of the same letters make nearly every place pass its byte sets, so that batches
// fill long before an occurrence (one term is planted in every other text). With ASCII letters
// alone, with the code page 437 pair a/A with diaeresis (which takes the longer way), and with as
// many terms as the list holds, the candidate must be an occurrence that ends no later than any.
TEST(AnyTermCandidates, LongTextsAndManyTermsAsAPlainSearch) {
  std::mt19937 random(23);
  struct Case {
    std::string letters;
    std::size_t terms;
    std::size_t shortest;
    std::size_t longest;
  };
  const std::vector<Case> cases{{"ab", 50, 18, 22},
                                {"ab\204\216", 60, 12, 14},
                                {"abcdefghijklmnop", 500, 5, 7},
                                {"abcdefghijklmnop", 500, 2, 7}};  // two-byte terms: pair anchors
  for (const Case& c : cases) {
    for (int round = 0; round < 40; ++round) {
      std::vector<std::string> terms;
      for (std::size_t k = 0; k < c.terms; ++k) {
        std::string term(c.shortest + random() % (c.longest - c.shortest + 1), ' ');
        for (char& letter : term) letter = c.letters[random() % c.letters.size()];
        terms.push_back(term);
      }
      std::string text(2000 + random() % 30000, ' ');
      for (char& letter : text) {
        letter = c.letters[random() % c.letters.size()];
        if (random() % 2 == 0) letter = text::upper_char(letter);
      }
      if (round % 2 == 0) {
        const std::string& planted = terms[random() % terms.size()];
        text.replace(random() % (text.size() - planted.size()), planted.size(), planted);
      }
      const std::string upper_text = text::to_upper(text);
      std::size_t earliest_end = std::string::npos;
      for (const std::string& term : terms) {
        const std::size_t at = upper_text.find(text::to_upper(term));
        if (at != std::string::npos) earliest_end = std::min(earliest_end, at + term.size());
      }
      const char* const first = text.data();
      const char* const end = first + text.size();
      const std::string where =
          c.letters + " with " + std::to_string(c.terms) + " terms, round " + std::to_string(round);
      for (const VectorLevel level : {VectorLevel::Plain, processor_vector_level()}) {
        expect_candidate(AnyTermCandidates(terms, level).first_candidate(first, end), first, end,
                         earliest_end == std::string::npos ? nullptr : first + earliest_end, terms, where);
      }
      if (HasFailure()) return;
    }
  }
}

TEST(AnyTermCandidates, AnEmptyTermIsEverywhere) {
  const std::string text = "nothing";
  const AnyTermCandidates candidates({"zzz", ""});
  EXPECT_EQ(candidates.first_candidate(text.data() + 2, text.data() + text.size()), text.data() + 2);
}

struct Hit {
  long long entry_number;
  std::optional<std::size_t> term;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// Every entry to the end of the catalogue, as the auto-search meets them: the plain parse
// matching each, or the skim matching only those with a candidate.
std::vector<Hit> hits(const std::string& bytes, const Config& config, const std::vector<std::string>& terms,
                      bool skim) {
  CatalogState catalog;
  catalog.reader = reader_over(bytes);
  EXPECT_TRUE(begin_catalog(catalog));
  AutoSearchMatcher matcher(terms);
  const AnyTermCandidates term_places(terms);
  CandidateCursor candidates(term_places);
  std::vector<Hit> out;
  try {
    for (;;) {
      bool extracted = true;
      if (skim) {
        extracted = skim_next_entry(catalog, config, candidates);
      } else {
        parse_next_entry(catalog, config);
      }
      const auto hit = extracted ? matcher.first_hit(catalog.entry) : std::nullopt;
      if (hit) out.push_back({catalog.entry_number, hit});
    }
  } catch (const CatalogEnd&) {
  }
  out.push_back({catalog.entry_number, std::nullopt});  // where both ended
  return out;
}

TEST(AnyTermCandidates, TheAutoSearchStepHitsWhatMatchingEveryEntryHits) {
  TempDir dir;
  const std::vector<std::vector<std::string>> lists{
      {"zqxjv"},
      {"abbott", "fletcher", "harbor daughter"},
      {"the", "gentle first", "x"},
      {"RC 1000", "rc 2", "Narrated by"},
  };
  for (const bench::Layout layout :
       {bench::Layout::TopicsComma, bench::Layout::Cassette, bench::Layout::BrailleReview}) {
    const std::string path = dir.file("catalogue.txt");
    ASSERT_TRUE(bench::write_synthetic_catalog(path, layout, 0.4, 20, 7));
    const std::string bytes = read_file(path);
    const Config config = bench::synthetic_config(layout, 20);
    for (const auto& terms : lists) {
      SCOPED_TRACE(std::string(bench::layout_name(layout)) + " " + terms.front());
      const std::vector<Hit> expected = hits(bytes, config, terms, false);
      EXPECT_EQ(hits(bytes, config, terms, true), expected);
      if (terms.front() != "zqxjv") {
        EXPECT_GT(expected.size(), 3u);
      }
    }
  }
}

}  // namespace
}  // namespace qvl::testing
