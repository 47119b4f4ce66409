#pragma once
// The command log of the serial converters: lines are kept only while fewer
// than `limit` were added since the counter was last reset, so that a
// processor talking without pause cannot flood the window. "clear" empties
// it, "+200" marks the place and lets the next lines in.

#include <cstdint>
#include <string>
#include <vector>

struct Tcommand_log {
  static constexpr int32_t limit = 200;

  std::vector<std::string> lines;
  int32_t count = 0;   // lines added since the last reset of the counter
  int32_t clears = 0;  // "clear" presses, so that a window knows to start again

  // False when the line was not kept.
  bool add(const std::string& line) {
    if (count >= limit) return false;
    lines.push_back(line);
    ++count;
    return true;
  }
  void clear() {
    lines.clear();
    ++clears;
    count = 0;
  }
  void continue_200() {
    lines.push_back("==========");
    count = 0;
  }
};
