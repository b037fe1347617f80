#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/ports/prompts.h"

namespace cli {

// Prompts on a terminal: a message box becomes a line on stderr (UTF-8).
// Nobody is there to answer: a question is cancelled and a dialog chooses
// nothing; commands pass what they know as arguments instead. Window thread only.
class TerminalPrompts final : public app::Prompts {
 public:
  void ShowMessage(std::string_view text, std::string_view title) override;
  app::QuestionAnswer AskQuestion(std::string_view text, std::string_view title) override;
  std::optional<std::string> AskSaveFile(const app::SaveFileRequest& request) override;
  std::optional<std::string> AskOpenFile(const app::OpenFileRequest& request) override;
};

}  // namespace cli
