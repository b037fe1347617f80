#include "collect/link_mentions.h"

#include <cstddef>
#include <optional>
#include <string>

#include "collect/ascii_bytes.h"
#include "collect/markup_text.h"

namespace collect {
namespace {

// A tag longer than this is not read for its href; the scan goes on after it.
constexpr std::size_t kMaxTagLength = 4096;
// Link text beyond this does not go into the title.
constexpr std::size_t kMaxLinkText = 4096;

// "<a" and a blank: where a link's start tag begins.
bool LinkTagAt(std::string_view text, std::size_t at) {
  return StartsWithAsciiFolded(text, at, "<a") && at + 2 < text.size() &&
         IsAsciiBlank(text[at + 2]);
}

// "</a" or "<\/a" and then no letter: where a link's text ends.
bool LinkEndAt(std::string_view text, std::size_t at) {
  std::size_t after = 0;
  if (StartsWithAsciiFolded(text, at, "</a")) {
    after = at + 3;
  } else if (StartsWithAsciiFolded(text, at, "<\\/a")) {
    after = at + 4;
  } else {
    return false;
  }
  return after >= text.size() || !IsAsciiLetter(text[after]);
}

// A start tag read: where it ends (just past ">", or where the reading
// stopped), its href and title values as written; escaped when its quotes
// were \".
struct LinkTag {
  std::size_t end = 0;
  bool closed = false;
  std::optional<std::string_view> href;
  std::string_view title;
  bool escaped = false;
};

LinkTag ReadLinkTag(std::string_view text, std::size_t at) {
  LinkTag tag;
  const std::size_t limit = std::min(text.size(), at + kMaxTagLength);
  at += 2;
  while (at < limit) {
    const char c = text[at];
    if (c == '>') {
      tag.end = at + 1;
      tag.closed = true;
      return tag;
    }
    if (IsAsciiBlank(c) || c == '/') {
      ++at;
      continue;
    }
    // An attribute: its name, and "=" and a value when it has one.
    const std::size_t name_begin = at;
    while (at < limit && !IsAsciiBlank(text[at]) && text[at] != '=' && text[at] != '>') ++at;
    const std::string_view name = text.substr(name_begin, at - name_begin);
    while (at < limit && IsAsciiBlank(text[at])) ++at;
    if (at >= limit || text[at] != '=') continue;
    ++at;
    while (at < limit && IsAsciiBlank(text[at])) ++at;
    std::string_view quote;
    if (at < limit && (text[at] == '"' || text[at] == '\'')) {
      quote = text.substr(at, 1);
    } else if (at + 1 < limit && text[at] == '\\' && text[at + 1] == '"') {
      quote = text.substr(at, 2);
    }
    std::size_t value_begin = at + quote.size();
    std::size_t value_end = value_begin;
    if (quote.empty()) {
      while (value_end < limit && !IsAsciiBlank(text[value_end]) && text[value_end] != '>') {
        ++value_end;
      }
      at = value_end;
    } else {
      value_end = text.substr(0, limit).find(quote, value_begin);
      if (value_end == std::string_view::npos) break;
      at = value_end + quote.size();
    }
    const std::string_view value = text.substr(value_begin, value_end - value_begin);
    if (EqualsAsciiFolded(name, "href") && !tag.href) {
      tag.href = value;
      tag.escaped = quote.size() == 2;
    } else if (EqualsAsciiFolded(name, "title") && tag.title.empty()) {
      tag.title = value;
    }
  }
  tag.end = at;
  return tag;
}

}  // namespace

std::vector<FoundMention> LinkMentions(std::string_view text, const ItemHosts& hosts) {
  std::vector<FoundMention> mentions;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    if (!LinkTagAt(text, at)) {
      ++at;
      continue;
    }
    const std::size_t tag_at = at;
    const LinkTag tag = ReadLinkTag(text, at);
    at = std::max(tag.end, at + 1);
    if (!tag.closed || !tag.href) continue;
    const auto address = MatchWholeItemAddress(*tag.href, hosts);
    if (!address) continue;
    // The link's text runs to its end tag, or to the next link when it has none.
    std::size_t end = at;
    while ((end = text.find('<', end)) != std::string_view::npos) {
      if (LinkEndAt(text, end) || LinkTagAt(text, end)) break;
      ++end;
    }
    if (end == std::string_view::npos) end = text.size();
    const std::string_view inner = text.substr(at, std::min(end - at, kMaxLinkText));
    FoundMention mention{.at = tag_at, .id = *address->id, .mall = address->mall};
    // A picture link has no text; its title attribute may name the item.
    const auto text_of = [&tag](std::string_view markup) {
      return TextOfMarkup(tag.escaped ? JsonUnescaped(markup) : std::string(markup));
    };
    mention.title = text_of(inner);
    if (mention.title.empty()) mention.title = text_of(tag.title);
    mentions.push_back(std::move(mention));
    at = end;
  }
  return mentions;
}

}  // namespace collect
