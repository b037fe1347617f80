#include "item_service_fixture.h"

#include "market/item_service.h"

namespace net {

void ItemServiceTest::SetUp() {
  MarketTest::SetUp();
  market::AddItemServiceRoutes(market_);
}

ItemServiceHosts ItemServiceTest::Hosts() const {
  const std::string host = "127.0.0.1:" + std::to_string(market_.Port());
  return {host, host, host};
}

}  // namespace net
