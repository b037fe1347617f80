#include "app/ports/headless_prompts.h"

#include <utility>

namespace app {
namespace {

std::optional<std::string> TakeAnswer(std::deque<std::optional<std::string>>& answers) {
  if (answers.empty()) return std::nullopt;
  auto answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

void HeadlessPrompts::ShowMessage(std::string_view text, std::string_view title) {
  messages_.push_back({std::string(text), std::string(title)});
}

QuestionAnswer HeadlessPrompts::AskQuestion(std::string_view text, std::string_view title) {
  questions_.push_back({std::string(text), std::string(title)});
  if (question_answers_.empty()) return QuestionAnswer::kCancel;
  const QuestionAnswer answer = question_answers_.front();
  question_answers_.pop_front();
  return answer;
}

std::optional<std::string> HeadlessPrompts::AskSaveFile(const SaveFileRequest& request) {
  save_file_requests_.push_back(request);
  return TakeAnswer(save_file_answers_);
}

std::optional<std::string> HeadlessPrompts::AskOpenFile(const OpenFileRequest& request) {
  open_file_requests_.push_back(request);
  return TakeAnswer(open_file_answers_);
}

void HeadlessPrompts::SetNextQuestionAnswer(QuestionAnswer answer) {
  question_answers_.push_back(answer);
}

void HeadlessPrompts::SetNextSaveFileAnswer(std::optional<std::string> path) {
  save_file_answers_.push_back(std::move(path));
}

void HeadlessPrompts::SetNextOpenFileAnswer(std::optional<std::string> path) {
  open_file_answers_.push_back(std::move(path));
}

const std::vector<ShownMessage>& HeadlessPrompts::Messages() const { return messages_; }

const std::vector<ShownMessage>& HeadlessPrompts::Questions() const { return questions_; }

const std::vector<SaveFileRequest>& HeadlessPrompts::SaveFileRequests() const {
  return save_file_requests_;
}

const std::vector<OpenFileRequest>& HeadlessPrompts::OpenFileRequests() const {
  return open_file_requests_;
}

}  // namespace app
