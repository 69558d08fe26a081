// Synthetic catalogues for the parser benchmarks: realistic entries of each layout, headings
// every few hundred entries and categories every few dozen, and the matching heading and
// subtitle lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "store/config.h"

namespace qvl::bench {

enum class Layout { TopicsComma, TopicsPlain, Cassette, BrailleReview };

std::optional<Layout> layout_named(std::string_view name);  // topics-comma, topics-plain, ...
std::string_view layout_name(Layout layout);
// The generator's layout for a recognised catalogue kind.
Layout layout_of(CatalogKind kind);

// Writes about `megabytes` MB of catalogue to `path`. The catalogue uses the first `names` of
// its heading and category names (at least 2). Returns false when the file cannot be written.
bool write_synthetic_catalog(const std::string& path, Layout layout, double megabytes, int names,
                             std::uint64_t seed = 1);

// Writes about `megabytes` MB of a web issue (HTML) to `path`: the site's header, navigation and
// footer, headings three deep, and books in the three shapes web issues split them into.
bool write_synthetic_web_issue(const std::string& path, double megabytes, std::uint64_t seed = 1);

// A configuration whose lists hold the first `items` names the catalogues use: for the topic
// layouts a heading list of `items` (items 1 to 5 headings, the rest categories); for cassette
// catalogues headings FICTION and NONFICTION and `items` subtitles.
Config synthetic_config(Layout layout, int items, bool parse_references = false);

}  // namespace qvl::bench
