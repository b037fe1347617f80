#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace parse {

// A pattern object in the manner of the scripting regular-expression
// component: ECMAScript-style patterns over GBK texts, groups numbered from 1,
// matches of the last Search read by number from 1.
//
// The component's references are shared, immutable parts: copying an object
// shares its engine and its matches (as the component counted one more
// reference), Create and Search replace them in this object only, and Release
// or destruction lets go of them.
class RegexObject {
 public:
  // Starts afresh with a new engine for the pattern. The engine is in-process
  // and always available, so this returns true; a pattern the engine rejects
  // makes every later Search find nothing.
  bool Create(std::string_view pattern, bool ignore_case = true, bool multiline = true,
              bool global = true);
  std::string GetPattern() const;

  // Every match (only the first unless global) replaced; the replacement may
  // use $1..$99, $&, $`, $' and $$. Empty without a usable engine.
  std::string ReplaceMatches(std::string_view text, std::string_view replacement) const;

  // Finds the matches of the text and keeps them; returns their number.
  int Search(std::string_view text);
  int MatchCount() const;
  // Match k and its group g, both from 1; empty outside the range, and for a
  // group that took no part in the match.
  std::string MatchText(int k) const;
  std::string GroupText(int k, int g) const;
  // The number of groups, once a Search found a match.
  int GroupCount() const;

  void Release();

 private:
  struct Engine;
  struct Matches;

  std::shared_ptr<const Engine> engine_;
  std::shared_ptr<const Matches> matches_;
  int count_ = 0;
};

}  // namespace parse
