#include "collect/item_address_match.h"

#include <algorithm>

#include "collect/ascii_bytes.h"
#include "collect/escaped_units.h"
#include "net/address.h"

namespace collect {
namespace {

constexpr std::string_view kAnchor = "item.htm";
// A query is read this far at most, so that no scan reads past it again.
constexpr std::size_t kMaxQueryLength = 4096;
constexpr std::size_t kMaxIdDigits = 20;

bool IsHostByte(char c) {
  return IsAsciiAlnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_';
}

// What may stand in a query; anything else (quotes, blanks, "<", "#", a
// backslash that is no escape, a non-ASCII byte) ends the address.
bool IsQueryByte(char c) {
  static constexpr std::string_view kPunctuation = "-._~!$&*+,;=:@/?%[]|";
  return IsAsciiAlnum(c) || kPunctuation.find(c) != std::string_view::npos;
}

// Where the address starts when the host at `host_begin` has "//" before it,
// or stands alone; nothing when it is the end of a longer host, or when a
// single "/" or an undecoded escape is there, as in another address's path.
std::optional<std::size_t> AddressBegin(std::string_view text, std::size_t host_begin) {
  const std::size_t first = SlashBefore(text, host_begin);
  if (first > 0) {
    const std::size_t second = SlashBefore(text, host_begin - first);
    if (second == 0) return std::nullopt;
    return host_begin - first - second;
  }
  if (host_begin == 0) return host_begin;
  const char before = text[host_begin - 1];
  if (IsHostByte(before) || before == '\\' || before == '%' || before == '/') return std::nullopt;
  return host_begin;
}

// Reads the query that starts at `at` up to its end: the value of its first
// "id" parameter when that is digits alone.
struct QueryRead {
  std::optional<std::string> id;
  std::size_t end;
};

QueryRead ReadQuery(std::string_view text, std::size_t at) {
  QueryRead read;
  const std::size_t limit = std::min(text.size(), at + kMaxQueryLength);
  // The parameter name read so far, up to three characters: only "id" matters.
  std::string name;
  bool in_value = false;
  while (at < limit) {
    const EscapedUnit unit = UnitAt(text, at);
    if (!IsQueryByte(unit.c)) break;
    at += unit.length;
    if (unit.c == '&') {
      name.clear();
      in_value = false;
      continue;
    }
    if (in_value) continue;
    if (unit.c != '=') {
      if (name.size() < 3) name.push_back(unit.c);
      continue;
    }
    in_value = true;
    if (name != "id" || read.id) continue;
    std::string digits;
    while (at < limit) {
      const EscapedUnit digit = UnitAt(text, at);
      if (!IsAsciiDigit(digit.c)) break;
      if (digits.size() <= kMaxIdDigits) digits.push_back(digit.c);
      at += digit.length;
    }
    // "id=12ab" or an absurd run of digits names no item.
    const bool ended =
        at >= text.size() || !(IsAsciiAlnum(UnitAt(text, at).c) || UnitAt(text, at).c == '_');
    if (!digits.empty() && digits.size() <= kMaxIdDigits && ended) read.id = std::move(digits);
  }
  read.end = at;
  return read;
}

}  // namespace

ItemHosts::ItemHosts(const MarketHosts& hosts) {
  // The configured hosts first: a value equal to a marketplace host says
  // which of the two it is.
  const auto add = [this](std::string_view host, bool mall) {
    if (!host.empty()) hosts_.emplace_back(AsciiLowered(host), mall);
  };
  add(net::EndpointHost(hosts.item_host), false);
  add(net::EndpointHost(hosts.mall_host), true);
  add("item.taobao.com", false);
  add("detail.tmall.com", true);
  // A host that ends another is tried after it.
  std::stable_sort(hosts_.begin(), hosts_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::optional<ItemHosts::HostAt> ItemHosts::HostEndingAt(std::string_view text,
                                                         std::size_t end) const {
  for (const auto& [name, mall] : hosts_) {
    if (end < name.size()) continue;
    const std::size_t begin = end - name.size();
    if (EqualsAsciiFolded(text.substr(begin, name.size()), name)) return HostAt{begin, mall};
  }
  return std::nullopt;
}

std::optional<ItemAddressMatch> MatchItemAddressAt(std::string_view text, std::size_t anchor,
                                                   const ItemHosts& hosts) {
  const std::size_t slash = SlashBefore(text, anchor);
  if (slash == 0) return std::nullopt;
  // The host is known by its end: what stands before it may be an escape
  // whose last character could pass for part of a host ("\u002F").
  const auto host = hosts.HostEndingAt(text, anchor - slash);
  if (!host) return std::nullopt;
  const auto begin = AddressBegin(text, host->begin);
  if (!begin) return std::nullopt;
  const bool mall = host->mall;
  std::size_t at = anchor + kAnchor.size();
  if (at >= text.size()) return std::nullopt;
  const EscapedUnit question = UnitAt(text, at);
  if (question.c != '?') return std::nullopt;
  QueryRead query = ReadQuery(text, at + question.length);
  return ItemAddressMatch{
      .begin = *begin, .end = query.end, .id = std::move(query.id), .mall = mall};
}

std::optional<ItemAddressMatch> MatchWholeItemAddress(std::string_view address,
                                                      const ItemHosts& hosts) {
  const std::size_t anchor = address.find(kAnchor);
  if (anchor == std::string_view::npos) return std::nullopt;
  auto match = MatchItemAddressAt(address, anchor, hosts);
  if (!match || !match->id) return std::nullopt;
  const std::string_view scheme = address.substr(0, match->begin);
  if (!scheme.empty() && !EqualsAsciiFolded(scheme, "http:") &&
      !EqualsAsciiFolded(scheme, "https:")) {
    return std::nullopt;
  }
  if (match->end < address.size() && address[match->end] != '#') return std::nullopt;
  return match;
}

std::vector<FoundMention> AddressMentions(std::string_view text, const ItemHosts& hosts) {
  std::vector<FoundMention> mentions;
  std::size_t from = 0;
  std::size_t anchor = 0;
  while ((anchor = text.find(kAnchor, from)) != std::string_view::npos) {
    from = anchor + kAnchor.size();
    const auto match = MatchItemAddressAt(text, anchor, hosts);
    if (!match) continue;
    from = std::max(from, match->end);
    if (match->id) {
      mentions.push_back({.at = match->begin, .id = *match->id, .mall = match->mall});
    }
  }
  return mentions;
}

}  // namespace collect
