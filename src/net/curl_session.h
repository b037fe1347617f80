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

// A new easy handle on the process's shared libcurl state: one share handle for
// cookies, DNS and the connection cache, initialised once on first use from any
// thread. Null when libcurl cannot make one.
EasyHandle NewSharedEasyHandle();

// What both clients set alike: the URL exactly as given (no dot-segment removal),
// the allowed protocols ("http" or "http,https"), also for redirects, which are
// followed; HTTP/1.1; no signals (the resolver runs on a thread of its own); the
// header lines; and the proxy URL, where an empty one also keeps libcurl from
// taking a proxy from the environment.
void SetRequestBasics(CURL* easy, const std::string& url, const char* protocols,
                      const HeaderList& headers, const std::string& proxy_url);

}  // namespace net
