#pragma once

#include <string>
#include <string_view>

#include "app/edit_control.h"

class QLineEdit;

namespace gui {

class QtEditControl final : public app::EditControl {
 public:
  explicit QtEditControl(QLineEdit& widget);

  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  QLineEdit& widget_;
};

}  // namespace gui
