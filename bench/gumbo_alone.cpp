// qvl_gumbo_alone PAGE: what the HTML parser alone costs on a page, the yardstick of opening a
// web issue: the file read whole, parsed by gumbo with the options qvl gives it (no error list
// kept) and the tree freed, as qvl does. Prints the time.
#include <gumbo.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qvl_gumbo_alone PAGE\n");
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  GumboOutput* output = gumbo_parse_with_options(&options, page.data(), page.size());
  const std::size_t nodes = output->document->v.document.children.length;
  gumbo_destroy_output(&options, output);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf("parsed %zu bytes (%zu top nodes) in %.1f ms\n", page.size(), nodes, ms);
  return 0;
}
