#pragma once

namespace cli {

enum class ExitCode : int {
  kDone = 0,
  kFailure = 1,        // usage, input or network error; a one-line reason is on stderr
  kItemsFailed = 3,    // a run finished with failed items
  kInterrupted = 130,  // collect stopped by Ctrl-C or SIGTERM; the rows in so far are kept
};

}  // namespace cli
