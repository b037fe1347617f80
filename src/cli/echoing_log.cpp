/*
 * Forwards each append to the wrapped log and, while echoing is on, mirrors it to stderr.
 */
#include "cli/echoing_log.h"

#include <cstdio>

#include "common/encoding.h"

namespace cli {

std::string EchoingLog::Text() const { return log_.Text(); }

void EchoingLog::AppendText(std::string_view text) {
  log_.AppendText(text);
  if (!echo_) return;
  std::string line = common::GbkToUtf8(text);
  // Carriage returns are dropped and a newline ensured, so each append ends as exactly one
  // terminal line.
  std::erase(line, '\r');
  if (!line.ends_with('\n')) line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace cli
