#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace net {

// The persistent cookie jar of FetchPage, shared by every call in the process and
// with the login window. Its file is a Netscape cookie file (options/cookies.txt).

// Empties the jar and loads it from `file`, which from now on receives the jar
// whole (temporary file and rename, mode 0600) after every call that got cookies.
// A missing file gives an empty jar; an empty path keeps cookies in memory only.
// Configuring again with the same file is what a restart of the program does.
void ConfigureCookieJar(const std::filesystem::path& file);

// A cookie as a browser holds it, for mirroring the login window's cookies.
struct Cookie {
  std::string domain{};  // a leading "." lets subdomains have it too
  std::string path = "/";
  std::string name{};
  std::string value{};
  std::int64_t expires = 0;  // seconds since 1970 (UTC); 0 for a session cookie
  bool secure = false;
  bool http_only = false;
};

// Puts the cookie into the jar and writes the jar's file. False when the cookie
// cannot be stored (no domain or name, or a tab or line break in a field).
bool StoreCookie(const Cookie& cookie);

// Writes the jar to its file now; true when there is no file to write.
bool SaveCookieJar();

}  // namespace net
