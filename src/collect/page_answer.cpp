#include "collect/page_answer.h"

#include <utility>

#include "collect/page_text.h"
#include "net/address.h"
#include "net/fetch_page.h"

namespace collect {

PageAnswer FetchAnswer(const std::string& address, std::string_view login_host,
                       const std::stop_token& stop) {
  net::FetchResult result = net::FetchPageResult(address, {.stop = stop});
  PageAnswer answer{.kind = AnswerKind::kPage,
                    .text = PageText(std::move(result.body)),
                    .failure = result.failure.kind};
  if (net::HostOf(address, true).empty()) return answer;
  answer.kind = ClassifyAnswer({.requested_address = address,
                                .final_address = result.final_address,
                                .status = result.status,
                                .failure = result.failure.kind,
                                .page_text = answer.text},
                               login_host);
  return answer;
}

}  // namespace collect
