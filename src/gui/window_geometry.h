#pragma once

#include <filesystem>

#include <QObject>
#include <QString>

class QWidget;

namespace gui {

// Where the main window opens: where the seller left it, kept in a file of
// its own (never options.ini, whose bytes are the seller's settings), else at
// the design's size as far as the screen allows, centred. It is kept each
// time the window hides and when this goes, with the window still there.
class WindowGeometry final : public QObject {
 public:
  WindowGeometry(QWidget& window, const std::filesystem::path& file);
  ~WindowGeometry() override;

  // Before the window is first shown, its layout built.
  void Restore();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Save() const;
  void FitToScreen();

  QWidget& window_;
  QString file_;
};

}  // namespace gui
