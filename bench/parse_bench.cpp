// Full parse of a large synthetic catalogue, from the catalogue start to its end: begin_catalog,
// then parse_next_entry (every entry extracted) until the catalogue ends. A jump takes a lighter
// step (skim_next_entry, entries counted without being extracted), so this is the parse's own
// cost, not a jump's. QVL_BENCH_MB sets the catalogue size (default 100).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "catalog/catalog.h"
#include "platform/posix_filesystem.h"
#include "synthetic_catalog.h"

namespace {

using qvl::bench::Layout;

// The files use 200 names and the 200-item runs list the same ones: in the topic layouts five
// headings and category_name(0) to category_name(194), in cassettes category_name(0) to
// category_name(199). The 2-item runs read the same files with most names unlisted.
constexpr int kCatalogueNames = 200;

// Unset, zero or negative values fall back to 100, and so does text with no number, for which
// std::atof gives 0.
double catalogue_megabytes() {
  const char* text = std::getenv("QVL_BENCH_MB");
  const double value = text ? std::atof(text) : 0;
  return value > 0 ? value : 100;
}

// Generated catalogues, one per layout, removed when the benchmarks end.
class Catalogues {
 public:
  ~Catalogues() {
    // This overload reports a file system error instead of throwing, which in a destructor would
    // end the process.
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }

  // Writes a layout's file on the first request and returns the stored path afterwards, so runs
  // that differ only in their lists share one file. The reference stays valid as other layouts are
  // added, because std::map does not move its elements.
  const std::string& path(Layout layout) {
    auto found = paths_.find(layout);
    if (found != paths_.end()) return found->second;
    if (directory_.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "qvl-bench-XXXXXX").string();
      // mkdtemp overwrites the six X characters in place, so pattern holds the real directory name
      // afterwards.
      if (!mkdtemp(pattern.data())) std::abort();
      directory_ = pattern;
    }
    const std::string file = directory_ + "/" + std::string(qvl::bench::layout_name(layout)) + ".txt";
    if (!qvl::bench::write_synthetic_catalog(file, layout, catalogue_megabytes(), kCatalogueNames)) {
      std::abort();
    }
    return paths_.emplace(layout, file).first->second;
  }

 private:
  std::string directory_;
  std::map<Layout, std::string> paths_;
};

Catalogues& catalogues() {
  static Catalogues instance;
  return instance;
}

void full_parse(benchmark::State& state, Layout layout, int list_items, bool references) {
  const std::string& path = catalogues().path(layout);
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  const qvl::Config config = qvl::bench::synthetic_config(layout, list_items, references);
  qvl::PosixFileSystem fs("/");
  std::error_code error;
  qvl::CatalogState catalog;
  catalog.reader = std::make_unique<qvl::LineReader>(fs.open_read(path, error));
  std::int64_t entries = 0;
  for (auto _ : state) {
    if (!qvl::begin_catalog(catalog)) {
      state.SkipWithError("catalogue not recognised");
      return;
    }
    try {
      // The inner loop has no exit of its own: CatalogEnd is the normal end of a pass, and the
      // next pass starts over on the same reader through begin_catalog.
      for (;;) qvl::parse_next_entry(catalog, config);
    } catch (const qvl::CatalogEnd&) {
    }
    entries += catalog.entry_number;
    benchmark::DoNotOptimize(catalog.entry.field(qvl::field::kNumber).data());
  }
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
  state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kIsRate);
  // The total over the passes divided by their number: the entries of one pass.
  state.counters["entries"] =
      benchmark::Counter(static_cast<double>(entries) / static_cast<double>(state.iterations()));
}

void register_all() {
  struct Run {
    const char* name;
    Layout layout;
    int items;
    bool references;
  };
  const Run runs[] = {
      {"FullParse/topics-comma/headings:2", Layout::TopicsComma, 2, false},
      {"FullParse/topics-comma/headings:200", Layout::TopicsComma, 200, false},
      {"FullParse/topics-comma/headings:200/references", Layout::TopicsComma, 200, true},
      {"FullParse/topics-plain/headings:200", Layout::TopicsPlain, 200, false},
      {"FullParse/cassette/subtitles:2", Layout::Cassette, 2, false},
      {"FullParse/cassette/subtitles:200", Layout::Cassette, 200, false},
      {"FullParse/braille/headings:2", Layout::BrailleReview, 2, false},
      {"FullParse/braille/headings:200", Layout::BrailleReview, 200, false},
  };
  for (const Run& run : runs) {
    // The lambda copies run because it is called after register_all has returned and the array is
    // gone.
    benchmark::RegisterBenchmark(
        run.name,
        [run](benchmark::State& state) { full_parse(state, run.layout, run.items, run.references); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
