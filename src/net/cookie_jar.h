#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace net {

// The persistent cookie jar of FetchPage, shared by every call in the process and
// with the login window. Its file is a Netscape cookie file (options/cookies.txt).
//
// It keeps RFC 6265's rules: a cookie goes only to the hosts its domain covers
// (its own host alone unless it was set with a Domain), to paths under its path,
// and, when Secure, over https alone; HttpOnly cookies are kept and sent, as they
// are for the engines, not for scripts.
//
// It holds at most 50 cookies a domain, 3,000 in all, each of at most 4,096 bytes
// (name, value and attributes); past a limit the cookie least recently set or sent
// goes. A cookie whose name or value holds a control character (a tab is let into
// a Set-Cookie value alone), or whose domain is a public suffix ("com.cn"), is refused.

// Empties the jar and loads it from `file`, which from now on receives the jar
// whole (temporary file and rename, mode 0600) after every call that got cookies.
// The file lists the cookies least recently used first; loading keeps the limits
// and the rules, whatever wrote the file.
// A missing file gives an empty jar; an empty path keeps cookies in memory only.
// Configuring again with the same file is what a restart of the program does.
void ConfigureCookieJar(const std::filesystem::path& file);

// A cookie as a browser holds it, for mirroring the login window's cookies.
struct Cookie {
  // The host it goes to; with a leading "." its subdomains as well (a cookie set
  // with a Domain attribute), without one that host alone.
  std::string domain{};
  std::string path = "/";
  std::string name{};
  std::string value{};
  std::int64_t expires = 0;  // seconds since 1970 (UTC); 0 for a session cookie
  bool secure = false;       // sent over https only
  bool http_only = false;
};

// Puts the cookie into the jar, in place of one with the same name, domain and
// path, and writes the jar's file. A cookie whose expiry has passed takes that
// one out. False when the cookie cannot be stored (no domain or name, a control
// character in a field, too large, or for a public suffix).
bool StoreCookie(const Cookie& cookie);

// Keeps the cookies that the Set-Cookie lines of a response header block set,
// as the answer to a request for `address` ("http://…" or "https://…"). Refused
// are cookies without a name, with a Domain that does not cover the address's
// host or is a public suffix, Secure ones that came over http, and those the
// jar's rules above refuse.
void TakeSetCookies(std::string_view header_block, std::string_view address);

// The Cookie header value the jar has for a request to `address`: "name=value"
// of each cookie that belongs there, longer paths first, joined by "; ". Empty
// when none does.
std::string JarCookiesFor(std::string_view address);

// Writes the jar to its file now; true when there is no file to write.
bool SaveCookieJar();

}  // namespace net
