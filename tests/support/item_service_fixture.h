#pragma once

#include "market_fixture.h"
#include "net/item_api_client.h"

namespace net {

// MarketTest with the item service's routes; all three of its hosts are the market.
class ItemServiceTest : public MarketTest {
 protected:
  void SetUp() override;

  ItemServiceHosts Hosts() const;
};

}  // namespace net
