#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace gui {

// The start-up window: a picture, one status line and a progress bar.
class SplashWindow final : public QWidget {
 public:
  SplashWindow();

  void SetStatus(const QString& text);
  void SetProgress(int percent);

 private:
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace gui
