#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "market/server.h"

namespace market {

class StrictPages;

// A running sample shop and how to name it to a person.
struct SampleShop {
  std::string label;  // "shop 普通", …, "login-shop 旺铺", kNoticeShopLabel (UTF-8)
  std::unique_ptr<Server> server;
};

// One shop per layout, and a login-only one (旺铺), each on a free port, with
// `pages` result pages of 10 items (the last one of 5) and `latency` per result
// page; and a catalog shop (普通) listing the item service's catalog. Shops that
// could not start are left out. With `tls` and `strict`, the shops of a strict
// market: https beside http on each port, and its page rules.
std::vector<SampleShop> StartSampleShops(int pages, std::chrono::milliseconds latency,
                                         std::shared_ptr<const TlsServerContext> tls = nullptr,
                                         std::shared_ptr<const StrictPages> strict = nullptr);

// The notice shop (普通), started only when asked: every page carries
// kShopNotice, and it lists NoticeShopItems() (notice_shop_items.h), whose
// titles all hold 访问被拒绝, 10 a page.
inline constexpr const char* kNoticeShopLabel = "notice-shop 普通";
inline constexpr const char* kShopNotice = "本店公告：盗图者访问被拒绝";  // UTF-8

// Starts the notice shop on a free port as StartSampleShops starts the others,
// and adds it to `shops`; leaves it out when it could not start.
void StartNoticeShop(std::vector<SampleShop>& shops, std::chrono::milliseconds latency,
                     std::shared_ptr<const TlsServerContext> tls = nullptr,
                     std::shared_ptr<const StrictPages> strict = nullptr);

}  // namespace market
