#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ports/prompts.h"

namespace app {

struct ShownMessage {
  std::string text;
  std::string title;

  bool operator==(const ShownMessage&) const = default;
};

// Prompts without a screen: every message box is recorded, and question boxes
// and file dialogs take their answers from queues filled beforehand. Like any
// window, touch it only on the window thread.
class HeadlessPrompts final : public Prompts {
 public:
  void ShowMessage(std::string_view text, std::string_view title) override;
  // Recorded; the next queued answer, Cancel when none is left.
  QuestionAnswer AskQuestion(std::string_view text, std::string_view title) override;
  // The next queued answer; cancelled when none is left.
  std::optional<std::string> AskSaveFile(const SaveFileRequest& request) override;
  // Likewise, from its own queue; the path is given as queued, existing or not.
  std::optional<std::string> AskOpenFile(const OpenFileRequest& request) override;

  void SetNextQuestionAnswer(QuestionAnswer answer);
  // Queue the answer of a later save or open dialog; empty answers as a cancel.
  void SetNextSaveFileAnswer(std::optional<std::string> path);
  void SetNextOpenFileAnswer(std::optional<std::string> path);

  const std::vector<ShownMessage>& Messages() const;
  const std::vector<ShownMessage>& Questions() const;
  const std::vector<SaveFileRequest>& SaveFileRequests() const;
  const std::vector<OpenFileRequest>& OpenFileRequests() const;

 private:
  std::vector<ShownMessage> messages_;
  std::vector<ShownMessage> questions_;
  std::deque<QuestionAnswer> question_answers_;
  std::vector<SaveFileRequest> save_file_requests_;
  std::deque<std::optional<std::string>> save_file_answers_;
  std::vector<OpenFileRequest> open_file_requests_;
  std::deque<std::optional<std::string>> open_file_answers_;
};

}  // namespace app
