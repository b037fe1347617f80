/*
 * Runs ECMAScript-style patterns over GBK text with Boost.Regex. Create rewrites the pattern with
 * ToBoostPattern and compiles it into an Engine. ForEachMatch drives the search both for
 * ReplaceMatches, which splices replacements between untouched stretches, and for Search, which
 * stores each match's group spans in a Matches that MatchText and GroupText index by number. Both
 * parts are held through pointers to const, so a copied object shares them, and Create, Search and
 * Release drop only this object's references.
 */
#include "parse/regex_object.h"

#include <cstddef>
#include <locale>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/regex.hpp>

#include "common/gbk_text.h"
#include "parse/ecmascript_pattern.h"

namespace parse {

struct RegexObject::Engine {
  std::string pattern;
  bool global = true;
  std::optional<boost::regex> regex;  // empty when the pattern was rejected
};

namespace {

// Where one group of one match lies in the stored text; matched is false for a group that took no
// part.
struct Span {
  std::size_t begin = 0;
  std::size_t length = 0;
  bool matched = false;
};

// Finds the matches as the component reports them: leftmost first, without
// overlap, each starting on a character (never on the trail byte of a
// double-byte one); after an empty match the search goes on one character
// later. Calls on_match for each. False when the engine gave up on the text
// (its bound on backtracking), in which case nothing counts as found.
template <typename OnMatch>
bool ForEachMatch(const boost::regex& regex, std::string_view text, bool global,
                  OnMatch&& on_match) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::size_t character = 0;  // a character start, never past the candidate
  // Advances only forward, which holds because every candidate start lies at or after the previous
  // one.
  const auto starts_character = [&](std::size_t at) {
    while (character < at) character += common::CharacterLength(text, character);
    return character == at;
  };
  try {
    std::size_t from = 0;
    boost::cmatch match;
    while (from <= text.size()) {
      // Past the start, match_prev_avail lets Boost see the byte before the search point, so "^"
      // and "\b" judge it by its real neighbour rather than as the start of the text.
      const auto flags = from == 0 ? boost::match_default : boost::match_prev_avail;
      if (!boost::regex_search(begin + from, end, match, regex, flags)) break;
      const auto start = static_cast<std::size_t>(match[0].first - begin);
      // A match starting on a trail byte is thrown away and the search resumes one byte later.
      if (!starts_character(start)) {
        from = start + 1;
        continue;
      }
      on_match(match, begin);
      if (!global) break;
      const auto stop = static_cast<std::size_t>(match[0].second - begin);
      // An empty match moves the search one character on, or one byte past the end to stop the
      // loop; for "x*" over "ab" this finds empty matches at 0, 1 and 2.
      from = stop > start ? stop
                          : stop + (stop < text.size() ? common::CharacterLength(text, stop) : 1);
    }
  } catch (const std::runtime_error&) {
    // Callers treat false as no result and discard what on_match already received.
    return false;
  }
  return true;
}

Span SpanOf(const boost::csub_match& group, const char* begin) {
  if (!group.matched) return {};
  return {static_cast<std::size_t>(group.first - begin), static_cast<std::size_t>(group.length()),
          true};
}

// ECMAScript's replacement patterns: "$$", "$&", "$`", "$'", and "$n"/"$nn"
// for an existing group; anything else is literal.
void AppendReplacement(std::string& out, std::string_view replacement, const boost::cmatch& match,
                       std::string_view text) {
  const char* begin = text.data();
  const auto groups = match.size() - 1;
  const auto digit = [&](std::size_t at) -> std::optional<std::size_t> {
    if (at >= replacement.size() || replacement[at] < '0' || replacement[at] > '9') return {};
    return static_cast<std::size_t>(replacement[at] - '0');
  };
  for (std::size_t i = 0; i < replacement.size();) {
    const std::size_t length = common::CharacterLength(replacement, i);
    if (length == 2 || replacement[i] != '$' || i + 1 == replacement.size()) {
      out.append(replacement.substr(i, length));
      i += length;
      continue;
    }
    const char next = replacement[i + 1];
    const auto start = static_cast<std::size_t>(match[0].first - begin);
    const auto stop = static_cast<std::size_t>(match[0].second - begin);
    std::size_t used = 2;
    if (next == '$') {
      out += '$';
    } else if (next == '&') {
      out.append(match[0].first, match[0].second);
    } else if (next == '`') {
      out.append(text.substr(0, start));
    } else if (next == '\'') {
      out.append(text.substr(stop));
    } else if (const auto first = digit(i + 1); first) {
      const auto second = digit(i + 2);
      // Two digits win when that group exists, otherwise one: with three groups "$12" is group 1
      // followed by a literal "2", with twelve groups it is group 12.
      const std::size_t two = second ? *first * 10 + *second : 0;
      std::size_t group = 0;
      if (two >= 1 && two <= groups) {
        group = two;
        used = 3;
      } else if (*first >= 1 && *first <= groups) {
        group = *first;
      }
      if (group == 0) {
        // No such group, as for "$0": only the "$" is consumed, and the digits are copied as text
        // on the next pass.
        used = 1;
        out += '$';
      } else if (match[static_cast<int>(group)].matched) {
        out.append(match[static_cast<int>(group)].first, match[static_cast<int>(group)].second);
      }
    } else {
      used = 1;
      out += '$';
    }
    i += used;
  }
}

}  // namespace

