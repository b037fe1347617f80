#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace market {

// Gateway calls of the tests' own making, signed as the open platform documents
// it, independently of the market's code.
struct CallField {
  std::string name;
  std::string value;
};

// Now plus `offset` as "yyyy-MM-dd HH:mm:ss" in Beijing time (UTC+8).
std::string BeijingTime(std::chrono::system_clock::duration offset);

// The fields a client sends for taobao.item.get of `num_iid` with the key.
std::vector<CallField> ItemGetCall(std::string_view num_iid, std::string_view app_key);

// Upper-case hexadecimal signatures over the fields sorted by name.
std::string Md5Signature(const std::vector<CallField>& fields, std::string_view secret);
std::string HmacMd5Signature(const std::vector<CallField>& fields, std::string_view secret);

// "/router/rest?name=value&…&sign=SIGN", blanks written as %20.
std::string GatewayTarget(const std::vector<CallField>& fields, std::string_view sign);

}  // namespace market
