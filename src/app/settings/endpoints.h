#pragma once

#include <string>

namespace app {

class IniFile;

// Where the outside services are, from the section [ENDPOINTS] of options.ini.
// A host may carry ":port", and "https://" in front to be called over https (a
// bare host is called over http; net::EndpointOrigin). A missing key gives the
// default after it; a key that is there, even empty, gives its value.
struct Endpoints {
  std::string item_host;          // item.taobao.com
  std::string mall_host;          // detail.tmall.com
  std::string gateway_host;       // gw.api.taobao.com
  std::string proxy_a_host;       // none
  std::string proxy_b_host;       // none
  std::string login_host;         // login.taobao.com
  std::string credentials_url;    // none: options/credentials.txt is read instead
  std::string start_page;         // http://www.taobao.com/
  std::string help_page;          // http://help.taobao.com/
  std::string upload_help_page;   // http://help.taobao.com/
  std::string failure_help_page;  // http://help.taobao.com/
  // none: https is verified against the system's certificates; else the PEM file
  // whose authorities alone are trusted (net::ConfigureCaFile)
  std::string ca_file{};

  bool operator==(const Endpoints&) const = default;
};

Endpoints ReadEndpoints(const IniFile& file);

}  // namespace app
