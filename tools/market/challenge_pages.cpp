#include "market/challenge_pages.h"

#include "common/encoding.h"

using namespace common::literals;

namespace market {

const std::string& AccessDeniedMarker() { return "访问被拒绝"_gbk; }

std::string SliderPage() {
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
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n<title>"_gbk +
         AccessDeniedMarker() + "</title>\n</head>\n<body>\n<h1>抱歉！您的"_gbk +
         AccessDeniedMarker() +
         "</h1>\n<p>系统检测到您的访问存在异常，请稍后再试。</p>\n</body>\n</html>\n"_gbk;
}

}  // namespace market
