#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace cli {

struct ProgressCounts {
  int total = 0;
  int done = 0;
  int succeeded = 0;
};

// One line on a terminal, redrawn in place: items done of total, succeeded,
// failed, rate and time left.
class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* terminal);
  void Draw(const ProgressCounts& counts);
  void Finish();  // ends the line

  // The line Draw shows after `elapsed`, without the carriage return.
  static std::string Line(const ProgressCounts& counts, std::chrono::duration<double> elapsed);

 private:
  std::FILE* terminal_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  bool drawn_ = false;
};

}  // namespace cli
