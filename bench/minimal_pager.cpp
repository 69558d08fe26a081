// The peer for the cost of one key: a minimal ncurses pager that shows a file a page of 12
// lines at a time under a fixed status line, the next page on each Enter, and ends on q.
// bench/screen_output.sh times its CPU per Enter next to qvl's.
#include <curses.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qvl_minimal_pager FILE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  constexpr std::size_t kPage = 12;
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  std::size_t top = 0;
  for (;;) {
    erase();
    for (std::size_t i = 0; i < kPage && top + i < lines.size(); ++i) {
      mvaddnstr(static_cast<int>(i), 0, lines[top + i].c_str(), 80);
    }
    mvaddstr(24, 0, "minimal pager  Enter: next page  q: end");
    move(0, 0);
    refresh();
    const int key = getch();
    if (key == 'q') break;
    if (key == '\r' || key == '\n' || key == KEY_ENTER) top = top + kPage < lines.size() ? top + kPage : 0;
  }
  endwin();
  return 0;
}
