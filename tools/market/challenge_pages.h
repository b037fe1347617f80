#pragma once

#include <string>
#include <string_view>

// The pages and addresses the strict market answers instead of results, in
// GBK, with status 200 as the marketplace does unless they redirect. A client
// tells them from result pages by these, and only by them:
// - the slider verification page holds both kPunishMarker ("/_____tmd_____/punish",
//   the address its form posts to) and kSliderMarker ("nc_1_wrapper", the
//   slider's element);
// - the access-denied page holds kAccessDeniedMarker, "访问被拒绝" in GBK, in
//   its title and heading;
// - the deny and login pages hold a window._config_ block whose "action" is
//   "deny" or "login" (the login one with the login page's "url"), and nothing
//   else of the others;
// - the punish redirect leads to kPunishPath, whose page holds no marker at
//   all: only its address tells;
// - the login redirect leads to kLoginPagePath on the login host, a sign-in
//   form.
namespace market {

inline constexpr std::string_view kPunishMarker = "/_____tmd_____/punish";
inline constexpr std::string_view kSliderMarker = "nc_1_wrapper";
const std::string& AccessDeniedMarker();  // "访问被拒绝" in GBK

inline constexpr std::string_view kPunishPath = kPunishMarker;
inline constexpr std::string_view kLoginPagePath = "/havanaone/login/login.htm";

std::string SliderPage();
std::string AccessDeniedPage();
// `host` ("127.0.0.1:PORT") and `path` are those of the page asked for.
std::string DenyActionPage(std::string_view host, std::string_view path);
std::string LoginActionPage(std::string_view host, std::string_view path,
                            std::string_view login_address);
// The page at kPunishPath: it only loads the verification script.
std::string PunishLandingPage();
// The page at kLoginPagePath: a form with user and password fields.
std::string LoginPage();

// `base` ("https://HOST") + kPunishPath + "?x5secdata=TOKEN&x5step=1".
std::string PunishAddress(std::string_view base, std::string_view token);
// `login_base` + kLoginPagePath + "?redirectURL=" + `back_to` percent-encoded.
std::string LoginPageAddress(std::string_view login_base, std::string_view back_to);

}  // namespace market
