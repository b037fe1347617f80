/*
 * Reads the inside of a start tag into its name and attributes. Past the shortcut for a bare name,
 * ParseStartTag glues each "=" to its neighbours, splits the result at unquoted spaces, and cuts
 * each later token at its first "=", stripping every double quote from the value. Each walk steps
 * a whole character at a time, so a trail byte is never taken for a blank, a quote or an "=".
 */
#include "parse/start_tag.h"

#include <cstddef>

#include "common/gbk_text.h"

namespace parse {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlankToken(std::string_view token) {
  for (const char c : token) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

// Drops the blanks directly before and after every "=", so that
// name = "value" becomes one token.
std::string JoinAroundEquals(std::string_view tag) {
  std::string joined;
  joined.reserve(tag.size());
  std::size_t kept = 0;  // length of `joined` up to its trailing blanks
  bool after_equals = false;
  for (std::size_t i = 0; i < tag.size();) {
    const std::size_t length = common::CharacterLength(tag, i);
    const std::string_view character = tag.substr(i, length);
    i += length;
    if (length == 1 && IsBlank(character[0])) {
      if (!after_equals) joined += character;
      continue;
    }
    if (length == 1 && character[0] == '=') {
      // Cutting back to kept removes the blanks just before the "=", and after_equals skips those
      // just after, so a = "b" becomes a="b".
      joined.resize(kept);
      after_equals = true;
    } else {
      after_equals = false;
    }
    joined += character;
    kept = joined.size();
  }
  return joined;
}

std::string WithoutQuotes(std::string_view value) {
  std::string unquoted;
  unquoted.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t length = common::CharacterLength(value, i);
    // Every double quote goes, wherever it stands in the value.
    if (length == 2 || value[i] != '"') unquoted.append(value.substr(i, length));
    i += length;
  }
  return unquoted;
}

// Splits at the spaces that are not between double quotes.
std::vector<std::string_view> Tokens(std::string_view tag) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < tag.size();) {
    const std::size_t length = common::CharacterLength(tag, i);
    if (length == 1 && tag[i] == '"') {
      quoted = !quoted;
    } else if (length == 1 && tag[i] == ' ' && !quoted) {
      tokens.push_back(tag.substr(start, i - start));
      start = i + 1;
    }
    i += length;
  }
  // The last token is always pushed, so the result always has a first element for ParseStartTag to
  // read as the name.
  tokens.push_back(tag.substr(start));
  return tokens;
}

}  // namespace

std::optional<StartTag> ParseStartTag(std::string_view tag) {
  // Most tags are a bare name.
  if (tag.find_first_of(" =\t\r\n") == std::string_view::npos) {
    if (!tag.empty() && tag.back() == '/') tag.remove_suffix(1);
    return StartTag{std::string(tag), {}};
  }
  const std::string joined = JoinAroundEquals(tag);
  std::string_view body = joined;
  // The "/" of a self-closing tag is a token of its own, dropped below.
  if (!body.empty() && body.back() == '/') body.remove_suffix(1);

  const std::vector<std::string_view> tokens = Tokens(body);
  StartTag start_tag;
  start_tag.name = tokens.front();
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    const std::string_view token = tokens[t];
    // Empty tokens from runs of spaces, blank-only ones, and a lone "/" are skipped.
    if (IsBlankToken(token) || token == "/") continue;
    // Cut at the first "=", so a value may hold more: href="a=b" gives href and a=b.
    const std::size_t equals = common::FindText(token, "=");
    if (equals == common::kNotFound) return std::nullopt;
    start_tag.attributes.push_back(
        {std::string(token.substr(0, equals)), WithoutQuotes(token.substr(equals + 1))});
  }
  return start_tag;
}

}  // namespace parse
