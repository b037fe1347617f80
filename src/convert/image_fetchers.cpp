#include "convert/image_fetchers.h"

#include "net/component_fetch.h"
#include "net/fetch_page.h"

namespace convert {

ImageFetchers NetImageFetchers(const ImageLimits& limits) {
  return {.page =
              [limits](std::string_view address, std::stop_token stop) {
                return net::FetchPageResult(address, {.timeout_seconds = limits.deadline_seconds,
                                                      .stop = stop,
                                                      .max_body_bytes = limits.max_bytes});
              },
          .component =
              [limits](std::string_view address, std::stop_token stop) {
                return net::ComponentFetchResult(address,
                                                 {.stop = stop,
                                                  .deadline_seconds = limits.deadline_seconds,
                                                  .max_body_bytes = limits.max_bytes});
              }};
}

const ImageFetchers& NetImageFetchers() {
  static const ImageFetchers fetchers = NetImageFetchers(ImageLimits{});
  return fetchers;
}

bool IsBrokenImage(const net::FetchFailure& failure) {
  return failure.kind == net::FetchFailureKind::kTooLarge ||
         failure.kind == net::FetchFailureKind::kTruncated;
}

}  // namespace convert
