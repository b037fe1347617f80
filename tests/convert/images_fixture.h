#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "convert/image_fetchers.h"
#include "convert/image_job.h"
#include "convert/run_gate.h"
#include "convert/stamp_sequence.h"
#include "convert_fixture.h"
#include "market/server.h"
#include "temp_folder.h"

namespace convert {

inline constexpr const char* kHeldImagePath = "/img/held.jpg";
// Declares 1000 bytes and closes after 100.
inline constexpr const char* kCutImagePath = "/img/cut.jpg";
// 100 bytes, one every 200 ms: each well within a transfer's limit on a
// stretch without progress, so only a deadline ends it early.
inline constexpr const char* kTrickleImagePath = "/img/trickle.jpg";

// The conversion fixture with the market's image servers on 127.0.0.1 and an
// image folder of the test's own. "/img/flaky.jpg" answers with an empty body
// twice, then with a JPEG; kHeldImagePath never answers.
class ImagesTest : public ConvertTest {
 protected:
  void SetUp() override;

  // "127.0.0.1:PORT" + path: an address as the patterns capture it.
  std::string Captured(std::string_view path) const;
  std::string Url(std::string_view path) const;  // "http://" + Captured(path)

  // A new, empty image folder (GBK text) below the temp folder.
  std::string NewImageFolder(std::string_view name) const;
  // Worker 3 converting row 2 of 7, behind `gate` (else the fixture's open gate).
  ImageJob Job(std::string image_folder, std::string title);
  ImageJob Job(std::string image_folder, std::string title, const RunGate& gate);

  // A job whose images go through watching_fetchers_.
  ImageJob WatchedJob(std::string image_folder, std::string title);
  // A job whose images go through the net's transfers within `limits`, telling
  // `fetch_failure` why an image did not come whole.
  ImageJob LimitedJob(std::string image_folder, std::string title, const ImageLimits& limits,
                      std::string* fetch_failure);
  // The transfers watching_fetchers_ were asked for since the last call, each
  // as "page " or "component " and the address as handed over.
  std::vector<std::string> TakeFetched();

  std::vector<market::Request> TakeRecorded();
  // Returns once the first request for kHeldImagePath has arrived.
  void WaitForHeldRequest();

  market::Server market_;
  app::TempFolder temp_;
  StampSequence stamps_;
  RunGate gate_;
  std::atomic<int> flaky_requests_{0};
  // Note each address asked for, then fetch its http form from the market: the
  // image servers' bytes, whichever form the address came in.
  ImageFetchers watching_fetchers_;
  ImageFetchers limited_fetchers_;

 private:
  std::promise<void> held_arrived_;
  ImageJob JobThrough(std::string image_folder, std::string title, const RunGate& gate,
                      const ImageFetchers& fetchers);

  std::once_flag held_once_;
  std::mutex fetched_mutex_;
  std::vector<std::string> fetched_;
};

inline constexpr int kWorker = 3;
inline constexpr int kRow = 2;
inline constexpr int kTotal = 7;

// The files in a folder (not below it), by name.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

}  // namespace convert
