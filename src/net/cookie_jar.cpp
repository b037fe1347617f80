#include "net/cookie_jar.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "net/curl_session.h"

namespace net {
namespace {

struct CookieListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::mutex& JarMutex() {
  static std::mutex mutex;
  return mutex;
}

// Guarded by JarMutex().
std::filesystem::path& JarFile() {
  static std::filesystem::path file;
  return file;
}

bool WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The jar's text: libcurl lists every cookie in the Netscape format it reads back.
std::string JarText(CURL* easy) {
  std::string text = "# Netscape HTTP Cookie File\n";
  curl_slist* raw = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &raw) != CURLE_OK) {
    return text;
  }
  const std::unique_ptr<curl_slist, CookieListDeleter> list(raw);
  for (const curl_slist* line = list.get(); line != nullptr; line = line->next) {
    text += line->data;
    text += '\n';
  }
  return text;
}

// Called with JarMutex() held: a new file beside the old one, renamed over it, so
// a reader never sees half a jar.
bool SaveLocked(CURL* easy) {
  const std::filesystem::path& file = JarFile();
  if (file.empty()) {
    return true;
  }
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());  // created with mode 0600
  if (fd < 0) {
    return false;
  }
  const bool written = WriteWhole(fd, JarText(easy));
  const bool closed = close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool HasBreak(std::string_view field) {
  return field.find_first_of("\t\r\n") != std::string_view::npos;
}

}  // namespace

void ConfigureCookieJar(const std::filesystem::path& file) {
  std::lock_guard lock(JarMutex());
  JarFile() = file;
  const EasyHandle easy = NewSharedEasyHandle();
  if (!easy) {
    return;
  }
  curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, "ALL");
  if (!file.empty()) {
    curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, file.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, "RELOAD");
  }
}

bool StoreCookie(const Cookie& cookie) {
  if (cookie.domain.empty() || cookie.name.empty() || HasBreak(cookie.domain) ||
      HasBreak(cookie.path) || HasBreak(cookie.name) || HasBreak(cookie.value)) {
    return false;
  }
  const bool subdomains = cookie.domain.front() == '.';
  const std::string line =
      (cookie.http_only ? "#HttpOnly_" : "") + cookie.domain + "\t" +
      (subdomains ? "TRUE" : "FALSE") + "\t" + (cookie.path.empty() ? "/" : cookie.path) + "\t" +
      (cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie.expires) + "\t" +
      cookie.name + "\t" + cookie.value;
  std::lock_guard lock(JarMutex());
  const EasyHandle easy = NewSharedEasyHandle();
  if (!easy || curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, line.c_str()) != CURLE_OK) {
    return false;
  }
  return SaveLocked(easy.get());
}

bool SaveCookieJar() {
  std::lock_guard lock(JarMutex());
  const EasyHandle easy = NewSharedEasyHandle();
  return easy && SaveLocked(easy.get());
}

}  // namespace net
