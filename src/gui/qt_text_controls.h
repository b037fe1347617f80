#pragma once

#include <string>
#include <string_view>

#include "app/text_control.h"

class QLabel;
class QLineEdit;

namespace gui {

// An edit box as a text control.
class QtEditControl final : public app::TextControl {
 public:
  explicit QtEditControl(QLineEdit& widget);

  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  QLineEdit& widget_;
};

// A label as a text control.
class QtLabelControl final : public app::TextControl {
 public:
  explicit QtLabelControl(QLabel& widget);

  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  QLabel& widget_;
};

}  // namespace gui
