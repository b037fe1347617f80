#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "run/run_state.h"

class QLabel;
class QProgressBar;
class QStatusBar;

namespace gui {

// Where a shop or list scan has got to.
struct ScanFigures {
  int pages_done = 0;
  int page_total = 0;
  int rows_collected = 0;

  bool operator==(const ScanFigures&) const = default;
};

// "已完成 12/36  成功 11  失败 1" while a run goes; empty otherwise.
QString RunProgressText(const run::RunProgress& progress);
// "第 3/8 页  已采集 120 个".
QString ScanProgressText(const ScanFigures& figures);

// What work is going on, read when the status is refreshed. A scan's figures
// are nothing when no scan goes.
struct ProgressSources {
  std::function<run::RunProgress()> run;
  std::function<std::optional<ScanFigures>()> scan;
};

// The status bar's account of a run or a scan: a progress bar and its text,
// refreshed a few times a second from the sources. A run is shown before a
// scan when both go; with neither, the bar hides and the text is empty.
// `on_text` hears each change of the text (the tray's tooltip follows it).
class ProgressStatus final : public QObject {
 public:
  ProgressStatus(QStatusBar& status_bar, ProgressSources sources);

  void OnTextChanged(std::function<void(const QString&)> on_text);
  // Reads the sources now rather than at the next tick.
  void Refresh();
  QString Text() const;

 private:
  void Show(const QString& text, int done, int total);

  ProgressSources sources_;
  QLabel* label_;
  QProgressBar* bar_;
  QTimer timer_;
  std::function<void(const QString&)> on_text_;
};

}  // namespace gui