struct RegexObject::Matches {
  // Search's own copy of the text, so the spans stay valid after the caller's text is gone.
  std::string text;
  std::size_t groups = 0;
  std::vector<Span> spans;  // groups + 1 per match, the whole match first

  std::string SpanText(int k, std::size_t g) const {
    // Match k's group g lies at (k-1)*(groups+1)+g; with two groups, group 1 of match 2 is entry
    // 4.
    const Span& span = spans[static_cast<std::size_t>(k - 1) * (groups + 1) + g];
    return span.matched ? text.substr(span.begin, span.length) : std::string();
  }
};

bool RegexObject::Create(std::string_view pattern, bool ignore_case, bool multiline, bool global) {
  // Drops the matches too, since they belong to the previous pattern.
  Release();
  auto engine = std::make_shared<Engine>();
  engine->pattern = pattern;
  engine->global = global;
  boost::regex::flag_type flags = boost::regex::ECMAScript;
  if (ignore_case) flags |= boost::regex::icase;
  // Boost lets "^" and "$" match at line breaks unless no_mod_m is set.
  if (!multiline) flags |= boost::regex::no_mod_m;
  try {
    boost::regex regex;
    // Case folding must not depend on the process locale: it would fold GBK bytes.
    regex.imbue(std::locale::classic());
    regex.assign(ToBoostPattern(pattern), flags);
    engine->regex = std::move(regex);
  } catch (const boost::regex_error&) {
  }
  // A rejected pattern leaves regex empty but still installs the engine, so GetPattern returns it
  // and Create still reports success.
  engine_ = std::move(engine);
  return true;
}

std::string RegexObject::GetPattern() const { return engine_ ? engine_->pattern : std::string(); }

std::string RegexObject::ReplaceMatches(std::string_view text, std::string_view replacement) const {
  if (!engine_ || !engine_->regex) return {};
  std::string replaced;
  std::size_t copied = 0;
  const bool complete = ForEachMatch(
      *engine_->regex, text, engine_->global, [&](const boost::cmatch& match, const char* begin) {
        const auto start = static_cast<std::size_t>(match[0].first - begin);
        replaced.append(text.substr(copied, start - copied));
        AppendReplacement(replaced, replacement, match, text);
        copied = static_cast<std::size_t>(match[0].second - begin);
      });
  // A search the engine gave up on yields an empty string, not a partly replaced text.
  if (!complete) return {};
  replaced.append(text.substr(copied));
  return replaced;
}

int RegexObject::Search(std::string_view text) {
  matches_.reset();
  count_ = 0;
  if (!engine_ || !engine_->regex) return 0;
  auto found = std::make_shared<Matches>();
  found->text = text;
  int count = 0;
  const bool complete =
      ForEachMatch(*engine_->regex, found->text, engine_->global,
                   [&](const boost::cmatch& match, const char* begin) {
                     found->groups = match.size() - 1;
                     for (std::size_t g = 0; g <= found->groups; ++g) {
                       found->spans.push_back(SpanOf(match[static_cast<int>(g)], begin));
                     }
                     ++count;
                   });
  if (!complete) return 0;
  matches_ = std::move(found);
  count_ = count;
  return count_;
}

int RegexObject::MatchCount() const { return count_; }

std::string RegexObject::MatchText(int k) const {
  if (!matches_ || k < 1 || k > count_) return {};
  return matches_->SpanText(k, 0);
}

std::string RegexObject::GroupText(int k, int g) const {
  if (!matches_ || k < 1 || k > count_ || g < 1 || static_cast<std::size_t>(g) > matches_->groups) {
    return {};
  }
  return matches_->SpanText(k, static_cast<std::size_t>(g));
}

// Tests count_ first, since matches_ is null until a Search completes.
int RegexObject::GroupCount() const { return count_ == 0 ? 0 : static_cast<int>(matches_->groups); }

void RegexObject::Release() {
  matches_.reset();
  engine_.reset();
  count_ = 0;
}

}  // namespace parse
