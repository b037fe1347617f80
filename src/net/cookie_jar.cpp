#include "net/cookie_jar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <libpsl.h>
#include <list>
#include <map>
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

// RFC 6265 6.1's least limits, also the most a host can make the jar keep: a host
// that floods it pushes out only its own older cookies, and no request grows a
// Cookie line that servers turn down.
constexpr std::size_t kMaxCookiesPerDomain = 50;
constexpr std::size_t kMaxCookies = 3000;
constexpr std::size_t kMaxCookieBytes = 4096;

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
  std::uint64_t used = 0;   // when it was last set or sent
};

using CookieList = std::list<JarCookie>;
using Slot = CookieList::iterator;

struct Jar {
  std::mutex mutex;
  // Guarded by the mutex, as is everything below.
  std::filesystem::path file;
  // Least recently used first; the file keeps this order across restarts.
  CookieList cookies;
  // The cookies of each domain, keyed by the domain spelt backwards, so that the
  // keys of a domain's subdomains follow its own ("elpmaxe.pohs" < "elpmaxe.pohs.www").
  std::map<std::string, std::vector<Slot>, std::less<>> domains;
  std::uint64_t next_order = 0;
  std::uint64_t clock = 0;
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

// RFC 6265bis: a control character other than a tab makes the whole line void.
bool HasControl(std::string_view text, bool tab_allowed) {
  return std::any_of(text.begin(), text.end(), [tab_allowed](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !(tab_allowed && c == '\t')) || byte == 0x7F;
  });
}

// From libpsl's own list, newest of the one built in and the system's copy; never
// freed, like the jar. Without either, no domain counts as a public suffix.
const psl_ctx_t* PublicSuffixes() {
  static const psl_ctx_t* const suffixes = [] {
    const psl_ctx_t* latest = psl_latest(nullptr);
    return latest != nullptr ? latest : psl_builtin();
  }();
  return suffixes;
}

