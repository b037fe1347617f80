#include "cli/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace cli {

ProgressBar::ProgressBar(std::FILE* terminal) : terminal_(terminal) {}

std::string ProgressBar::Line(const ProgressCounts& counts, std::chrono::duration<double> elapsed) {
  constexpr int kWidth = 24;
  const int total = std::max(counts.total, 0);
  const int done = std::clamp(counts.done, 0, total);
  const int filled = total == 0 ? kWidth : done * kWidth / total;
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] ";
  line += std::to_string(done) + "/" + std::to_string(total) + " items, " +
          std::to_string(counts.succeeded) + " succeeded, " +
          std::to_string(done - std::min(counts.succeeded, done)) + " failed";
  const double seconds = elapsed.count();
  if (done > 0 && seconds > 0) {
    const double rate = done / seconds;
    char text[64];
    std::snprintf(text, sizeof text, ", %.1f/s, %.0f s left", rate,
                  std::ceil((total - done) / rate));
    line += text;
  }
  return line;
}

void ProgressBar::Draw(const ProgressCounts& counts) {
  const std::string line = Line(counts, std::chrono::steady_clock::now() - started_);
  // Clear to the end of the line: the new text may be shorter than the old.
  std::fprintf(terminal_, "\r%s\033[K", line.c_str());
  std::fflush(terminal_);
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (drawn_) std::fputc('\n', terminal_);
  drawn_ = false;
}

}  // namespace cli
