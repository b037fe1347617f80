#include "collect/page_items.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace collect {
namespace {

// Case-insensitive, and "." matches line breaks too: Boost's Perl default with
// match_default (no match_not_dot_newline).
constexpr auto kSyntax = boost::regex::perl | boost::regex::icase;

// The literal pieces every match of a pattern holds, in order, with lazy gaps
// between them. Each piece is case-insensitive; `blank_gap_before` marks a piece
// whose gap may hold only white space (the "\\s*" before "</a>").
struct Piece {
  std::string text;
  bool blank_gap_before = false;
};
using PieceChain = std::vector<Piece>;

// A pattern and its chain. The chain finds each match's span in linear time;
// Boost then reads the groups inside that span only, so a page full of unclosed
// starts never makes the engine backtrack over the rest of the page.
struct LayoutPattern {
  boost::regex regex;
  PieceChain chain;
};

struct Layout {
  PageTemplate page_template;
  LayoutPattern item_pattern;
  LayoutPattern price_pattern;
};

// Compiled once and shared: matching with a boost::regex is safe from several threads.
const std::array<Layout, 4>& Layouts() {
  static const std::string yuan = " 元</strong>"_gbk;
  static const std::array<Layout, 4> layouts = {{
      {PageTemplate::kPlain,
       {boost::regex("<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n"
                     "\\s*</a>",
                     kSyntax),
        {{"<a target=\"_blank\" href=\""},
         {"\" class=\"permalink\" style=\"\">\n"},
         {"\n"},
         {"</a>", true}}},
       {boost::regex("&yen;</s><strong>(.*?)</strong>\n", kSyntax),
        {{"&yen;</s><strong>"}, {"</strong>\n"}}}},
      {PageTemplate::kWangpu,
       {boost::regex("<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
                     kSyntax),
        {{"<a class=\"item-name\" href=\""}, {"id="}, {"\" target=\"_blank\">"}, {"</a>"}}},
       {boost::regex("<span class=\"c-price\">(.*?)</span>", kSyntax),
        {{"<span class=\"c-price\">"}, {"</span>"}}}},
      {PageTemplate::kShopStreet,
       {boost::regex("<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", kSyntax),
        {{"<a title=\""}, {"\"  href=\""}, {"id="}, {"\" target=\"_blank\">"}}},
       {boost::regex("<strong>(.*?) 元</strong>"_gbk, kSyntax), {{"<strong>"}, {yuan}}}},
      {PageTemplate::kNewTmall,
       {boost::regex(
            "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
            kSyntax),
        {{"<a class=\"item-name\""}, {"href=\""}, {"id="}, {"\" target=\"_blank\">"}, {"</a>"}}},
       {boost::regex("<span class=\"c-price\">(.*?)</span>", kSyntax),
        {{"<span class=\"c-price\">"}, {"</span>"}}}},
  }};
  return layouts;
}

bool IsRegexBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualIgnoringCase(std::string_view text, std::string_view piece) {
  return text.size() == piece.size() &&
         std::equal(text.begin(), text.end(), piece.begin(),
                    [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
}

// The engine reads bytes, not characters: a piece may start right after a
// stray lead byte, and an ASCII letter is folded wherever it stands. The
// pre-pass searches the same way, or a cut-off name would swallow the
// characters after it and hide the items that follow.
std::size_t FindBytesIgnoringCase(std::string_view text, std::string_view piece, std::size_t from) {
  if (from > text.size() || piece.size() > text.size() - from) return common::kNotFound;
  const char lower = FoldAscii(piece.front());
  const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - ('a' - 'A')) : lower;
  const std::size_t last_start = text.size() - piece.size();
  std::size_t next_lower = text.find(lower, from);
  std::size_t next_upper = upper == lower ? common::kNotFound : text.find(upper, from);
  for (;;) {
    const std::size_t candidate = std::min(next_lower, next_upper);
    if (candidate == common::kNotFound || candidate > last_start) return common::kNotFound;
    if (EqualIgnoringCase(text.substr(candidate, piece.size()), piece)) return candidate;
    if (candidate == next_lower) next_lower = text.find(lower, candidate + 1);
    if (candidate == next_upper) next_upper = text.find(upper, candidate + 1);
  }
}

// Where `piece` ends when it is found from `from` on; kNotFound when it is not.
// Taking the first occurrence of every piece is what lazy gaps do, and when that
// fails no later occurrence can succeed, so one forward pass decides each match.
std::size_t FindPieceEnd(std::string_view text, const Piece& piece, std::size_t from,
                         bool blank_gap_to_next, const Piece* next) {
  for (std::size_t at = from;;) {
    const std::size_t found = FindBytesIgnoringCase(text, piece.text, at);
    if (found == common::kNotFound) return common::kNotFound;
    const std::size_t end = found + piece.text.size();
    if (!blank_gap_to_next) return end;
    std::size_t after_blanks = end;
    while (after_blanks < text.size() && IsRegexBlank(text[after_blanks])) ++after_blanks;
    if (EqualIgnoringCase(text.substr(after_blanks, next->text.size()), next->text)) {
      return end;
    }
    // Every occurrence inside that run of blanks meets the same text after it.
    at = std::max(end, after_blanks);
  }
}

// The end of the match that starts at `start` (the first piece's position), or
// kNotFound when no match starts there.
std::size_t MatchEnd(std::string_view text, const PieceChain& chain, std::size_t start) {
  std::size_t position = start;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const bool blank_gap_to_next = i + 1 < chain.size() && chain[i + 1].blank_gap_before;
    if (chain[i].blank_gap_before) {
      while (position < text.size() && IsRegexBlank(text[position])) ++position;
    }
    position = FindPieceEnd(text, chain[i], position, blank_gap_to_next,
                            blank_gap_to_next ? &chain[i + 1] : nullptr);
    if (position == common::kNotFound) return common::kNotFound;
  }
  return position;
}

using Match = boost::match_results<std::string_view::const_iterator>;

// Every non-overlapping match, left to right; none when the engine gave up.
std::vector<Match> AllMatches(std::string_view text, const LayoutPattern& pattern) {
  std::vector<Match> matches;
  std::size_t from = 0;
  try {
    for (;;) {
      const std::size_t start = FindBytesIgnoringCase(text, pattern.chain.front().text, from);
      if (start == common::kNotFound) break;
      const std::size_t end = MatchEnd(text, pattern.chain, start);
      if (end == common::kNotFound) break;
      Match match;
      if (boost::regex_search(text.begin() + start, text.begin() + end, match, pattern.regex,
                              boost::match_continuous)) {
        matches.push_back(match);
      }
      from = end;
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

// Every non-overlapping match by the engine alone over the whole text; throws
// when the engine gives up.
std::vector<Match> AllMatchesByEngineAlone(std::string_view text, const LayoutPattern& pattern) {
  using Iterator = boost::regex_iterator<std::string_view::const_iterator>;
  return {Iterator(text.begin(), text.end(), pattern.regex), Iterator()};
}

// The layout and items, with `all_matches` finding every match of a pattern.
template <typename AllMatchesOf>
PageItems ReadItems(std::string_view region, AllMatchesOf all_matches) {
  PageItems page;
  for (const Layout& layout : Layouts()) {
    const std::vector<Match> item_matches = all_matches(region, layout.item_pattern);
    if (item_matches.empty()) continue;
    page.page_template = layout.page_template;
    const std::vector<Match> price_matches = all_matches(region, layout.price_pattern);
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

}  // namespace

PageItems ItemsOfRegion(std::string_view region) { return ReadItems(region, AllMatches); }

std::optional<PageItems> ItemsOfRegionByEngineAlone(std::string_view region) {
  try {
    return ReadItems(region, AllMatchesByEngineAlone);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace collect