// "com", "com.cn", "co.uk": a cookie for one of them would go to every site under it.
// Only listed suffixes count: a top-level name the list does not know ("lan") is
// left to the rule that a Domain needs a dot.
bool IsPublicSuffix(const std::string& domain) {
  const psl_ctx_t* const suffixes = PublicSuffixes();
  return suffixes != nullptr &&
         psl_is_public_suffix2(suffixes, domain.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

// What a kept cookie weighs against kMaxCookieBytes: its name, value and, when it was
// set with one, its Domain. A Set-Cookie line also counts its other attributes,
// always at least this much, so a cookie that came in is never refused on reload.
std::size_t KeptBytes(const JarCookie& cookie) {
  return cookie.name.size() + cookie.value.size() + (cookie.host_only ? 0 : cookie.domain.size());
}

// The jar's file keeps a name, a domain and a path between tabs, and the value at
// the end of the line, where a tab can stay.
bool StorableFields(const JarCookie& cookie) {
  return !HasControl(cookie.name, false) && !HasControl(cookie.value, true) &&
         !HasControl(cookie.domain, false) && !HasControl(cookie.path, false);
}

// A cookie to keep, or the one it names to take out.
struct Arrival {
  JarCookie cookie;
  bool expired = false;
};

// RFC 6265 5.2 and 5.3, with its successor's rules that only https sets Secure
// cookies and that control characters void a line. Empty when the cookie is to
// be ignored.
std::optional<Arrival> ParseSetCookie(std::string_view line, const Target& target,
                                      std::int64_t now) {
  if (HasControl(line, true)) return std::nullopt;
  const std::size_t pair_end = std::min(line.find(';'), line.size());
  const std::string_view pair = line.substr(0, pair_end);
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  Arrival arrival;
  JarCookie& cookie = arrival.cookie;
  cookie.name = std::string(TrimBlanks(pair.substr(0, equals)));
  cookie.value = std::string(TrimBlanks(pair.substr(equals + 1)));
  if (cookie.name.empty()) return std::nullopt;
  // Name, value and attributes as they came (RFC 6265 6.1).
  if (cookie.name.size() + cookie.value.size() + (line.size() - pair_end) > kMaxCookieBytes) {
    return std::nullopt;
  }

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
  if (domain.empty() ||
      (domain == target.host && (!dotted || IsIpAddress(domain) || IsPublicSuffix(domain)))) {
    // A public suffix that is the host itself names that host alone (RFC 6265 5.3).
    cookie.domain = target.host;
    cookie.host_only = true;
  } else if (DomainMatches(target.host, domain) && dotted && !IsPublicSuffix(domain)) {
    // A name without a dot ("com") would hand the cookie to a whole top-level domain.
    cookie.domain = domain;
    cookie.host_only = false;
  } else {
    return std::nullopt;
  }
  if (cookie.path.empty()) cookie.path = DefaultPath(target.path);
  if (cookie.secure && !target.secure) return std::nullopt;
  if (!StorableFields(cookie)) return std::nullopt;
  return arrival;
}

std::string Backwards(std::string_view domain) { return {domain.rbegin(), domain.rend()}; }

// The slots of the cookies set for `host` and for each domain above it: the only
// ones that can go to it. Called with the jar's mutex held, as are all below.
std::vector<Slot> SlotsCovering(const Jar& jar, std::string_view host) {
  const std::string key = Backwards(host);
  std::vector<Slot> slots;
  const auto add = [&](std::string_view domain_key) {
    if (const auto found = jar.domains.find(domain_key); found != jar.domains.end()) {
      slots.insert(slots.end(), found->second.begin(), found->second.end());
    }
  };
  for (std::size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', dot + 1)) {
    add(std::string_view(key).substr(0, dot));
  }
  add(key);
  return slots;
}

// Whether a Secure cookie of this name, for a domain above or below this one and a
// path over this one, is in the jar: plain http must not shadow it.
bool ShadowsSecure(const Jar& jar, const JarCookie& cookie, std::int64_t now) {
  const auto shadows = [&](Slot kept) {
    return kept->secure && kept->name == cookie.name && !Expired(*kept, now) &&
           (DomainMatches(kept->domain, cookie.domain) ||
            DomainMatches(cookie.domain, kept->domain)) &&
           PathMatches(cookie.path, kept->path);
  };
  const std::vector<Slot> above = SlotsCovering(jar, cookie.domain);
  if (std::any_of(above.begin(), above.end(), shadows)) return true;
  // The subdomains' keys run from key + "." up to key + "/", the next character.
  const std::string key = Backwards(cookie.domain);
  const auto last = jar.domains.lower_bound(key + "/");
  for (auto below = jar.domains.lower_bound(key + "."); below != last; ++below) {
    if (std::any_of(below->second.begin(), below->second.end(), shadows)) return true;
  }
  return false;
}

void Touch(Jar& jar, Slot slot) {
  slot->used = ++jar.clock;
  jar.cookies.splice(jar.cookies.end(), jar.cookies, slot);
}

void Remove(Jar& jar, Slot slot) {
  const auto bucket = jar.domains.find(Backwards(slot->domain));
  std::vector<Slot>& slots = bucket->second;
  *std::find(slots.begin(), slots.end(), slot) = slots.back();
  slots.pop_back();
  if (slots.empty()) jar.domains.erase(bucket);
  jar.cookies.erase(slot);
}

// Makes room for one more cookie of a domain with these `slots`: first the expired
// ones go, then the least recently used. At most kMaxCookiesPerDomain are looked at.
void MakeRoomInDomain(Jar& jar, const std::vector<Slot>& slots, std::int64_t now) {
  std::vector<Slot> live;
  for (const Slot slot : std::vector<Slot>(slots)) {
    if (Expired(*slot, now)) {
      Remove(jar, slot);
    } else {
      live.push_back(slot);
    }
  }
  if (live.size() < kMaxCookiesPerDomain) return;
  Remove(jar, *std::min_element(live.begin(), live.end(),
                                [](Slot a, Slot b) { return a->used < b->used; }));
}

void KeepLocked(Jar& jar, Arrival arrival, bool from_plain_http, std::int64_t now) {
  JarCookie& cookie = arrival.cookie;
  // Plain http cannot shadow or replace a Secure cookie (RFC 6265's successor).
  if (from_plain_http && ShadowsSecure(jar, cookie, now)) return;
  const std::string key = Backwards(cookie.domain);
  auto bucket = jar.domains.find(key);
  if (bucket != jar.domains.end()) {
    const auto same = std::find_if(bucket->second.begin(), bucket->second.end(), [&](Slot kept) {
      return kept->name == cookie.name && kept->path == cookie.path;
    });
    if (same != bucket->second.end()) {
      const Slot slot = *same;
      if (arrival.expired) {
        Remove(jar, slot);
      } else {
        cookie.order = slot->order;
        *slot = std::move(cookie);
        Touch(jar, slot);
      }
      return;
    }
  }
  if (arrival.expired) return;
  if (bucket != jar.domains.end() && bucket->second.size() >= kMaxCookiesPerDomain) {
    MakeRoomInDomain(jar, bucket->second, now);
  }
  cookie.order = jar.next_order++;
  jar.cookies.push_back(std::move(cookie));
  const Slot slot = std::prev(jar.cookies.end());
  Touch(jar, slot);
  jar.domains[key].push_back(slot);
  if (jar.cookies.size() > kMaxCookies) Remove(jar, jar.cookies.begin());
}

std::string JarTextLocked(const Jar& jar) {
  const std::int64_t now = NowSeconds();
  std::string text(kFileHeader);
  for (const JarCookie& cookie : jar.cookies) {
    if (Expired(cookie, now)) continue;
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
  // Parsed in place: a start reads every line of a file that may be large.
  std::array<std::string_view, 7> fields{};
  std::size_t count = 0;
  while (count < 6) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) break;
    fields[count++] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  fields[count++] = line;  // the value, which may hold anything but a line break
  if (count < 6) return std::nullopt;
  // With six fields the name has no value field at all, and the value stays empty.
  std::string_view domain = fields[0];
  cookie.host_only = !domain.starts_with('.') && fields[1] != "TRUE";
  cookie.domain = common::FoldAsciiCase(domain.substr(domain.starts_with('.') ? 1 : 0));
  cookie.path = fields[2].empty() ? "/" : std::string(fields[2]);
  cookie.secure = fields[3] == "TRUE";
  const std::string_view expires = fields[4];
  if (expires.empty() || expires.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view digits = expires.substr(0, 18);
  std::from_chars(digits.data(), digits.data() + digits.size(), cookie.expires);
  cookie.name = std::string(fields[5]);
  cookie.value = std::string(fields[6]);
  if (cookie.domain.empty() || cookie.name.empty()) return std::nullopt;
  return cookie;
}

// The rules a cookie from the file or the login window meets, as one from a
// Set-Cookie line did: a file written before the jar had them may hold anything.
bool Admissible(const JarCookie& cookie) {
  return !cookie.domain.empty() && !cookie.name.empty() && StorableFields(cookie) &&
         KeptBytes(cookie) <= kMaxCookieBytes &&
         (cookie.host_only || !IsPublicSuffix(cookie.domain));
}

// One pass over the file, in its order (least recently used first), so that the
// limits keep the cookies that were used last.
void LoadLocked(Jar& jar, std::int64_t now) {
  std::ifstream in(jar.file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (auto cookie = ParseFileLine(line);
        cookie && !Expired(*cookie, now) && Admissible(*cookie)) {
      KeepLocked(jar, {.cookie = std::move(*cookie), .expired = false}, false, now);
    }
  }
}

}  // namespace

void ConfigureCookieJar(const std::filesystem::path& file) {
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  jar.file = file;
  jar.cookies.clear();
  jar.domains.clear();
  if (!file.empty()) LoadLocked(jar, NowSeconds());
}

bool StoreCookie(const Cookie& cookie) {
  // The login window's values keep the stricter rule they always had: no tab.
  if (cookie.domain.empty() || HasControl(cookie.value, false)) return false;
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
                             .order = 0,
                             .used = 0},
                  .expired = cookie.expires != 0 && cookie.expires <= now};
  if (!Admissible(arrival.cookie)) return false;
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
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  std::vector<Slot> chosen;
  for (const Slot slot : SlotsCovering(jar, target->host)) {
    if (Expired(*slot, now)) {
      Remove(jar, slot);
    } else if (Belongs(*slot, *target)) {
      chosen.push_back(slot);
    }
  }
  std::sort(chosen.begin(), chosen.end(), [](Slot a, Slot b) {
    return a->path.size() != b->path.size() ? a->path.size() > b->path.size() : a->order < b->order;
  });
  std::string line;
  for (const Slot slot : chosen) {
    if (!line.empty()) line += "; ";
    line += slot->name + "=" + slot->value;
    // Sent in this order, so the file keeps the order they go in after a restart.
    Touch(jar, slot);
  }
  return line;
}

bool SaveCookieJar() {
  Jar& jar = TheJar();
  std::lock_guard lock(jar.mutex);
  return SaveLocked(jar);
}

}  // namespace net
