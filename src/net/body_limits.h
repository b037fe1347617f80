#pragma once

#include <cstddef>

namespace net {

// The most bytes a response body of each kind may have. A transfer ends as soon
// as its body passes its limit (or declares a Content-Length past it), so a host
// can never make the program hold more than this for one answer; with five run
// workers a run holds at most a few of them at once. Each is far above what the
// marketplace really sends, so that no real answer comes near it.
//
// Shop, list and item pages run to some hundred KB.
inline constexpr std::size_t kMaxPageBytes = std::size_t{16} << 20;
// An item answer carries the description's HTML; the longest run to a few MB.
inline constexpr std::size_t kMaxItemAnswerBytes = std::size_t{16} << 20;
// Main images the listing tool takes are at most 3 MB; description images from
// other hosts can be larger, and a long GIF larger still.
inline constexpr std::size_t kMaxImageBytes = std::size_t{32} << 20;

}  // namespace net
