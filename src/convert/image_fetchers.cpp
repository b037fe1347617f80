#include "convert/image_fetchers.h"

#include "net/component_fetch.h"
#include "net/fetch_page.h"

namespace convert {

const ImageFetchers& NetImageFetchers() {
  static const ImageFetchers fetchers{
      .page = [](std::string_view address,
                 std::stop_token stop) { return net::FetchPage(address, {.stop = stop}); },
      .component =
          [](std::string_view address, std::stop_token stop) {
            return net::ComponentFetch(address, {.stop = stop});
          }};
  return fetchers;
}

}  // namespace convert
