/*
 * Builds the Endpoints from the [ENDPOINTS] section of options.ini, putting a built-in default in
 * place of any missing key. Each field is its own IniFile::Read, so the file is read anew for
 * every key. A key that is present but empty yields an empty string, not the default.
 */
#include "app/settings/endpoints.h"

#include "app/settings/ini_file.h"

namespace app {

Endpoints ReadEndpoints(const IniFile& file) {
  const auto read = [&file](const char* key, const char* default_value) {
    return file.Read("ENDPOINTS", key, default_value);
  };
  return {.item_host = read("item_host", "item.taobao.com"),
          .mall_host = read("mall_host", "detail.tmall.com"),
          .gateway_host = read("gateway_host", "gw.api.taobao.com"),
          .proxy_a_host = read("proxy_a_host", ""),
          .proxy_b_host = read("proxy_b_host", ""),
          .login_host = read("login_host", "login.taobao.com"),
          .credentials_url = read("credentials_url", ""),
          .start_page = read("start_page", "http://www.taobao.com/"),
          .help_page = read("help_page", "http://help.taobao.com/"),
          .upload_help_page = read("upload_help_page", "http://help.taobao.com/"),
          .failure_help_page = read("failure_help_page", "http://help.taobao.com/"),
          .ca_file = read("ca_file", "")};
}

}  // namespace app
