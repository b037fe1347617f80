#pragma once

#include <memory>
#include <string>

#include <curl/curl.h>

namespace net {

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

void AppendHeader(HeaderList& list, const std::string& line);

// Redirects a call follows at most, counted over all its hops, http and https alike.
inline constexpr long kMaxRedirects = 10;

// A new easy handle on the process's shared libcurl state: one share handle for
// DNS and TLS session ids, initialised once on first use from any thread. Null
// when libcurl cannot make one. Connections are not shared: each thread keeps
// its own (transfer.h), as libcurl does not support one connection cache used
// by several threads at once.
EasyHandle NewSharedEasyHandle();

// What both clients set alike: the URL exactly as given (no dot-segment removal),
// http and https only, also for redirects; HTTP/1.1; no signals (the resolver runs
// on a thread of its own); the header lines; the proxy URL, where an empty one
// also keeps libcurl from taking a proxy from the environment; and https verified
// against the configured certificates (transport.h). Redirects are not followed.
void SetRequestBasics(CURL* easy, const std::string& url, const HeaderList& headers,
                      const std::string& proxy_url);

// libcurl follows redirects itself, at most kMaxRedirects.
void FollowRedirects(CURL* easy);

// The protocols both clients speak, as libcurl names them.
inline constexpr const char* kWebProtocols = "http,https";

}  // namespace net
