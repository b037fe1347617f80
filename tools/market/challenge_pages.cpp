/*
 * Builds the GBK pages and addresses the strict market sends in place of results. The pages are
 * the slider verification page, the access-denied page, the deny and login pages driven by a
 * window._config_ block, the page at the punish path and a sign-in form. The two address helpers
 * build the redirect targets that lead to the last two. Each page carries only the markers the
 * header names for it, so a client can classify a reply by those strings alone.
 */
#include "market/challenge_pages.h"

#include "common/encoding.h"
#include "market/form_fields.h"

using namespace common::literals;

namespace market {
namespace {

// A page that a window._config_ block fills in, the marketplace's way of
// answering a request it will not serve.
std::string ConfigPage(std::string_view config) {
  // The _gbk literal converts only the leading text. config and the trailing text are ASCII, so
  // joining raw bytes keeps the whole page in GBK.
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n"
         "<title>淘宝网</title>\n</head>\n<body>\n<div id=\"root\"></div>\n"
         "<script>window._config_ = "_gbk +
         std::string(config) +
         ";</script>\n"
         "<script src=\"//g.alicdn.com/sd/baxia-entry/index.js\"></script>\n</body>\n</html>\n";
}

std::string HostAndPath(std::string_view host, std::string_view path) {
  // Yields the "HOST" and "PATH" JSON members. host and path are inserted unescaped, so they must
  // not contain quotes or backslashes.
  return "\"HOST\":\"" + std::string(host) + "\",\"PATH\":\"" + std::string(path) + "\"";
}

}  // namespace

// AccessDeniedPage takes both of its uses from here, so the title and the heading carry the same
// bytes.
const std::string& AccessDeniedMarker() { return "访问被拒绝"_gbk; }

std::string SliderPage() {
  // The page is composed in UTF-8 and converted in one call. The form's action starts with
  // kPunishMarker and carries step 2, and the slider element's id is kSliderMarker, so the page
  // holds both markers.
  return common::Utf8ToGbk(
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n<title>验证码拦截</title>\n"
      "</head>\n<body>\n<div class=\"warnning-text\">亲，请拖动下方滑块完成验证</div>\n"
      "<form id=\"nc-verify-form\" action=\"" +
      std::string(kPunishMarker) +
      "?x5secdata=5f2e1a9c&x5step=2\" method=\"post\">\n<div id=\"nocaptcha\" "
      "class=\"nc-container\"><div id=\"" +
      std::string(kSliderMarker) +
      "\" class=\"nc_wrapper\"><div id=\"nc_1__scale_text\" class=\"scale_text\">"
      "<span class=\"nc-lang-cnt\">请按住滑块，拖动到最右边</span></div>"
      "<span id=\"nc_1_n1z\" class=\"nc_iconfont btn_slide\">&gt;</span></div></div>\n"
      "</form>\n</body>\n</html>\n");
}

std::string AccessDeniedPage() {
  // The marker appears twice: alone as the title, and at the end of the heading after 抱歉！您的.
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n<title>"_gbk +
         AccessDeniedMarker() + "</title>\n</head>\n<body>\n<h1>抱歉！您的"_gbk +
         AccessDeniedMarker() +
         "</h1>\n<p>系统检测到您的访问存在异常，请稍后再试。</p>\n</body>\n</html>\n"_gbk;
}

std::string DenyActionPage(std::string_view host, std::string_view path) {
  return ConfigPage("{\"action\":\"deny\"," + HostAndPath(host, path) +
                    ",\"BXSTEP\":100,\"DENYTYPE\":\"ip\"}");
}

std::string LoginActionPage(std::string_view host, std::string_view path,
                            std::string_view login_address) {
  // login_address is spliced into the JSON "url" member as given, with no escaping.
  return ConfigPage("{\"action\":\"login\"," + HostAndPath(host, path) + ",\"url\":\"" +
                    std::string(login_address) + "\"}");
}

std::string PunishLandingPage() {
  // Holds none of the markers, so only its kPunishPath address identifies it.
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n"
         "<title>验证</title>\n</head>\n<body>\n<div id=\"app\"></div>\n"
         "<script src=\"//g.alicdn.com/sd/baxia-entry/index.js\"></script>\n</body>\n</html>\n"_gbk;
}

std::string LoginPage() {
  // The form posts to /newlogin/login.do, a path apart from kLoginPagePath where the form itself
  // is served.
  return common::Utf8ToGbk(
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n"
      "<title>淘宝网 - 淘！我喜欢</title>\n</head>\n<body>\n<div class=\"login-box\">\n"
      "<h3>密码登录</h3>\n<form id=\"login-form\" action=\"/newlogin/login.do\" "
      "method=\"post\">\n"
      "<input type=\"text\" name=\"fm-login-id\" id=\"fm-login-id\" "
      "placeholder=\"会员名/邮箱/手机号\" />\n"
      "<input type=\"password\" name=\"fm-login-password\" id=\"fm-login-password\" "
      "placeholder=\"请输入登录密码\" />\n"
      "<button type=\"submit\" class=\"fm-button fm-submit\">登录</button>\n"
      "</form>\n</div>\n</body>\n</html>\n");
}

std::string PunishAddress(std::string_view base, std::string_view token) {
  return std::string(base) + std::string(kPunishPath) + "?x5secdata=" + std::string(token) +
         "&x5step=1";
}

std::string LoginPageAddress(std::string_view login_base, std::string_view back_to) {
  // Only back_to is percent-encoded, so a return address with its own query survives as one
  // redirectURL value.
  return std::string(login_base) + std::string(kLoginPagePath) +
         "?redirectURL=" + PercentEncoded(back_to);
}

}  // namespace market
