#pragma once

#include <string>
#include <vector>

#include "convert/image_fetchers.h"
#include "convert/image_file.h"
#include "convert/messages.h"

namespace app {
class OperationLog;
}

namespace convert {

class RunGate;

// One item's images: where their files go, and what their names and log lines say.
struct ImageJob {
  app::OperationLog& log;
  // The image steps pass it before each image and each request, so a paused
  // run starts none until resumed. A stop ends the downloads at once; no file
  // is written and no line logged after it.
  const RunGate& gate;
  std::string image_folder;  // GBK: the package's image folder, without a final separator
  std::string title;         // the cleaned title
  std::string num_id;
  int row_number = 0;     // n: the item's list row, from 1
  int total_items = 0;    // T
  int worker_number = 0;  // w, named by the description-image lines
  // Receives why the first of the item's image files could not be written
  // (GBK); left empty while every write succeeds.
  std::string* write_failure = nullptr;
  // Receives why the first main or sales-attribute image did not come whole
  // (GBK); that image is not written. Left empty while each comes whole.
  std::string* fetch_failure = nullptr;
  // Receives the files written, so that a run can tell which are the item's.
  std::vector<ImageFile>* written = nullptr;
  // Fetches the images; the net's own transfers unless a test watches them.
  const ImageFetchers& fetchers = NetImageFetchers();

  // The item's place in the run, as its log lines give it.
  messages::ItemPosition Position() const {
    return {.worker = worker_number, .row = row_number, .total = total_items};
  }
};

}  // namespace convert
