#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "collect/answer_kind.h"
#include "net/fetch_result.h"

namespace collect {

// A page request's answer, as collection reads it.
struct PageAnswer {
  AnswerKind kind = AnswerKind::kPage;
  std::string text;  // the body as PageText gives it, of whatever came
  net::FetchFailureKind failure = net::FetchFailureKind::kNone;  // why, with kNetworkFailure
};

// Fetches the page at `address` and tells what came back (ClassifyAnswer). An
// address without a host is never sent; its answer is an empty page, which
// reads as a wrong address.
PageAnswer FetchAnswer(const std::string& address, std::string_view login_host,
                       const std::stop_token& stop);

}  // namespace collect
