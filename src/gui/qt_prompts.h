#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "app/ports/prompts.h"

class QFileDialog;
class QWidget;

namespace gui {

// Message boxes and file dialogs over the given window, modal to it, with
// Chinese buttons. The file dialogs open in the folder last chosen in one.
class QtPrompts final : public app::Prompts {
 public:
  explicit QtPrompts(QWidget* parent);

  // The window boxes and dialogs are centred on from now on; the main window
  // once start-up has made it.
  void SetParent(QWidget* parent);

  void ShowMessage(std::string_view text, std::string_view title) override;
  app::QuestionAnswer AskQuestion(std::string_view text, std::string_view title) override;
  bool AskYesNo(std::string_view text, std::string_view title) override;
  std::optional<std::string> AskSaveFile(const app::SaveFileRequest& request) override;
  std::optional<std::string> AskOpenFile(const app::OpenFileRequest& request) override;

 private:
  std::optional<std::string> RunFileDialog(QFileDialog& dialog, std::string_view filter,
                                           std::string_view extension);

  QWidget* parent_;
  QString last_folder_;  // empty until a file was chosen
};

}  // namespace gui
