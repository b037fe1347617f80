#pragma once

#include <string>
#include <string_view>

// The pages the strict market answers instead of results, with status 200 as the
// marketplace does, in GBK. A client tells them from result pages by these
// markers, and only by them:
// - the slider verification page holds both kPunishMarker ("/_____tmd_____/punish",
//   the address its form posts to) and kSliderMarker ("nc_1_wrapper", the
//   slider's element);
// - the access-denied page holds kAccessDeniedMarker, "访问被拒绝" in GBK.
namespace market {

inline constexpr std::string_view kPunishMarker = "/_____tmd_____/punish";
inline constexpr std::string_view kSliderMarker = "nc_1_wrapper";
const std::string& AccessDeniedMarker();  // "访问被拒绝" in GBK

std::string SliderPage();
std::string AccessDeniedPage();

}  // namespace market
