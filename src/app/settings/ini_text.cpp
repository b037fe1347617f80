/*
 * Reads and writes single INI keys over raw GBK text, with no state kept between calls. LineReader
 * splits the text into lines, and ParseLine classifies each line as a section, a key or anything
 * else. ReadIniValue scans to the first matching section and the first matching key in it.
 * WriteIniValue first checks with Writable that its new lines would parse back to the same names.
 * It then uses FindKeyPlace to choose a line to replace or insert after, and copies every line
 * with a CR LF ending.
 */
#include "app/settings/ini_text.h"

#include "common/gbk_text.h"

namespace app {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // `first` exists, so the last non-blank does too: "  a b\t" gives "a b".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A "]" can be the second byte of a GBK character; only one that starts a
// character closes the section name.
std::size_t LastClosingBracket(std::string_view text) {
  std::size_t found = std::string_view::npos;
  // The scan steps by whole characters, so a second byte equal to "]" is never seen. The last
  // bracket found wins, so "[a]b]" names the section "a]b".
  for (std::size_t at = 0; at < text.size(); at += common::CharacterLength(text, at)) {
    if (text[at] == ']') found = at;
  }
  return found;
}

std::string_view CapValue(std::string_view value) {
  return common::PrefixWithin(value, kMaxIniValueBytes);
}

bool NamesMatch(std::string_view a, std::string_view b) {
  // Equal sizes make a match at position 0 a full match rather than a prefix. An empty name never
  // matches.
  return !a.empty() && a.size() == b.size() && common::FindTextIgnoreCase(a, b) == 0;
}

enum class LineKind { kOther, kSection, kKey };

struct IniLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;
  std::string_view value;
};

IniLine ParseLine(std::string_view line) {
  const auto text = TrimBlanks(line);
  if (text.starts_with('[')) {
    // A "[" line that is never closed falls through and can still read as a key: "[a=b" is the key
    // "[a".
    const auto close = LastClosingBracket(text.substr(1));
    if (close != std::string_view::npos) {
      // `close` counts from after "[", so substr(1, close) is exactly the name. Anything after
      // that "]" is dropped.
      return {LineKind::kSection, TrimBlanks(text.substr(1, close)), {}};
    }
  }
  // "=" (3D) is never the second byte of a GBK character.
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  const auto name = TrimBlanks(text.substr(0, equals));
  // A line such as "=x" has no name and means nothing.
  if (name.empty()) return {};
  return {LineKind::kKey, name, TrimBlanks(text.substr(equals + 1))};
}

// The lines of a text without their ends, front to back.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  bool Next(std::string_view& line) {
    // A text ending in a line break yields no empty last line.
    if (rest_.empty()) return false;
    const auto end = rest_.find_first_of(kLineEnd);
    if (end == std::string_view::npos) {
      line = rest_;
      rest_ = {};
      return true;
    }
    line = rest_.substr(0, end);
    // Only a CR directly followed by LF is consumed as one ending, so "a\r\rb" gives "a", "" and
    // "b".
    const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
    rest_.remove_prefix(end + (crlf ? 2 : 1));
    return true;
  }

 private:
  std::string_view rest_;
};

bool HoldsLineBreakOrZero(std::string_view text) {
  // The length of 3 keeps the zero byte in the set; a plain literal would end before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The lines a write adds must read back as exactly these names.
bool Writable(std::string_view section, std::string_view key, std::string_view value) {
  if (HoldsLineBreakOrZero(section) || HoldsLineBreakOrZero(key) || HoldsLineBreakOrZero(value)) {
    return false;
  }
  if (section.empty()) return false;
  const std::string header = "[" + std::string(section) + "]";
  const auto parsed_header = ParseLine(header);
  // A name with blanks around it parses trimmed and so differs from `section`: " a" reads back as
  // "a".
  if (parsed_header.kind != LineKind::kSection || parsed_header.name != section) return false;
  const std::string entry = std::string(key) + "=" + std::string(value);
  const auto parsed_entry = ParseLine(entry);
  // A key holding "=" parses to a shorter name: "a=b" with value v reads as the key "a". A key
  // that makes the line look like "[...]" parses as a section; both cases fail.
  return parsed_entry.kind == LineKind::kKey && parsed_entry.name == key;
}

// Where a write puts the key, by 0-based line index.
struct KeyPlace {
  std::optional<std::size_t> key_line;     // the key's line, to rewrite
  std::optional<std::size_t> section_end;  // the section's last non-blank line
};

KeyPlace FindKeyPlace(std::string_view ini, std::string_view section, std::string_view key) {
  KeyPlace place;
  LineReader lines(ini);
  std::string_view line;
  // `section_end` starts at the header's own index and moves to each later non-blank line. For
  // "[s]\r\na=1\r\n\r\n[t]" it ends at 1, so a new key goes before the blank line.
  for (std::size_t index = 0; lines.Next(line); ++index) {
    const auto parsed = ParseLine(line);
    if (parsed.kind == LineKind::kSection) {
      // Reaching another header after the matching section ends the search, so only the first
      // section of that name is used.
      if (place.section_end) break;
      if (NamesMatch(parsed.name, section)) place.section_end = index;
      continue;
    }
    if (!place.section_end) continue;
    if (parsed.kind == LineKind::kKey && NamesMatch(parsed.name, key)) {
      place.key_line = index;
      break;
    }
    if (!TrimBlanks(line).empty()) place.section_end = index;
  }
  return place;
}

}  // namespace

std::string ReadIniValue(std::string_view ini, std::string_view section, std::string_view key,
                         std::string_view default_value) {
  std::string_view value = common::TextOfBytes(default_value);
  bool in_section = false;
  LineReader lines(ini);
  std::string_view line;
  while (lines.Next(line)) {
    const auto parsed = ParseLine(line);
    if (parsed.kind == LineKind::kSection) {
      // Leaving the first matching section stops the scan, so a later section of the same name is
      // not read.
      if (in_section) break;
      in_section = NamesMatch(parsed.name, section);
    } else if (in_section && parsed.kind == LineKind::kKey && NamesMatch(parsed.name, key)) {
      // A zero byte ends the value, and blanks before it are not part of it.
      value = TrimBlanks(common::TextOfBytes(parsed.value));
      break;
    }
  }
  // The cap applies to the default as well as to a read value.
  return std::string(CapValue(value));
}

std::optional<std::string> WriteIniValue(std::string_view ini, std::string_view section,
                                         std::string_view key, std::string_view value) {
  if (!Writable(section, key, value)) return std::nullopt;
  const auto place = FindKeyPlace(ini, section, key);
  const std::string entry = std::string(key) + "=" + std::string(value) + std::string(kLineEnd);

  std::string written;
  written.reserve(ini.size() + section.size() + entry.size() + 8);
  LineReader lines(ini);
  std::string_view line;
  for (std::size_t index = 0; lines.Next(line); ++index) {
    // An empty optional is unequal to every index, so without a key line nothing is replaced.
    if (index == place.key_line) {
      written += entry;
      continue;
    }
    written.append(line).append(kLineEnd);
    // The entry is inserted after the section's last non-blank line only when there is no existing
    // key line to rewrite.
    if (!place.key_line && index == place.section_end) written += entry;
  }
  // Every copied line already ends with CR LF, so the new header starts a line of its own. Empty
  // text gives "[s]\r\nk=v\r\n".
  if (!place.section_end) {
    written.append("[").append(section).append("]").append(kLineEnd).append(entry);
  }
  return written;
}

}  // namespace app
