#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collect/found_mention.h"
#include "collect/market_hosts.h"

namespace collect {

// The hosts whose /item.htm names an item: the marketplace's own and the
// [ENDPOINTS] ones, in lower case, each with whether it is a mall host.
class ItemHosts {
 public:
  explicit ItemHosts(const MarketHosts& hosts);
  // The item host (":port" as written, letters in any case) that ends at
  // `end`, and whether it is a mall host; nothing when none does. A longer
  // host that ends so is the caller's to rule out.
  struct HostAt {
    std::size_t begin;
    bool mall;
  };
  std::optional<HostAt> HostEndingAt(std::string_view text, std::size_t end) const;

 private:
  std::vector<std::pair<std::string, bool>> hosts_;
};

// An item address read around the "item.htm" at `anchor`.
struct ItemAddressMatch {
  std::size_t begin = 0;  // of the "//" or, without one, the host
  std::size_t end = 0;    // where its query ends
  std::optional<std::string> id;
  bool mall = false;
};

// The item address whose path's "item.htm" starts at `anchor`: an item host
// before it, after "//" or alone; an "id=" of at most 20 digits in its query.
// `end` tells how far the query was read even when there is no ID, so that a
// scan goes on from there; nothing when the host or path is no item's.
std::optional<ItemAddressMatch> MatchItemAddressAt(std::string_view text, std::size_t anchor,
                                                   const ItemHosts& hosts);

// The ID and mall flag of a text that is one item address and nothing else
// (a "#" fragment aside), with "http:" or "https:" in front or neither.
std::optional<ItemAddressMatch> MatchWholeItemAddress(std::string_view address,
                                                      const ItemHosts& hosts);

// Every item address in the text, in order.
std::vector<FoundMention> AddressMentions(std::string_view text, const ItemHosts& hosts);

}  // namespace collect
