#include "net/cookie_jar.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <curl/curl.h>

#include "common/gbk_text.h"
#include "common/save_file.h"
#include "net/request_parts.h"

namespace net {
namespace {

constexpr std::string_view kFileHeader = "# Netscape HTTP Cookie File\n";
constexpr std::string_view kHttpOnlyMark = "#HttpOnly_";

struct JarCookie {
  std::string domain;  // lower case, without a leading "."
  bool host_only = true;
  std::string path;
  std::string name;
  std::string value;
  std::int64_t expires = 0;  // 0: a session cookie
  bool secure = false;
  bool http_only = false;
  std::uint64_t order = 0;  // when it was first set: among equal paths, older cookies go first
};

struct Jar {
  std::mutex mutex;
  // Guarded by the mutex, as are the cookies and the order count.
  std::filesystem::path file;
  std::vector<JarCookie> cookies;
  std::uint64_t next_order = 0;
};

Jar& TheJar() {
  // Never destroyed: a transfer may still run on some thread while statics go away.
  static Jar* const jar = new Jar;
  return *jar;
}

// The parts of a request address the rules look at.
struct Target {
  bool secure = false;  // https
  std::string host;     // lower case; an IPv6 address in brackets
  std::string path;     // without the query; "/" when there is none
};

std::optional<Target> TargetOf(std::string_view address) {
  const std::size_t scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const std::string scheme = common::FoldAsciiCase(address.substr(0, scheme_end));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::string_view rest = address.substr(scheme_end + 3);
  const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authority_end);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  const std::size_t host_end = authority.starts_with('[')
                                   ? std::min(authority.find(']'), authority.size() - 1) + 1
                                   : std::min(authority.find(':'), authority.size());
  Target target{.secure = scheme == "https",
                .host = common::FoldAsciiCase(authority.substr(0, host_end)),
                .path = "/"};
  if (target.host.empty()) return std::nullopt;
  if (authority_end < rest.size() && rest[authority_end] == '/') {
    const std::string_view path = rest.substr(authority_end);
    target.path = std::string(path.substr(0, path.find_first_of("?#")));
  }
  return target;
}

bool IsIpAddress(std::string_view host) {
  return host.starts_with('[') || host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// RFC 6265 5.1.3: the host is the domain, or a name under it (never an IP address).
bool DomainMatches(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.' && !IsIpAddress(host);
}

// RFC 6265 5.1.4: the cookie's path is the request's, or a whole-segment prefix of it.
bool PathMatches(std::string_view request_path, std::string_view cookie_path) {
  if (request_path == cookie_path) return true;
  return request_path.starts_with(cookie_path) &&
         (cookie_path.ends_with('/') || request_path[cookie_path.size()] == '/');
}

// RFC 6265 5.1.4: the request path up to its last "/", or "/".
std::string DefaultPath(std::string_view request_path) {
  const std::size_t last = request_path.rfind('/');
  if (!request_path.starts_with('/') || last == 0) return "/";
  return std::string(request_path.substr(0, last));
}

bool Belongs(const JarCookie& cookie, const Target& target) {
  const bool domain =
      cookie.host_only ? target.host == cookie.domain : DomainMatches(target.host, cookie.domain);
  return domain && PathMatches(target.path, cookie.path) && (!cookie.secure || target.secure);
}

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool Expired(const JarCookie& cookie, std::int64_t now) {
  return cookie.expires != 0 && cookie.expires <= now;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::int64_t> MaxAgeOf(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::int64_t seconds = 0;
  for (const char digit : digits) {
    // Any age past a few centuries is as good as forever.
    seconds = std::min<std::int64_t>(seconds * 10 + (digit - '0'), std::int64_t{1} << 40);
  }
  return negative ? -seconds : seconds;
}

// A cookie to keep, or the one it names to take out.
struct Arrival {
  JarCookie cookie;
  bool expired = false;
};

// RFC 6265 5.2 and 5.3, with its successor's rule that only https sets Secure
// cookies. Empty when the cookie is to be ignored.
std::optional<Arrival> ParseSetCookie(std::string_view line, const Target& target,
                                      std::int64_t now) {
  const std::size_t pair_end = std::min(line.find(';'), line.size());
  const std::string_view pair = line.substr(0, pair_end);
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  Arrival arrival;
  JarCookie& cookie = arrival.cookie;
  cookie.name = std::string(TrimBlanks(pair.substr(0, equals)));
  cookie.value = std::string(TrimBlanks(pair.substr(equals + 1)));
  if (cookie.name.empty()) return std::nullopt;

  std::optional<std::int64_t> max_age;
  std::optional<std::int64_t> expires;
  std::string domain;
  std::string_view rest = line.substr(pair_end);
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the ";"
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view attribute = rest.substr(0, end);
    rest.remove_prefix(end);
    const std::size_t mark = std::min(attribute.find('='), attribute.size());
    const std::string_view key = TrimBlanks(attribute.substr(0, mark));
    const std::string_view value =
        mark < attribute.size() ? TrimBlanks(attribute.substr(mark + 1)) : std::string_view();
    if (EqualsIgnoreCase(key, "Expires")) {
      const time_t date = curl_getdate(std::string(value).c_str(), nullptr);
      if (date != -1) expires = date;
    } else if (EqualsIgnoreCase(key, "Max-Age")) {
      if (const auto age = MaxAgeOf(value)) max_age = age;
    } else if (EqualsIgnoreCase(key, "Domain")) {
      if (!value.empty()) {
        domain = common::FoldAsciiCase(value.substr(value.starts_with('.') ? 1 : 0));
      }
    } else if (EqualsIgnoreCase(key, "Path")) {
      cookie.path = value.starts_with('/') ? std::string(value) : std::string();
    } else if (EqualsIgnoreCase(key, "Secure")) {
      cookie.secure = true;
    } else if (EqualsIgnoreCase(key, "HttpOnly")) {
      cookie.http_only = true;
    }
  }

  if (max_age) {
    arrival.expired = *max_age <= 0;
    cookie.expires = now + *max_age;
  } else if (expires) {
    arrival.expired = *expires <= now;
    cookie.expires = *expires;
  }
  const bool dotted = domain.find('.') != std::string::npos;
  if (domain.empty() || (domain == target.host && (!dotted || IsIpAddress(domain)))) {
    cookie.domain = target.host;
    cookie.host_only = true;
  } else if (DomainMatches(target.host, domain) && dotted) {
    // A name without a dot ("com") would hand the cookie to a whole top-level domain.
    cookie.domain = domain;
    cookie.host_only = false;
  } else {
    return std::nullopt;
  }
  if (cookie.path.empty()) cookie.path = DefaultPath(target.path);
  if (cookie.secure && !target.secure) return std::nullopt;
  return arrival;
}

// Called with the jar's mutex held.
void KeepLocked(Jar& jar, Arrival arrival, bool from_plain_http, std::int64_t now) {
  std::erase_if(jar.cookies, [now](const JarCookie& kept) { return Expired(kept, now); });
  JarCookie& cookie = arrival.cookie;
  // Plain http cannot shadow or replace a Secure cookie (RFC 6265's successor).
  if (from_plain_http &&
      std::any_of(jar.cookies.begin(), jar.cookies.end(), [&](const JarCookie& kept) {
        return kept.secure && kept.name == cookie.name &&
               (DomainMatches(kept.domain, cookie.domain) ||
                DomainMatches(cookie.domain, kept.domain)) &&
               PathMatches(cookie.path, kept.path);
      })) {
    return;
  }
  const auto same =
      std::find_if(jar.cookies.begin(), jar.cookies.end(), [&](const JarCookie& kept) {
        return kept.name == cookie.name && kept.domain == cookie.domain && kept.path == cookie.path;
      });
  if (same != jar.cookies.end()) {
    cookie.order = same->order;
    if (arrival.expired) {
      jar.cookies.erase(same);
    } else {
      *same = std::move(cookie);
    }
  } else if (!arrival.expired) {
    cookie.order = jar.next_order++;
    jar.cookies.push_back(std::move(cookie));
  }
}

std::string JarTextLocked(const Jar& jar) {
  std::string text(kFileHeader);
  for (const JarCookie& cookie : jar.cookies) {
    if (cookie.http_only) text += kHttpOnlyMark;
    text += (cookie.host_only ? "" : ".") + cookie.domain + "\t" +
            (cookie.host_only ? "FALSE" : "TRUE") + "\t" + cookie.path + "\t" +
            (cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie.expires) + "\t" +
            cookie.name + "\t" + cookie.value + "\n";
  }
  return text;
}

// Written whole, so a reader never sees half of it, and readable by its owner
// only, as it holds log-in cookies.
bool SaveLocked(const Jar& jar) {
  if (jar.file.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(jar.file.parent_path(), error);
  common::SaveOptions options;
  options.private_mode = true;
  return !common::SaveFile(jar.file, JarTextLocked(jar), options).has_value();
}

// One line of a Netscape cookie file; empty for comments, blank and broken lines.
std::optional<JarCookie> ParseFileLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  JarCookie cookie;
  if (line.starts_with(kHttpOnlyMark)) {
    cookie.http_only = true;
    line.remove_prefix(kHttpOnlyMark.size());
  } else if (line.empty() || line.starts_with('#')) {
    return std::nullopt;
  }
  std::vector<std::string_view> fields;
  while (fields.size() < 6) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);  // the value, which may hold anything but a line break
  if (fields.size() < 6) return std::nullopt;
  if (fields.size() == 6) fields.emplace_back();  // "name" with no value field at all
  std::string_view domain = fields[0];
  cookie.host_only = !domain.starts_with('.') && fields[1] != "TRUE";
  cookie.domain = common::FoldAsciiCase(domain.substr(domain.starts_with('.') ? 1 : 0));
  cookie.path = fields[2].empty() ? "/" : std::string(fields[2]);
  cookie.secure = fields[3] == "TRUE";
  const std::string expires(fields[4]);
  if (expires.empty() || expires.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  cookie.expires = std::stoll(expires.substr(0, 18));
  cookie.name = std::string(fields[5]);
  cookie.value = std::string(fields[6]);
  if (cookie.domain.empty() || cookie.name.empty()) return std::nullopt;
  return cookie;
}

void LoadLocked(Jar& jar, std::int64_t now) {
  std::ifstream in(jar.file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (auto cookie = ParseFileLine(line); cookie && !Expired(*cookie, now)) {
      KeepLocked(jar, {.cookie = std::move(*cookie), .expired = false}, false, now);
    }
  }
}

bool HasBreak(std::string_view field) {
  return field.find_first_of("\t\r\n") != std::string_view::npos;
}

}  // namespace

void ConfigureCookieJar(const std::filesystem::path& file) {
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  jar.file = file;
  jar.cookies.clear();
  if (!file.empty()) LoadLocked(jar, NowSeconds());
}

bool StoreCookie(const Cookie& cookie) {
  if (cookie.domain.empty() || cookie.name.empty() || HasBreak(cookie.domain) ||
      HasBreak(cookie.path) || HasBreak(cookie.name) || HasBreak(cookie.value)) {
    return false;
  }
  const std::int64_t now = NowSeconds();
  const bool subdomains = cookie.domain.front() == '.';
  Arrival arrival{.cookie = {.domain = common::FoldAsciiCase(
                                 std::string_view(cookie.domain).substr(subdomains ? 1 : 0)),
                             .host_only = !subdomains,
                             .path = cookie.path.empty() ? "/" : cookie.path,
                             .name = cookie.name,
                             .value = cookie.value,
                             .expires = cookie.expires,
                             .secure = cookie.secure,
                             .http_only = cookie.http_only,
                             .order = 0},
                  .expired = cookie.expires != 0 && cookie.expires <= now};
  if (arrival.cookie.domain.empty()) return false;
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  // The login window's cookies are the browser's: its own rules let them in already.
  KeepLocked(jar, std::move(arrival), false, now);
  return SaveLocked(jar);
}

void TakeSetCookies(std::string_view header_block, std::string_view address) {
  constexpr std::string_view kName = "Set-Cookie:";
  const std::optional<Target> target = TargetOf(address);
  if (!target) return;
  const std::int64_t now = NowSeconds();
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  while (!header_block.empty()) {
    const std::size_t end = std::min(header_block.find('\n'), header_block.size());
    std::string_view line = header_block.substr(0, end);
    header_block.remove_prefix(std::min(end + 1, header_block.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() < kName.size() || !EqualsIgnoreCase(line.substr(0, kName.size()), kName)) {
      continue;
    }
    if (auto arrival = ParseSetCookie(TrimBlanks(line.substr(kName.size())), *target, now)) {
      KeepLocked(jar, std::move(*arrival), !target->secure, now);
    }
  }
}

std::string JarCookiesFor(std::string_view address) {
  const std::optional<Target> target = TargetOf(address);
  if (!target) return {};
  const std::int64_t now = NowSeconds();
  std::vector<const JarCookie*> chosen;
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  for (const JarCookie& cookie : jar.cookies) {
    if (!Expired(cookie, now) && Belongs(cookie, *target)) chosen.push_back(&cookie);
  }
  std::sort(chosen.begin(), chosen.end(), [](const JarCookie* a, const JarCookie* b) {
    return a->path.size() != b->path.size() ? a->path.size() > b->path.size() : a->order < b->order;
  });
  std::string line;
  for (const JarCookie* cookie : chosen) {
    if (!line.empty()) line += "; ";
    line += cookie->name + "=" + cookie->value;
  }
  return line;
}

bool SaveCookieJar() {
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  return SaveLocked(jar);
}

}  // namespace net
