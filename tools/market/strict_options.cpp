#include "market/strict_options.h"

#include <charconv>

namespace market {
namespace {

std::optional<int> PositiveNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < 1) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<ForcedChallenge> ParseForcedChallenge(std::string_view text, Challenge kind) {
  const auto colon = text.find(':');
  const auto page = PositiveNumber(text.substr(0, colon));
  const auto times = colon == std::string_view::npos ? std::optional<int>(1)
                                                     : PositiveNumber(text.substr(colon + 1));
  if (!page || !times) {
    return std::nullopt;
  }
  return ForcedChallenge{*page, *times, kind};
}

}  // namespace market
