#pragma once

#include <string>
#include <string_view>

#include "app/label_control.h"

class QLabel;

namespace gui {

class QtLabelControl final : public app::LabelControl {
 public:
  explicit QtLabelControl(QLabel& widget);

  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  QLabel& widget_;
};

}  // namespace gui
