#include "net/cookie_jar.h"

#include <mutex>
#include <string_view>
#include <system_error>

#include "common/save_file.h"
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

// Called with JarMutex() held: the jar is written whole, so a reader never
// sees half of it, and readable by its owner only, as it holds log-in cookies.
bool SaveLocked(CURL* easy) {
  const std::filesystem::path& file = JarFile();
  if (file.empty()) {
    return true;
  }
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  common::SaveOptions options;
  options.private_mode = true;
  return !common::SaveFile(file, JarText(easy), options).has_value();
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
