#include "gui/progress_status.h"

#include <chrono>
#include <utility>

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include "gui/design_name.h"

namespace gui {
namespace {

using namespace std::chrono_literals;

// Often enough to look live, rare enough to cost nothing beside the work.
constexpr auto kRefreshInterval = 250ms;

bool RunShows(const run::RunProgress& progress) {
  return progress.phase != run::RunPhase::kIdle && progress.total_items > 0;
}

}  // namespace

QString RunProgressText(const run::RunProgress& progress) {
  if (!RunShows(progress)) return {};
  return Utf8("已完成 %1/%2  成功 %3  失败 %4")
      .arg(progress.converted)
      .arg(progress.total_items)
      .arg(progress.succeeded)
      .arg(progress.converted - progress.succeeded);
}

QString ScanProgressText(const ScanFigures& figures) {
  return Utf8("第 %1/%2 页  已采集 %3 个")
      .arg(figures.pages_done)
      .arg(figures.page_total)
      .arg(figures.rows_collected);
}

ProgressStatus::ProgressStatus(QStatusBar& status_bar, ProgressSources sources)
    : QObject(&status_bar),
      sources_(std::move(sources)),
      label_(Named(new QLabel(), "进度文字")),
      bar_(Named(new QProgressBar(), "进度条")) {
  bar_->setTextVisible(false);
  bar_->setMaximumWidth(240);
  bar_->hide();
  status_bar.addWidget(label_);
  status_bar.addPermanentWidget(bar_);
  connect(&timer_, &QTimer::timeout, this, &ProgressStatus::Refresh);
  timer_.start(kRefreshInterval);
}

void ProgressStatus::OnTextChanged(std::function<void(const QString&)> on_text) {
  on_text_ = std::move(on_text);
}

void ProgressStatus::Refresh() {
  if (const run::RunProgress run = sources_.run(); RunShows(run)) {
    Show(RunProgressText(run), run.converted, run.total_items);
  } else if (const auto scan = sources_.scan(); scan && scan->page_total > 0) {
    Show(ScanProgressText(*scan), scan->pages_done, scan->page_total);
  } else {
    Show({}, 0, 0);
  }
}

QString ProgressStatus::Text() const { return label_->text(); }

void ProgressStatus::Show(const QString& text, int done, int total) {
  bar_->setVisible(total > 0);
  if (total > 0) {
    bar_->setRange(0, total);
    bar_->setValue(done);
  }
  if (text == label_->text()) return;
  label_->setText(text);
  if (on_text_) on_text_(text);
}

}  // namespace gui
