#include "collect/answer_kind.h"

#include <string>

#include "collect/item_page.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "net/address.h"

using namespace common::literals;

namespace collect {
namespace {

constexpr std::string_view kPunishPath = "/_____tmd_____/punish";
constexpr std::string_view kBixiPunish = "bixi.alicdn.com/punish";
constexpr std::string_view kMarketLoginHosts[] = {"login.taobao.com", "login.tmall.com",
                                                  "havanalogin.taobao.com"};
// Paths of the marketplace's sign-in pages, on whichever host serves them.
constexpr std::string_view kLoginPaths[] = {"havanaone/login", "/member/login.jhtml"};

bool IsSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// Where the JSON string value of `"key"` starts, after `from`; kNotFound when no
// such key is followed by a colon and a quoted value. Each key occurrence is
// looked at once, so the whole text is read in linear time.
std::size_t FindStringValue(std::string_view text, std::string_view quoted_key, std::size_t& from) {
  while (true) {
    const std::size_t key = common::FindText(text, quoted_key, from);
    if (key == common::kNotFound) {
      from = text.size();
      return common::kNotFound;
    }
    std::size_t at = key + quoted_key.size();
    from = at;
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at == text.size() || text[at] != ':') continue;
    ++at;
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) return at + 1;
  }
}

// Some `"action"` of the page's settings or JSON answer says `value`.
bool ActionIs(std::string_view text, std::string_view value) {
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t at = FindStringValue(text, "\"action\"", from);
    if (at == common::kNotFound) return false;
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(value) && rest.size() > value.size() &&
        (rest[value.size()] == '"' || rest[value.size()] == '\'')) {
      return true;
    }
  }
  return false;
}

bool OnLoginPath(std::string_view address) {
  for (const std::string_view path : kLoginPaths) {
    if (common::ContainsTextIgnoreCase(address, path)) return true;
  }
  return false;
}

bool IsLoginHost(std::string_view host, std::string_view login_host) {
  for (const std::string_view known : kMarketLoginHosts) {
    if (host == known) return true;
  }
  const std::string configured = common::FoldAsciiCase(net::EndpointHost(login_host));
  return !configured.empty() && host == configured;
}

// The answer led from the page asked for to a sign-in page.
bool RedirectedToLogin(const FetchedAnswer& answer, std::string_view login_host) {
  if (answer.final_address.empty()) return false;
  if (OnLoginPath(net::PathOf(answer.final_address))) return true;
  const std::string final_host = net::HostOf(answer.final_address, true);
  if (final_host == net::HostOf(answer.requested_address, true)) return false;
  return IsLoginHost(final_host, login_host) ||
         IsLoginHost(net::HostOf(answer.final_address), login_host);
}

// A JSON answer's `"url"` (its "\/" read as "/") leads to a sign-in page.
bool UrlValueLeadsToLogin(std::string_view text, std::string_view login_host) {
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t at = FindStringValue(text, "\"url\"", from);
    if (at == common::kNotFound) return false;
    const std::size_t end = text.find_first_of("\"'", at);
    const std::string url = common::ReplaceAll(
        text.substr(at, end == std::string_view::npos ? text.size() - at : end - at), "\\/", "/");
    if (OnLoginPath(url) || IsLoginHost(net::HostOf(url, true), login_host) ||
        IsLoginHost(net::HostOf(url), login_host)) {
      return true;
    }
  }
  return false;
}

bool IsRgv587Answer(std::string_view text) {
  return common::ContainsText(text, "RGV587_ERROR") || common::ContainsText(text, "rgv587_flag");
}

bool IsLoginWall(const FetchedAnswer& answer, std::string_view login_host) {
  if (RedirectedToLogin(answer, login_host)) return true;
  if (ActionIs(answer.page_text, "login")) return true;
  return IsRgv587Answer(answer.page_text) && UrlValueLeadsToLogin(answer.page_text, login_host);
}

bool IsChallenge(const FetchedAnswer& answer) {
  if (common::ContainsText(answer.final_address, kPunishPath) ||
      common::ContainsTextIgnoreCase(answer.final_address, kBixiPunish)) {
    return true;
  }
  const std::string_view text = answer.page_text;
  return common::ContainsText(text, kPunishPath) || common::ContainsText(text, "x5secdata") ||
         ActionIs(text, "captcha") || IsRgv587Answer(text) ||
         common::ContainsText(text, "nc_1_wrapper") ||
         common::ContainsTextIgnoreCase(text, kBixiPunish);
}

// A link to an item, an item page's own ID, or a result page's count.
bool HoldsItemMarkup(std::string_view text) {
  static const std::string kCountMarker = "共搜索到"_gbk;
  return common::ContainsTextIgnoreCase(text, "item.htm") ||
         !common::IsBlank(ItemIdentifierOf(text)) || common::ContainsText(text, kCountMarker);
}

// The text of the first element that starts with `open` (e.g. "<title") up to `close`.
std::string_view ElementText(std::string_view text, std::string_view open, std::string_view close) {
  const std::size_t start = common::FindTextIgnoreCase(text, open);
  if (start == common::kNotFound) return {};
  const std::size_t end = common::FindTextIgnoreCase(text, close, start);
  return text.substr(start, end == common::kNotFound ? std::string_view::npos : end - start);
}

bool SaysAccessDenied(std::string_view heading) {
  static const std::string kAccessDenied = "访问被拒绝"_gbk;
  return common::ContainsText(heading, kAccessDenied) ||
         common::ContainsTextIgnoreCase(heading, "access denied");
}

bool IsDenial(const FetchedAnswer& answer) {
  if (ActionIs(answer.page_text, "deny")) return true;
  if (HoldsItemMarkup(answer.page_text)) return false;
  if (answer.status == 403) return true;
  return SaysAccessDenied(ElementText(answer.page_text, "<title", "</title")) ||
         SaysAccessDenied(ElementText(answer.page_text, "<h1", "</h1"));
}

// As the first page always did: nothing came because the host could not be
// reached or the connection failed. An error page, or one too large, is read.
bool NothingCame(const FetchedAnswer& answer) {
  using net::FetchFailureKind;
  switch (answer.failure) {
    case FetchFailureKind::kRefused:
    case FetchFailureKind::kUnknownHost:
    case FetchFailureKind::kTimedOut:
    case FetchFailureKind::kTls:
    case FetchFailureKind::kTooManyRedirects:
    case FetchFailureKind::kTruncated:
    case FetchFailureKind::kOther:
      return answer.page_text.empty();
    default:
      return false;
  }
}

}  // namespace

AnswerKind ClassifyAnswer(const FetchedAnswer& answer, std::string_view login_host) {
  if (NothingCame(answer)) return AnswerKind::kNetworkFailure;
  if (IsLoginWall(answer, login_host)) return AnswerKind::kLoginWall;
  if (IsChallenge(answer)) return AnswerKind::kChallenge;
  if (IsDenial(answer)) return AnswerKind::kDenial;
  return AnswerKind::kPage;
}

}  // namespace collect
