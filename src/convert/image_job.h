#pragma once

#include <stop_token>
#include <string>

namespace app {
class OperationLog;
}

namespace convert {

// One item's images: where their files go, and what their names and log lines say.
struct ImageJob {
  app::OperationLog& log;
  std::string image_folder;  // GBK: the package's image folder, without a final separator
  std::string title;         // the cleaned title
  std::string num_id;
  int row_number = 0;     // n: the item's list row, from 1
  int total_items = 0;    // T
  int worker_number = 0;  // w, named by the description-image lines
  // A stop ends the downloads at once; no file is written and no line logged after it.
  std::stop_token stop{};
  // Receives why the first of the item's image files could not be written
  // (GBK); left empty while every write succeeds.
  std::string* write_failure = nullptr;
};

}  // namespace convert
