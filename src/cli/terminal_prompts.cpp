#include "cli/terminal_prompts.h"

#include <cstdio>

#include "common/encoding.h"

namespace cli {

void TerminalPrompts::ShowMessage(std::string_view text, std::string_view /*title*/) {
  std::fprintf(stderr, "itempack-cli: %s\n", common::GbkToUtf8(text).c_str());
}

app::QuestionAnswer TerminalPrompts::AskQuestion(std::string_view /*text*/,
                                                 std::string_view /*title*/) {
  return app::QuestionAnswer::kCancel;
}

std::optional<std::string> TerminalPrompts::AskSaveFile(const app::SaveFileRequest& /*request*/) {
  return std::nullopt;
}

std::optional<std::string> TerminalPrompts::AskOpenFile(const app::OpenFileRequest& /*request*/) {
  return std::nullopt;
}

}  // namespace cli
