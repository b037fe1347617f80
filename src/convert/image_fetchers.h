#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string_view>

#include "net/body_limits.h"
#include "net/fetch_result.h"

namespace convert {

// The two transfers the image steps make, each taking the address to fetch and
// returning the body and why it failed (empty when stopped). A test puts its
// own in an ImageJob to see the addresses asked for, which it could not see on
// the wire for an https address.
struct ImageFetchers {
  std::function<net::FetchResult(std::string_view address, std::stop_token stop)> page;
  std::function<net::FetchResult(std::string_view address, std::stop_token stop)> component;
};

// What one image transfer may cost, whichever engine makes it.
struct ImageLimits {
  std::size_t max_bytes = net::kMaxImageBytes;
  // A whole transfer's limit: a host sending a byte now and then fails the
  // image after this long instead of holding the item.
  int deadline_seconds = 60;
};

// net::FetchPage and net::ComponentFetch within `limits`, with the stop token set.
ImageFetchers NetImageFetchers(const ImageLimits& limits);
// Those within the default limits.
const ImageFetchers& NetImageFetchers();

// A body that is not the whole image: over its limit or cut short. It is
// never saved as if it were the image.
bool IsBrokenImage(const net::FetchFailure& failure);

}  // namespace convert
