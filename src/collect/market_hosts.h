#pragma once

#include <string>

namespace collect {

// The marketplace's item page host, the mall's and the sign-in host
// (options.ini [ENDPOINTS] item_host, mall_host and login_host). A host may
// carry ":port", and "https://" or "http://" in front.
struct MarketHosts {
  std::string item_host;
  std::string mall_host;
  std::string login_host = {};
};

}  // namespace collect
