#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace market {

// How an item's answer is written on the wire.
enum class AnswerEncoding {
  kUtf8,           // UTF-8, declared `encoding="utf-8"` (most answers)
  kGb2312,         // GBK bytes, declared `encoding="gb2312"`
  kGbkUndeclared,  // GBK bytes without a declaration
};

// Stands for the market's own address ("http://127.0.0.1:PORT") in catalog
// texts; the answer puts the serving market's address in its place.
inline constexpr std::string_view kMarketMark = "{MARKET}";

struct CatalogSku {
  std::string sku_id;
  std::string price;
  std::string quantity;
  std::string outer_id;  // may be empty; the element is always written
  std::string properties;
  std::string properties_name;
};

struct CatalogImage {
  std::string path;        // on the market, under "/img/"; the url is kMarketMark + path
  std::string properties;  // "pid:vid" of a sales-attribute image; empty for a main image
};

struct CatalogField {
  std::string name;
  std::string value;
};

// One sample item. Texts are UTF-8 exactly as they stand between the tags of the
// answer: entities stay encoded, and a CDATA description is its content. An
// empty text leaves its element out. Reading an answer through XmlDocument gives
// common::Gbk of these texts (kMarketMark replaced).
struct CatalogItem {
  AnswerEncoding encoding = AnswerEncoding::kUtf8;
  std::string trailer;  // the comment after the root element, or empty

  std::string num_iid;
  std::string title;
  std::string sell_point;
  std::string cid;
  std::string seller_cids;
  std::string price;
  std::string num;
  std::string outer_id;
  std::string approve_status;
  std::string list_time;
  std::string delist_time;
  std::string modified;
  std::string valid_thru;
  std::string freight_payer;
  std::string post_fee;
  std::string express_fee;
  std::string ems_fee;
  std::string postage_id;
  std::string has_discount;
  std::string has_invoice;
  std::string has_showcase;
  std::string has_warranty;
  std::string item_weight;
  std::string item_size;
  std::string features;
  std::string props;
  std::string property_alias;
  std::string input_pids;
  std::string input_str;
  std::string location_state;
  std::string location_city;
  std::string desc;
  bool desc_in_cdata = false;
  std::string wireless_desc;
  std::vector<CatalogField> food_security;  // in the order written
  std::vector<CatalogSku> skus;
  std::vector<CatalogImage> item_imgs;
  std::vector<CatalogImage> prop_imgs;
  // The paths the two descriptions' image addresses lead to, as a client fetches
  // them: without the "_.webp" ending the description clean-up removes and
  // without the query.
  std::vector<std::string> desc_image_paths;
};

// The sample items, built once in a fixed order: varied, deterministic and
// holding the trouble real answers hold.
const std::vector<CatalogItem>& ItemCatalog();

// Items the item service knows that the catalog leaves out, so that whatever
// lists or counts the catalog stays as it is: the notice shop's
// (notice_shop_items.h).
const std::vector<CatalogItem>& UnlistedItems();

// The item with this num_iid, in the catalog or among the unlisted items;
// nullptr when neither has it.
const CatalogItem* FindCatalogItem(std::string_view num_iid);

// The unlisted item with this num_iid; nullptr when there is none.
const CatalogItem* FindUnlistedItem(std::string_view num_iid);

// Every path under "/img/" the item's answer leads a client to: main images,
// sales-attribute images, then description images.
std::vector<std::string> ImagePaths(const CatalogItem& item);

// The text with kMarketMark replaced by the market's address.
std::string AtMarket(std::string_view text, std::string_view market_base);

// The text with kMarketMark replaced by the market at `market_host`
// ("127.0.0.1:PORT") in turn as "https://HOST", "//HOST" and "http://HOST", as
// the strict market's answers write addresses: one host serves both schemes.
std::string AtMarketInMixedForms(std::string_view text, std::string_view market_host);

}  // namespace market
