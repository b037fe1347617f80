#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"

namespace app {

inline constexpr std::size_t kAppKeyLength = 8;
inline constexpr std::size_t kAppSecretLength = 32;

// One item-service credential pair.
struct Credential {
  std::string key;     // kAppKeyLength characters
  std::string secret;  // kAppSecretLength characters; never logged or shown

  bool operator==(const Credential&) const = default;
};

// The pairs in their order; provisioned once at start, read only afterwards.
using CredentialList = std::vector<Credential>;

struct CredentialLoad {
  CredentialList credentials;
  // One GBK line each: a skipped line by its number, or a source that gave
  // nothing. Never a byte of a key or a secret: a bad line may hold a secret.
  std::vector<std::string> problems;
};

// One pair a line: the key and the secret separated by blanks (spaces or tabs).
// Empty lines and lines starting with "#" are skipped silently; any other line
// that is not exactly a key and a secret of the right lengths is skipped and
// reported, as is a text without a pair. `source` names where the text came
// from in the problems.
CredentialLoad ParseCredentials(std::string_view text, std::string_view source);

// From `credentials_url` (GET) when it is not empty, else from the file. An
// empty list is a failure each front end reports with CredentialsFailedMessage().
CredentialLoad LoadCredentials(const std::string& credentials_url,
                               const std::filesystem::path& credentials_file);

// Shown titled "提示" when no pair was loaded; the program then ends.
using messages::CredentialsFailedMessage;

// Exactly three pairs is the provisioning service's sign that a newer version
// is out; the window then shows UpgradeMessage() titled "提示" once start-up
// is done.
bool SignalsUpgrade(const CredentialList& credentials);
using messages::UpgradeMessage;

}  // namespace app
