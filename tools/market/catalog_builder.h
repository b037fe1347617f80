#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "market/item_catalog.h"

namespace market {

// HTML as the item service sends it inside an element: "&", "<", ">" and the
// double quote as entities, so "&nbsp;" arrives as "&amp;nbsp;".
std::string EncodeHtml(std::string_view html);

// An item with the fields every sample shares set to plain values.
CatalogItem BaseItem(std::string num_iid, std::string title, std::string cid, std::string price);

// The address of a description image at `path` on the market, followed by
// `ending` (such as "_.webp" or a query), noted in the item's desc_image_paths.
std::string DescImage(CatalogItem& item, std::string_view path, std::string_view ending = "");

// Appends `count` main images "/img/bao/uploaded/iK/<num_iid>_mK.<extension>".
void AddMainImages(CatalogItem& item, int count, std::string_view extension = "jpg");

// Appends a sales-attribute image for the "pid:vid" pair.
void AddPropImage(CatalogItem& item, std::string properties);

// The properties text and properties_name text of one SKU made of pid:vid:name:value parts.
struct SkuPart {
  std::string pid;
  std::string vid;
  std::string name;
  std::string value;
};
void AddSku(CatalogItem& item, const std::vector<SkuPart>& parts, std::string price,
            std::string quantity, std::string outer_id);

}  // namespace market
