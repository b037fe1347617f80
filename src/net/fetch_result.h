#pragma once

#include <string>

namespace net {

// Why a fetch gave no usable answer.
enum class FetchFailureKind {
  kNone,
  kRefused,      // nobody accepted the connection
  kUnknownHost,  // the host (or the proxy) name did not resolve
  kTimedOut,     // the deadline or a phase limit passed
  kTls,          // certificate or handshake
  kTooManyRedirects,
  kHttpStatus,  // an answer came, with a status outside 2xx and 3xx
  kTooLarge,    // the body passed its kind's limit (body_limits.h); the transfer ended there
  kTruncated,   // the connection closed before the body's declared length came
  kAborted,     // the caller's stop token ended it
  kOther,       // anything else, in libcurl's words or ours
};

struct FetchFailure {
  FetchFailureKind kind = FetchFailureKind::kNone;
  int http_status = 0;  // the answer's status, with kHttpStatus
  std::string text;     // one line of plain English (ASCII) for people; empty with kNone

  bool operator==(const FetchFailure&) const = default;
};

// A fetch's answer and, when it went wrong, why.
struct FetchResult {
  // What the engine's plain call returns: the body, also of an answer with an
  // error status, and what came before a failure in the middle of a body.
  std::string body;
  FetchFailure failure{};
  // Where the last answer came from, after every redirect followed, and its
  // status; empty and 0 when no answer came.
  std::string final_address{};
  int status = 0;

  bool Ok() const { return failure.kind == FetchFailureKind::kNone; }
};

}  // namespace net
