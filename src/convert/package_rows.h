#pragma once

#include <string_view>

namespace convert {

// Where a run collects the package rows of the items that succeeded.
class PackageRows {
 public:
  virtual ~PackageRows() = default;

  // Appends the row and counts the item as succeeded, in one step, so that no
  // row is lost and the count always matches the rows. False, with nothing
  // appended or counted, once the run has been stopped. `row_number` is the
  // item's list row (from 1), so the run knows exactly which rows went in.
  virtual bool AppendRow(std::string_view row, int row_number) = 0;
};

}  // namespace convert
