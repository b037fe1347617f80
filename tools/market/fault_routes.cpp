/*
 * Builds the fault answers of the test market: fixed routes registered on a Server by path, and
 * AnswerWithFault, which turns a due body into one of the AnswerFault variants by setting Response
 * fields (latency, stall, trickle_every, close_after_body_bytes, repeat_body_to_size) for the
 * connection to play. Item faults go through the kItemFaults table: ItemFaultOf finds an ID's
 * ItemFault, AnswerFaultOf maps the item faults that have an answer form onto AnswerFault, and
 * AnswerWithFault then builds that answer. ItemIdOf reads the same table from fault to ID.
 */
#include "market/fault_routes.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "market/challenge_pages.h"
#include "market/pages.h"
#include "market/server.h"

namespace market {
namespace {

Response SetCookies() {
  Response response = Response::Ok("cookies set", "text/plain");
  // Each cookie is its own header entry rather than one merged value, so the answer carries four
  // Set-Cookie lines.
  response.headers.emplace_back("Set-Cookie", "a=1; path=/");
  response.headers.emplace_back("Set-Cookie", "b=2; Path=/; HttpOnly");
  response.headers.emplace_back("Set-Cookie", "c=3");         // no ";" after the value
  response.headers.emplace_back("Set-Cookie", "d=; path=/");  // empty value
  return response;
}

Response BigHeaders() {
  Response response = Response::Ok("big headers", "text/plain");
  const std::string filler(80, 'x');
  // Forty headers, X-Filler-10 to X-Filler-49; two-digit numbers keep every name at 11 bytes, so
  // with an 80-byte value each line is about 95 bytes and the block about 3800 bytes before the
  // cookies.
  for (int i = 10; i < 50; ++i) {
    response.headers.emplace_back("X-Filler-" + std::to_string(i), filler);
  }
  // The cookies come last, well past the first 2048 bytes of the block.
  response.headers.emplace_back("Set-Cookie", "late1=one; path=/");
  response.headers.emplace_back("Set-Cookie", "late2=two; path=/");
  return response;
}

// The milliseconds a query value names, within [low, kMaxSlowLatency].
std::chrono::milliseconds QueryMs(const Request& request, std::string_view name,
                                  std::chrono::milliseconds fallback,
                                  std::chrono::milliseconds low) {
  // Starts at the fallback: std::from_chars leaves ms untouched when the value has no leading
  // number or overflows long long, so those give the fallback, while "250x" parses as 250 and "-5"
  // as -5.
  long long ms = fallback.count();
  if (const auto value = request.QueryValue(name)) {
    std::from_chars(value->data(), value->data() + value->size(), ms);
  }
  // With low 0, ms=-5 becomes 0 and ms=20000 becomes 10000.
  return std::clamp(std::chrono::milliseconds(ms), low, kMaxSlowLatency);
}

Response Slow(const Request& request) {
  Response response = Response::Ok("slow answer", "text/plain");
  // A missing ms means no delay at all.
  response.latency =
      QueryMs(request, "ms", std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  return response;
}

// Holds a client for long while each byte resets its limit on a stretch without progress.
Response Trickle(const Request& request) {
  // With the default pace, 100 bytes at one per 1000 ms hold the client about 100 seconds.
  Response response = Response::Ok(std::string(kTrickleBodyBytes, 't'), "text/plain");
  // The 1 ms floor turns every=0 or a negative value into 1 ms.
  response.trickle_every =
      QueryMs(request, "every", kDefaultTrickleEvery, std::chrono::milliseconds(1));
  return response;
}

// A NUL, stray GBK lead bytes and broken markup.
constexpr char kGarbage[] = "\x00\xff<<?xml \x1f>>&&&;;\r\n\xfe\x80";

// The status number goes into the title and the reason text into the heading, as given.
Response ErrorPage(int status, std::string reason) {
  Response response;
  response.status = status;
  response.reason = reason;
  response.headers.emplace_back("Content-Type", "text/html");
  response.body = "<html><head><title>" + std::to_string(status) + "</title></head><body><h1>" +
                  reason + "</h1></body></html>";
  return response;
}

}  // namespace

// Starts from a 200 with the due body; faults that keep the body change fields on it, the others
// return a fresh answer that drops body and content_type.
Response AnswerWithFault(AnswerFault fault, std::string body, std::string content_type) {
  Response response = Response::Ok(std::move(body), std::move(content_type));
  switch (fault) {
    case AnswerFault::kRefused:
      // Port 1 (tcpmux) is privileged and served by nothing on a test machine.
      return Response::Redirect("http://127.0.0.1:1/");
    case AnswerFault::kReset:
      // Half of the body: a 10-byte body is cut off after 5 bytes.
      response.close_after_body_bytes = response.body.size() / 2;
      return response;
    case AnswerFault::kStall:
      // A default answer replaces the 200 so nothing of the body remains; only the stall flag
      // matters.
      response = Response();
      response.stall = true;
      return response;
    case AnswerFault::kTrickle:
      response.trickle_every = kDefaultTrickleEvery;
      return response;
    case AnswerFault::kOversize:
      response.repeat_body_to_size = kLargeBodyBytes;
      return response;
    case AnswerFault::kTruncated:
      // Cuts the body itself: 10 bytes become the first 5, and nothing in the answer marks the
      // cut.
      response.body.resize(response.body.size() / 2);
      return response;
    case AnswerFault::kNotFound:
      return ErrorPage(404, "Not Found");
    case AnswerFault::kServerError:
      return ErrorPage(500, "Internal Server Error");
    case AnswerFault::kRedirectLoop:
      return Response::Redirect(kRedirectLoopPath);
    case AnswerFault::kRedirectToFtp:
      return Response::Redirect("ftp://127.0.0.1/item.htm");
    case AnswerFault::kMalformed:
      // The length form of the constructor keeps the leading NUL, at which a C-string constructor
      // would stop, and sizeof minus one drops only the array's terminator; then come a third of
      // the original length in 0x81 bytes, 10 for a 30-byte body.
      response.body = std::string(kGarbage, sizeof kGarbage - 1) +
                      std::string(response.body.size() / 3, '\x81');
      return response;
    case AnswerFault::kVerification:
      return Response::Ok(SliderPage(), "text/html; charset=gbk");
  }
  // Reached only for a value outside the enumerators; the plain 200 goes out unchanged.
  return response;
}

std::optional<ItemFault> ItemFaultOf(std::string_view item_id) {
  // Linear scan; string_view compares by content and the first matching entry wins.
  for (const auto& [id, fault] : kItemFaults) {
    if (id == item_id) return fault;
  }
  return std::nullopt;
}

std::string_view ItemIdOf(ItemFault fault) {
  // Every enumerator has one entry in kItemFaults, so the empty view comes back only for a value
  // outside the enumeration.
  for (const auto& [id, its_fault] : kItemFaults) {
    if (its_fault == fault) return id;
  }
  return {};
}

// kMissingPage maps to AnswerFault::kNotFound, while ItemFault::kNotFound falls to default
// together with the signature, permission, call-limit and no-title faults, which the item service
// answers itself.
std::optional<AnswerFault> AnswerFaultOf(ItemFault fault) {
  switch (fault) {
    case ItemFault::kReset:
      return AnswerFault::kReset;
    case ItemFault::kStall:
      return AnswerFault::kStall;
    case ItemFault::kRefused:
      return AnswerFault::kRefused;
    case ItemFault::kTrickle:
      return AnswerFault::kTrickle;
    case ItemFault::kOversize:
      return AnswerFault::kOversize;
    case ItemFault::kTruncated:
      return AnswerFault::kTruncated;
    case ItemFault::kMissingPage:
      return AnswerFault::kNotFound;
    case ItemFault::kServerError:
      return AnswerFault::kServerError;
    case ItemFault::kRedirectLoop:
      return AnswerFault::kRedirectLoop;
    case ItemFault::kRedirectToFtp:
      return AnswerFault::kRedirectToFtp;
    case ItemFault::kMalformed:
      return AnswerFault::kMalformed;
    case ItemFault::kVerification:
      return AnswerFault::kVerification;
    default:
      return std::nullopt;
  }
}

void AddFaultRoutes(Server& server) {
  server.Route(kRedirectPath, [](const Request&) { return Response::Redirect(kEchoPath); });
  server.Route(kMissingPath, [](const Request&) {
    Response response = Response::NotFound();
    response.body =
        "<html><head><title>404</title></head><body><p>Error 404: the item you are "
        "looking for is gone.</p></body></html>";
    return response;
  });
  server.Route(kSetCookiesPath, [](const Request&) { return SetCookies(); });
  server.Route(kBigHeadersPath, [](const Request&) { return BigHeaders(); });
  // Only the 37-byte pattern is stored; repeat_body_to_size asks for it to be sent over and over
  // up to 50 MiB.
  server.Route(kLargeBodyPath, [](const Request&) {
    Response response = Response::Ok("0123456789abcdefghijklmnopqrstuvwxyz\n", "text/plain");
    response.repeat_body_to_size = kLargeBodyBytes;
    return response;
  });
  server.Route(kStallPath, [](const Request&) {
    // A default answer with only the stall flag set, so no status line or body goes out.
    Response response;
    response.stall = true;
    return response;
  });
  server.Route(kResetPath, [](const Request&) {
    // Declares 10000 bytes but closes after 4096, leaving 5904 bytes the client never gets.
    Response response = Response::Ok(std::string(kResetDeclaredBytes, 'r'), "text/plain");
    response.close_after_body_bytes = kResetSentBytes;
    return response;
  });
  // Slow and Trickle are plain functions because they read the query string.
  server.Route(kSlowPath, Slow);
  server.Route(kTricklePath, Trickle);
  server.Route(kRedirectLoopPath,
               [](const Request&) { return Response::Redirect(kRedirectLoopPath); });
}

}  // namespace market
