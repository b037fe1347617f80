#include "signed_call.h"

#include <algorithm>
#include <ctime>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/digest.h"

namespace market {
namespace {

std::string SortedText(std::vector<CallField> fields) {
  std::sort(fields.begin(), fields.end(),
            [](const CallField& a, const CallField& b) { return a.name < b.name; });
  std::string text;
  for (const CallField& field : fields) {
    if (!field.value.empty()) text += field.name + field.value;
  }
  return text;
}

std::string Blanks(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

}  // namespace

std::string BeijingTime(std::chrono::system_clock::duration offset) {
  const auto moment = std::chrono::system_clock::now() + offset + std::chrono::hours(8);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

std::vector<CallField> ItemGetCall(std::string_view num_iid, std::string_view app_key) {
  return {{"app_key", std::string(app_key)},
          {"fields", "num_iid,title,desc,item_img,prop_img"},
          {"format", "xml"},
          {"method", "taobao.item.get"},
          {"num_iid", std::string(num_iid)},
          {"sign_method", "md5"},
          {"timestamp", BeijingTime({})},
          {"v", "2.0"}};
}

std::string Md5Signature(const std::vector<CallField>& fields, std::string_view secret) {
  const std::string key(secret);
  return common::Md5HexUpper(key + SortedText(fields) + key);
}

std::string HmacMd5Signature(const std::vector<CallField>& fields, std::string_view secret) {
  const std::string text = SortedText(fields);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_md5(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &size);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kDigits[mac[i] >> 4];
    hex += kDigits[mac[i] & 0x0F];
  }
  return hex;
}

std::string GatewayTarget(const std::vector<CallField>& fields, std::string_view sign) {
  std::string target = "/router/rest?";
  for (const CallField& field : fields) target += field.name + "=" + Blanks(field.value) + "&";
  return target + "sign=" + std::string(sign);
}

}  // namespace market
