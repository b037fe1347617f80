#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace convert {

// MillisecondStamp texts that never repeat and never go back: the clock's
// stamp, or one more than the last one handed out while the clock has not
// passed it. Main and sales-attribute images are named by a digest of a stamp,
// title and item ID, so two images of one item within one millisecond would
// otherwise share a file.
class StampSequence {
 public:
  std::string Next();

 private:
  std::atomic<std::int64_t> last_{0};
};

// The sequence every image name of the process is taken from, so that workers
// converting the same item (the list may hold it twice) never share a name either.
StampSequence& ImageNameStamps();

}  // namespace convert
