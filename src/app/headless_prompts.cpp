#include "app/headless_prompts.h"

#include <utility>

namespace app {

void HeadlessPrompts::ShowMessage(std::string_view text, std::string_view title) {
  messages_.push_back({std::string(text), std::string(title)});
}

std::optional<std::string> HeadlessPrompts::AskSaveFile(const SaveFileRequest& request) {
  save_file_requests_.push_back(request);
  if (save_file_answers_.empty()) return std::nullopt;
  auto answer = std::move(save_file_answers_.front());
  save_file_answers_.pop_front();
  return answer;
}

void HeadlessPrompts::SetNextSaveFileAnswer(std::optional<std::string> path) {
  save_file_answers_.push_back(std::move(path));
}

const std::vector<ShownMessage>& HeadlessPrompts::Messages() const { return messages_; }

const std::vector<SaveFileRequest>& HeadlessPrompts::SaveFileRequests() const {
  return save_file_requests_;
}

}  // namespace app
