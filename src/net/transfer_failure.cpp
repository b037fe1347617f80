/*
 * Turns a finished transfer's TransferOutcome into a FetchFailure with one line of English text.
 * TransferFailure checks in a fixed order: the stop flag, then the size limit, then libcurl's
 * result code, and last the HTTP status. Because of that order, a stopped transfer reports
 * kAborted whatever code it ended with, and a body over its limit reports kTooLarge rather than
 * libcurl's write or file-size error. CodeFailure maps particular codes to kinds. To name where a
 * failure happened, it uses Peer and Target, which read the easy handle's effective URL. NotSent
 * gives the same kOther form for a request that never went out.
 */
#include "net/transfer_failure.h"

#include <memory>
#include <utility>

#include "net/transfer.h"

namespace net {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// Either field is empty when libcurl cannot supply it.
struct HostAndPort {
  std::string host;  // empty when libcurl does not say
  std::string port;
};

// The host and port of the address the transfer ended at, after redirects.
HostAndPort Target(CURL* easy) {
  char* effective = nullptr;
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  // If any step fails, both fields stay empty.
  if (!url || curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK ||
      effective == nullptr || curl_url_set(url.get(), CURLUPART_URL, effective, 0) != CURLUE_OK) {
    return {};
  }
  char* host = nullptr;
  char* port = nullptr;
  // CurlText frees whatever libcurl handed back; a null pointer becomes an empty field below.
  curl_url_get(url.get(), CURLUPART_HOST, &host, 0);
  const CurlText host_text(host);
  // With CURLU_DEFAULT_PORT, an address without a port still gives one, e.g. "80" for http.
  curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
  const CurlText port_text(port);
  return {.host = host != nullptr ? host : "", .port = port != nullptr ? port : ""};
}

// Where the connection was tried: the proxy when one was in use.
std::string Peer(CURL* easy, const TransferLimits& limits) {
  // A proxy is named as the limits give it, since the refusal came from the proxy, not the target.
  if (!limits.proxy.empty()) return "proxy " + limits.proxy;
  const HostAndPort target = Target(easy);
  // This covers an effective URL that cannot be read or has no host.
  if (target.host.empty()) return "the server";
  return target.port.empty() ? target.host : target.host + ":" + target.port;
}

// libcurl's own words: the error buffer names the detail, strerror the kind.
std::string CurlWords(const TransferOutcome& outcome) {
  // The error buffer is preferred because it names the detail; strerror only names the kind of
  // code.
  return outcome.error_text.empty() ? curl_easy_strerror(outcome.code) : outcome.error_text;
}

// Each code listed here becomes kTls; every other unlisted code falls to kOther.
bool IsTlsCode(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return true;
    default:
      return false;
  }
}

// Every failure built here carries status 0; only the kHttpStatus case in TransferFailure sets
// one.
FetchFailure Failure(FetchFailureKind kind, std::string text) {
  return {.kind = kind, .http_status = 0, .text = std::move(text)};
}

// "truncated: N of M bytes", or libcurl's words when no length was declared.
FetchFailure Truncated(CURL* easy, const TransferOutcome& outcome) {
  curl_off_t received = 0;
  // -1 stands for an unknown length, so the text falls back to libcurl's words. Received 400 of a
  // declared 1000 gives "truncated: 400 of 1000 bytes".
  curl_off_t declared = -1;
  curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  return Failure(FetchFailureKind::kTruncated,
                 declared < 0 ? "truncated: " + CurlWords(outcome)
                              : "truncated: " + std::to_string(received) + " of " +
                                    std::to_string(declared) + " bytes");
}

FetchFailure CodeFailure(CURL* easy, const TransferOutcome& outcome, const TransferLimits& limits) {
  switch (outcome.code) {
    case CURLE_PARTIAL_FILE:
      return Truncated(easy, outcome);
    case CURLE_COULDNT_CONNECT:
      return Failure(FetchFailureKind::kRefused, "connection refused by " + Peer(easy, limits));
    case CURLE_COULDNT_RESOLVE_HOST:
      // If the target cannot be read, the host is empty and the text ends after "unknown host ".
      return Failure(FetchFailureKind::kUnknownHost, "unknown host " + Target(easy).host);
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Failure(FetchFailureKind::kUnknownHost, "unknown proxy host " + limits.proxy);
    case CURLE_OPERATION_TIMEDOUT:
      // A limit of 30 s reads "timed out: no progress for 30 s" with per_phase, else "timed out
      // after 30 s".
      return Failure(FetchFailureKind::kTimedOut,
                     limits.per_phase
                         ? "timed out: no progress for " + std::to_string(limits.seconds) + " s"
                         : "timed out after " + std::to_string(limits.seconds) + " s");
    case CURLE_TOO_MANY_REDIRECTS:
      return Failure(FetchFailureKind::kTooManyRedirects, "too many redirects");
    default:
      if (IsTlsCode(outcome.code)) {
        return Failure(FetchFailureKind::kTls, "TLS failure: " + CurlWords(outcome));
      }
      return Failure(FetchFailureKind::kOther, CurlWords(outcome));
  }
}

}  // namespace

FetchFailure TransferFailure(CURL* easy, const TransferOutcome& outcome,
                             const TransferLimits& limits) {
  // The stop check comes first, since a stopped transfer may also carry an error code.
  if (outcome.stopped) return Failure(FetchFailureKind::kAborted, "stopped");
  // Too-large comes before the code, because the size limit ends the transfer with a libcurl error
  // of its own.
  if (outcome.too_large) {
    return Failure(FetchFailureKind::kTooLarge,
                   "too large: more than " + std::to_string(limits.max_body_bytes) + " bytes");
  }
  if (outcome.code != CURLE_OK) return CodeFailure(easy, outcome, limits);
  long status = 0;
  // If no status can be read it stays 0, which falls outside 200 to 399 and reads "HTTP 0".
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // 2xx and 3xx both count as no failure, so 304 gives kNone, while 404 gives kHttpStatus with
  // "HTTP 404".
  if (status >= 200 && status < 400) return {};
  return {.kind = FetchFailureKind::kHttpStatus,
          .http_status = static_cast<int>(status),
          .text = "HTTP " + std::to_string(status)};
}

// Text alone, with no transfer behind it; the kind is always kOther.
FetchFailure NotSent(std::string text) {
  return Failure(FetchFailureKind::kOther, std::move(text));
}

}  // namespace net
