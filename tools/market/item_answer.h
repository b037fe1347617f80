#pragma once

#include <string>
#include <string_view>

#include "market/item_catalog.h"

namespace market {

// The item service's answer for the item, as the bytes go on the wire: the
// declaration of its encoding, root item_get_response holding item, the fields
// in name order (lists wrapped twice), the trailing comment; image and link
// addresses on `market_base` ("http://127.0.0.1:PORT").
std::string ItemAnswer(const CatalogItem& item, std::string_view market_base);

// The same answer with its addresses in the strict market's mixed forms
// (AtMarketInMixedForms) on `market_host` ("127.0.0.1:PORT").
std::string MixedAddressItemAnswer(const CatalogItem& item, std::string_view market_host);

// The Content-Type of such an answer.
std::string ItemAnswerContentType(AnswerEncoding encoding);

// An error of the item service. Empty sub texts leave their elements out.
struct ServiceError {
  int code = 0;
  std::string msg;
  std::string sub_code;
  std::string sub_msg;
};

// "<error_response>" with code, msg, sub_code, sub_msg and request_id, UTF-8.
std::string ErrorAnswer(const ServiceError& error, std::string_view request_id);

}  // namespace market
