#pragma once

#include <string>
#include <string_view>

#include "app/log_control.h"

class QPlainTextEdit;

namespace gui {

// The log port over the read-only box "编辑框2". The box shows lines; the
// port keeps the bytes as appended, because a text widget turns "\r\n" into
// its own line breaks and could not give them back unchanged.
class QtLogControl final : public app::LogControl {
 public:
  explicit QtLogControl(QPlainTextEdit& widget);

  std::string Text() const override;
  void AppendText(std::string_view text) override;

 private:
  QPlainTextEdit& widget_;
  std::string text_;
};

}  // namespace gui
