#pragma once

namespace common {

// Threads that work on one job at a time: the scanning threads of a shop or
// list, and the workers of a run. Fixed, not a setting: the marketplace
// tolerates this many parallel requests from one seller, and the log lines
// number the threads 1 to it.
inline constexpr int kWorkerCount = 5;

}  // namespace common
