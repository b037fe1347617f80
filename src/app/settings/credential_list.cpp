/*
 * Loads item-service credential pairs from a fetched address or from a local file and parses them
 * one pair per line. LoadCredentials picks the source and hands its text, with a name for that
 * source, to ParseCredentials. ParseCredentials keeps the well-formed pairs and records each
 * rejected line by its number only, without copying its bytes. SignalsUpgrade reads a meaning into
 * the number of pairs loaded.
 */
#include "app/settings/credential_list.h"

#include <algorithm>

#include "app/whole_file.h"
#include "common/encoding.h"
#include "net/fetch_page.h"

namespace app {
namespace {

constexpr std::string_view kBlanks = " \t";

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  // Each pass starts at a word's first byte, and `end` is clamped to the line's size when no blank
  // follows, so the last word runs to the line's end: "ab  cd" gives "ab" then "cd".
  for (auto start = line.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    const auto end = std::min(line.find_first_of(kBlanks, start), line.size());
    words.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(kBlanks, end);
  }
  return words;
}

}  // namespace

CredentialLoad ParseCredentials(std::string_view text, std::string_view source) {
  CredentialLoad load;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    // With no newline left, the whole rest is the last line. A text ending in a newline leaves
    // nothing after it, so no empty line is counted there.
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A CR LF ending would otherwise leave a CR on the secret and make its length 33.
    if (line.ends_with('\r')) line.remove_suffix(1);

    const auto words = Words(line);
    if (words.empty() || words.front().starts_with('#')) continue;
    // A third word, or a wrong length such as an 8-byte key with a 31-byte secret, falls through
    // and is reported.
    if (words.size() == 2 && words[0].size() == kAppKeyLength &&
        words[1].size() == kAppSecretLength) {
      load.credentials.push_back({std::string(words[0]), std::string(words[1])});
      continue;
    }
    // The line's own bytes stay out of the message.
    load.problems.push_back(messages::CredentialLineSkipped(source, line_number));
  }
  // Comments alone would otherwise fail without a reason.
  if (load.credentials.empty() && load.problems.empty()) {
    load.problems.push_back(messages::CredentialsNone(source));
  }
  return load;
}

CredentialLoad LoadCredentials(const std::string& credentials_url,
                               const std::filesystem::path& credentials_file) {
  if (!credentials_url.empty()) {
    // The address may carry a token of its own, so it is named only by its key.
    const auto body = net::FetchPage(credentials_url);
    // An empty body, however it came about, gives no pairs and one problem.
    if (body.empty()) return {{}, {messages::CredentialsUrlEmpty()}};
    return ParseCredentials(body, "credentials_url");
  }
  const auto name = common::TextFromPath(credentials_file);
  const auto text = ReadWholeFile(credentials_file);
  // An unreadable file gives no pairs and a single problem naming the file.
  if (!text) return {{}, {messages::CredentialsFileUnread(name)}};
  return ParseCredentials(*text, name);
}

bool SignalsUpgrade(const CredentialList& credentials) { return credentials.size() == 3; }

}  // namespace app
