/*
 * Finds the items a page names. It reads the bytes as UTF-8 text and gathers mentions from item
 * addresses, links and JSON records. It then merges the mentions into one item per ID and converts
 * titles and prices to GBK. A single typed address is matched whole after its ASCII blanks are
 * trimmed. Each mention's start offset is what orders mentions across the three sources.
 */
#include "collect/found_items.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "collect/ascii_bytes.h"
#include "collect/found_mention.h"
#include "collect/item_address_match.h"
#include "collect/link_mentions.h"
#include "collect/page_charset.h"
#include "collect/record_mentions.h"
#include "common/encoding.h"

namespace collect {
namespace {

// A blank around an address typed or pasted does not make it another.
std::string_view TrimmedAscii(std::string_view text) {
  while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One item per ID in the order of first mention; a later mention fills what
// the first left empty, and the first that shows a host says whether it is a
// mall item.
std::vector<FoundItem> ItemsOfMentions(std::vector<FoundMention> mentions) {
  // The sort is stable, so mentions at one offset keep source order: addresses, then links, then
  // records.
  std::stable_sort(mentions.begin(), mentions.end(),
                   [](const FoundMention& a, const FoundMention& b) { return a.at < b.at; });
  std::vector<FoundMention> items;
  std::unordered_map<std::string, std::size_t> index_of_id;
  for (FoundMention& mention : mentions) {
    // A new ID maps to its index in items. A repeated ID finds the index of its first mention.
    const auto [found, added] = index_of_id.try_emplace(mention.id, items.size());
    if (added) {
      items.push_back(std::move(mention));
      continue;
    }
    FoundMention& item = items[found->second];
    if (item.title.empty()) item.title = std::move(mention.title);
    if (item.price.empty()) item.price = std::move(mention.price);
    // The first mention that shows a host decides mall. For example, a record mention (no host)
    // followed by a detail.tmall.com address gives true.
    if (!item.mall) item.mall = mention.mall;
  }
  std::vector<FoundItem> found;
  found.reserve(items.size());
  for (FoundMention& item : items) {
    found.push_back({.id = std::move(item.id),
                     .title = common::Utf8ToGbk(item.title),
                     .price = common::Utf8ToGbk(item.price),
                     .mall = item.mall.value_or(false)});
  }
  return found;
}

void Append(std::vector<FoundMention>& to, std::vector<FoundMention> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

std::optional<std::string> ItemIdOfAddress(std::string_view address, const MarketHosts& hosts) {
  auto match = MatchWholeItemAddress(TrimmedAscii(address), ItemHosts(hosts));
  if (!match) return std::nullopt;
  return std::move(match->id);
}

std::vector<FoundItem> FindItems(std::string_view bytes, const MarketHosts& hosts) {
  const std::string text = Utf8TextOf(bytes);
  const ItemHosts item_hosts(hosts);
  std::vector<FoundMention> mentions = AddressMentions(text, item_hosts);
  Append(mentions, LinkMentions(text, item_hosts));
  Append(mentions, RecordMentions(text));
  return ItemsOfMentions(std::move(mentions));
}

}  // namespace collect
