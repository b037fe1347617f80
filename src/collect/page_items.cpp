#include "collect/page_items.h"

#include <array>
#include <cstddef>
#include <stdexcept>

#include <boost/regex.hpp>

#include "common/encoding.h"
#include "common/gbk_text.h"

namespace collect {
namespace {

// Case-insensitive, and "." matches line breaks too: Boost's Perl default with
// match_default (no match_not_dot_newline).
constexpr auto kSyntax = boost::regex::perl | boost::regex::icase;

struct Layout {
  PageTemplate page_template;
  boost::regex item_pattern;
  boost::regex price_pattern;
};

// Compiled once and shared: matching with a boost::regex is safe from several threads.
const std::array<Layout, 4>& Layouts() {
  static const std::array<Layout, 4> layouts = {{
      {PageTemplate::kPlain,
       boost::regex("<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n"
                    "\\s*</a>",
                    kSyntax),
       boost::regex("&yen;</s><strong>(.*?)</strong>\n", kSyntax)},
      {PageTemplate::kWangpu,
       boost::regex("<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
                    kSyntax),
       boost::regex("<span class=\"c-price\">(.*?)</span>", kSyntax)},
      {PageTemplate::kShopStreet,
       boost::regex("<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", kSyntax),
       boost::regex(common::Gbk("<strong>(.*?) 元</strong>"), kSyntax)},
      {PageTemplate::kNewTmall,
       boost::regex(
           "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
           kSyntax),
       boost::regex("<span class=\"c-price\">(.*?)</span>", kSyntax)},
  }};
  return layouts;
}

using Match = boost::match_results<std::string_view::const_iterator>;

// Every non-overlapping match, left to right; none when the engine gave up.
std::vector<Match> AllMatches(std::string_view text, const boost::regex& pattern) {
  std::vector<Match> matches;
  try {
    using Iterator = boost::regex_iterator<std::string_view::const_iterator>;
    for (Iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
      matches.push_back(*it);
    }
  } catch (const std::runtime_error&) {
    matches.clear();
  }
  return matches;
}

std::string Group(const Match& match, int group) { return match[group].str(); }

// The identifier and name of one item match, by layout.
PageItem ItemOf(PageTemplate page_template, const Match& match) {
  switch (page_template) {
    case PageTemplate::kPlain:
      return {common::TextBetween(Group(match, 1), "id=", "&"), Group(match, 2), {}};
    case PageTemplate::kWangpu:
      return {Group(match, 1), Group(match, 2), {}};
    case PageTemplate::kShopStreet:
      return {Group(match, 2), Group(match, 1), {}};
    case PageTemplate::kNewTmall:
      // The identifier runs on with further parameters; without them it is lost.
      return {common::TextBetween(Group(match, 1), "", "&"), Group(match, 2), {}};
  }
  return {};
}

}  // namespace

PageItems ItemsOfRegion(std::string_view region) {
  PageItems page;
  for (const Layout& layout : Layouts()) {
    const std::vector<Match> item_matches = AllMatches(region, layout.item_pattern);
    if (item_matches.empty()) continue;
    page.page_template = layout.page_template;
    const std::vector<Match> price_matches = AllMatches(region, layout.price_pattern);
    for (std::size_t i = 0; i < item_matches.size(); ++i) {
      PageItem item = ItemOf(layout.page_template, item_matches[i]);
      if (item.identifier.empty()) continue;
      if (i < price_matches.size()) item.price = Group(price_matches[i], 1);
      page.items.push_back(std::move(item));
    }
    break;
  }
  return page;
}

}  // namespace collect
