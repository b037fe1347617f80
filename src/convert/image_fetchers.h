#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

namespace convert {

// The two transfers the image steps make, each taking the address to fetch and
// returning the body (empty when it failed or was stopped). A test puts its own
// in an ImageJob to see the addresses asked for, which it could not see on the
// wire for an https address.
struct ImageFetchers {
  std::function<std::string(std::string_view address, std::stop_token stop)> page;
  std::function<std::string(std::string_view address, std::stop_token stop)> component;
};

// net::FetchPage and net::ComponentFetch, with nothing but the stop token set.
const ImageFetchers& NetImageFetchers();

}  // namespace convert
