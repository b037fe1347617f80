#include "net/curl_session.h"

#include <array>
#include <mutex>
#include <string>
#include <utility>

#include "net/transport.h"

namespace net {
namespace {

class CurlSession {
 public:
  CurlSession() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    if (share_ == nullptr) {
      return;
    }
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlSession::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlSession::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    // Only what libcurl supports sharing between threads. Cookies are the jar's
    // (cookie_jar.h), and connections stay with the thread that opened them.
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }

  CURLSH* Share() const { return share_; }

  void SetCaFile(std::string file) {
    std::lock_guard lock(ca_mutex_);
    ca_file_ = std::move(file);
  }
  std::string CaFile() const {
    std::lock_guard lock(ca_mutex_);
    return ca_file_;
  }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CurlSession*>(self)->locks_.at(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlSession*>(self)->locks_.at(data).unlock();
  }

  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
  mutable std::mutex ca_mutex_;
  std::string ca_file_;  // empty: the system's store
};

CurlSession& Session() {
  // Never destroyed: a transfer may still run on some thread while statics go away.
  static CurlSession* const session = new CurlSession;
  return *session;
}

}  // namespace

void AppendHeader(HeaderList& list, const std::string& line) {
  // On failure libcurl gives null and leaves the list as it was.
  curl_slist* const head = list.release();
  curl_slist* const grown = curl_slist_append(head, line.c_str());
  list.reset(grown != nullptr ? grown : head);
}

EasyHandle NewSharedEasyHandle() {
  CURLSH* const share = Session().Share();
  EasyHandle handle(curl_easy_init());
  if (!handle || share == nullptr ||
      curl_easy_setopt(handle.get(), CURLOPT_SHARE, share) != CURLE_OK) {
    return nullptr;
  }
  return handle;
}

void SetRequestBasics(CURL* easy, const std::string& url, const HeaderList& headers,
                      const std::string& proxy_url) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy_url.c_str());
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string ca_file = Session().CaFile();
  if (!ca_file.empty()) {
    // That file alone: the system's folder of certificates must not vouch as well.
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }
}

void FollowRedirects(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
}

void ConfigureCaFile(const std::filesystem::path& ca_file) {
  Session().SetCaFile(ca_file.string());
}

}  // namespace net
