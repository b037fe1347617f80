#include "convert/item_failure.h"

#include <string_view>

#include "common/gbk_text.h"
#include "convert/messages.h"
#include "convert/service_answers.h"
#include "net/fetch_result.h"
#include "parse/xml_document.h"

namespace convert {
namespace {

// The sub codes the open platform gives for an item that was deleted or never
// was, whatever the main code (often 15 "Remote service error").
constexpr std::string_view kGoneSubCodes[] = {"ITEM_NOT_FOUND", "item-not-exist", "item-is-delete"};

// "code msg (sub_code sub_msg)", the parts the answer has.
std::string ErrorDetail(const parse::XmlDocument& answer) {
  std::string detail = answer.TextAt("@1/code") + " " + answer.TextAt("@1/msg");
  const std::string sub_code = answer.TextAt("@1/sub_code");
  const std::string sub_msg = answer.TextAt("@1/sub_msg");
  if (!sub_code.empty() || !sub_msg.empty()) {
    detail += " (" + sub_code + (sub_code.empty() || sub_msg.empty() ? "" : " ") + sub_msg + ")";
  }
  return detail;
}

bool NamesAGoneItem(std::string_view sub_code) {
  for (const std::string_view gone : kGoneSubCodes) {
    if (common::ContainsTextIgnoreCase(sub_code, gone)) return true;
  }
  return false;
}

}  // namespace

std::optional<ItemFailure> AnswerFailure(const parse::XmlDocument& answer) {
  // The same test the retries use: an error answer carries a "msg" under its root.
  if (!answer.TextAt("@1/msg").empty()) {
    if (NamesAGoneItem(answer.TextAt("@1/sub_code"))) {
      return ItemFailure{ItemFailureKind::kItemGone, messages::ItemGone(ErrorDetail(answer))};
    }
    // An item that ends on a ban was banned through all its tries.
    if (KeyRestOf(answer)) {
      return ItemFailure{ItemFailureKind::kCallLimited, messages::CallLimited(ErrorDetail(answer))};
    }
    return ItemFailure{ItemFailureKind::kServiceRefused,
                       messages::ServiceRefused(ErrorDetail(answer))};
  }
  if (answer.NodeAt("item_get_response") != nullptr &&
      answer.NodeAt("item_get_response/item") == nullptr) {
    return ItemFailure{ItemFailureKind::kItemGone, messages::ItemMissingFromAnswer()};
  }
  return std::nullopt;
}

ItemFailure NetworkFailure(const net::FetchFailure& failure) {
  return {ItemFailureKind::kNetwork, messages::NetworkError(failure.text)};
}

ItemFailure NoTitleFailure() { return {ItemFailureKind::kNoTitle, messages::TitleEmpty()}; }

ItemFailure PriceNotPositiveFailure() {
  return {ItemFailureKind::kPriceNotPositive, messages::PriceNotPositive()};
}

ItemFailure ImageNotWrittenFailure(const std::string& write_failure) {
  return {ItemFailureKind::kImageNotWritten, messages::ImageNotSaved(write_failure)};
}

ItemFailure ImageNotFetchedFailure(const std::string& fetch_failure) {
  return {ItemFailureKind::kNetwork, messages::NetworkError(fetch_failure)};
}

ItemFailure StoppedFailure() { return {ItemFailureKind::kStopped, messages::Stopped()}; }

ItemFailure StoppedBeforeTriedFailure() {
  return {ItemFailureKind::kStopped, messages::StoppedBeforeTried()};
}

}  // namespace convert
