#pragma once

#include <string>
#include <string_view>

#include "run/run_controls.h"

class QWidget;

namespace gui {

class CollectPage;

// The run's controls over the "采集" page's buttons and list.
class QtRunControls final : public run::RunControls {
 public:
  explicit QtRunControls(CollectPage& page);

  bool IsEnabled(run::RunControl control) const override;
  void SetEnabled(run::RunControl control, bool enabled) override;
  std::string PauseButtonCaption() const override;
  void SetPauseButtonCaption(std::string_view caption) override;

 private:
  QWidget& Widget(run::RunControl control) const;

  CollectPage& page_;
};

}  // namespace gui
