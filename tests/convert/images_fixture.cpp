/*
 * Before each test, SetUp adds the market's image routes and four routes of its own to market_ and
 * starts the server. It then builds watching_fetchers_, which note each address they are handed
 * before fetching its http form. Captured and Url use market_'s port, so they only make sense once
 * SetUp has started it. The Job helpers build an ImageJob for worker 3, row 2 of 7, with the
 * fixture's log, a gate and a set of fetchers. TakeFetched and TakeRecorded hand over what was
 * seen since their last call and clear it.
 */
#include "images_fixture.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "common/encoding.h"
#include "market/image_routes.h"
#include "market/sample_images.h"
#include "net/cookie_jar.h"

namespace convert {

void ImagesTest::SetUp() {
  net::ConfigureCookieJar({});
  market::AddImageRoutes(market_);
  // The counter runs for the whole test. Requests 0 and 1 get an empty body, and each later one
  // gets a JPEG.
  market_.Route("/img/flaky.jpg", [this](const market::Request&) {
    return market::Response::Ok(flaky_requests_++ < 2 ? "" : market::JpegImage(), "image/jpeg");
  });
  market_.Route(kHeldImagePath, [this](const market::Request&) {
    // A promise can be set only once, and a second set_value throws. call_once lets repeated
    // requests for the held path each arrive without that.
    std::call_once(held_once_, [this] { held_arrived_.set_value(); });
    market::Response response;
    // A stalled response is never sent.
    response.stall = true;
    return response;
  });
  market_.Route(kCutImagePath, [](const market::Request&) {
    market::Response response = market::Response::Ok(std::string(1000, 'j'), "image/jpeg");
    // The body declares 1000 bytes, but the connection closes after 100 of them.
    response.close_after_body_bytes = 100;
    return response;
  });
  market_.Route(kTrickleImagePath, [](const market::Request&) {
    market::Response response = market::Response::Ok(std::string(100, 't'), "image/jpeg");
    // The 100 bytes go out one every 200 ms, about 20 seconds in all.
    response.trickle_every = std::chrono::milliseconds(200);
    return response;
  });
  // A failed start ends SetUp here, before the watching fetchers are built.
  ASSERT_TRUE(market_.Start());
  // Takes a label and an underlying fetch, and returns a fetcher that records label plus address
  // under fetched_mutex_ before calling the fetch.
  const auto watch = [this](const char* transfer, auto fetch) {
    return [this, transfer, fetch](std::string_view address, std::stop_token stop) {
      {
        const std::lock_guard lock(fetched_mutex_);
        fetched_.push_back(transfer + std::string(address));
      }
      // Any other start is the code's fault, seen in the addresses; it never
      // gets as far as a request.
      constexpr std::string_view kHttps = "https://", kHttp = "http://";
      const std::size_t scheme = address.starts_with(kHttps)  ? kHttps.size()
                                 : address.starts_with(kHttp) ? kHttp.size()
                                                              : 0;
      // An address without an http or https scheme is noted but gets an empty FetchResult and
      // sends no request.
      if (scheme == 0) return net::FetchResult{};
      return fetch(std::string(kHttp).append(address.substr(scheme)), stop);
    };
  };
  watching_fetchers_ = {.page = watch("page ", NetImageFetchers().page),
                        .component = watch("component ", NetImageFetchers().component)};
}

std::string ImagesTest::Captured(std::string_view path) const {
  return "127.0.0.1:" + std::to_string(market_.Port()) + std::string(path);
}

std::string ImagesTest::Url(std::string_view path) const { return "http://" + Captured(path); }

std::string ImagesTest::NewImageFolder(std::string_view name) const {
  // Intermediate folders are created as well, and an existing folder is not an error.
  const std::filesystem::path folder = temp_.Path() / name;
  std::filesystem::create_directories(folder);
  return common::TextFromPath(folder);
}

ImageJob ImagesTest::Job(std::string image_folder, std::string title) {
  return Job(std::move(image_folder), std::move(title), gate_);
}

ImageJob ImagesTest::Job(std::string image_folder, std::string title, const RunGate& gate) {
  return JobThrough(std::move(image_folder), std::move(title), gate, NetImageFetchers());
}

ImageJob ImagesTest::WatchedJob(std::string image_folder, std::string title) {
  return JobThrough(std::move(image_folder), std::move(title), gate_, watching_fetchers_);
}

ImageJob ImagesTest::LimitedJob(std::string image_folder, std::string title,
                                const ImageLimits& limits, std::string* fetch_failure) {
  // Each call replaces the fetchers, and so the limits, of the previous LimitedJob.
  limited_fetchers_ = NetImageFetchers(limits);
  ImageJob job = JobThrough(std::move(image_folder), std::move(title), gate_, limited_fetchers_);
  // The caller's string receives the reason an image did not come whole.
  job.fetch_failure = fetch_failure;
  return job;
}

ImageJob ImagesTest::JobThrough(std::string image_folder, std::string title, const RunGate& gate,
                                const ImageFetchers& fetchers) {
  // Every job carries the same num_id and the fixed row, total and worker numbers, with no
  // write_failure target.
  return ImageJob{.log = log_,
                  .gate = gate,
                  .image_folder = std::move(image_folder),
                  .title = std::move(title),
                  .num_id = "522374163451",
                  .row_number = kRow,
                  .total_items = kTotal,
                  .worker_number = kWorker,
                  .write_failure = nullptr,
                  .fetchers = fetchers};
}

std::vector<std::string> ImagesTest::TakeFetched() {
  const std::lock_guard lock(fetched_mutex_);
  // Hands over the list and leaves it empty for the next call.
  return std::exchange(fetched_, {});
}

std::vector<market::Request> ImagesTest::TakeRecorded() {
  auto recorded = market_.Recorded();
  market_.ClearRecorded();
  return recorded;
}

// Call this at most once per test: a second get_future on the same promise throws.
void ImagesTest::WaitForHeldRequest() { held_arrived_.get_future().wait(); }

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // The iteration does not recurse, and anything that is not a regular file, such as a subfolder,
  // is skipped.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // The order of directory entries is unspecified, so the names are sorted to make comparisons
  // stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace convert
