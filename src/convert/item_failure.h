#pragma once

#include <optional>
#include <string>

namespace net {
struct FetchFailure;
}

namespace parse {
class XmlDocument;
}

namespace convert {

// Why an item was not converted.
enum class ItemFailureKind {
  kNone,
  kServiceRefused,    // the item service sent an error answer
  kCallLimited,       // the item service answered only that the keys' calls are limited
  kBadItemId,         // the list row's ID is no item ID: nothing was asked
  kItemGone,          // the item service says the item does not exist
  kNetwork,           // the item request brought no answer, or an image did not come whole
  kNoTitle,           // the answer's title is empty after clean-up
  kPriceNotPositive,  // the price rule left the price, or an SKU's, at 0.00 or less
  kImageNotWritten,   // one of the item's image files could not be written
  kStopped,           // a stop ended the item first
};

struct ItemFailure {
  ItemFailureKind kind = ItemFailureKind::kNone;
  std::string text;  // GBK, one line for the seller; empty with kNone

  bool operator==(const ItemFailure&) const = default;
};

// The failure an answer of the item service stands for: an error answer
// (code, msg and, when given, sub_code and sub_msg; a call limit, code 7, as
// kCallLimited), or an item answer without its item. None for an answer that holds an item, or that
// is no answer at all.
std::optional<ItemFailure> AnswerFailure(const parse::XmlDocument& answer);

ItemFailure NetworkFailure(const net::FetchFailure& failure);
ItemFailure NoTitleFailure();
ItemFailure PriceNotPositiveFailure();
ItemFailure ImageNotWrittenFailure(const std::string& write_failure);
// An image the item's row names came over its limit or cut short: a network
// failure like an answer that did not come.
ItemFailure ImageNotFetchedFailure(const std::string& fetch_failure);
ItemFailure StoppedFailure();
// A stop came before the item was taken: it was never tried.
ItemFailure StoppedBeforeTriedFailure();

}  // namespace convert
