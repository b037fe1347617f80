#include "gui/splash_window.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "gui/design_name.h"

namespace gui {

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(Utf8("SplashWindow"));
  // The design's size, larger where the fonts need more room.
  setMinimumSize(460, 334);
  auto* picture = new QLabel(QStringLiteral("itempack"));
  QFont picture_font = picture->font();
  picture_font.setPointSize(picture_font.pointSize() * 3);
  picture_font.setBold(true);
  picture->setFont(picture_font);
  picture->setAlignment(Qt::AlignCenter);
  status_ = Named(new QLabel(), "splash_status");
  progress_ = Named(new QProgressBar(), "splash_progress");
  progress_->setRange(0, 100);
  progress_->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(picture, 1);
  layout->addWidget(status_);
  layout->addWidget(progress_);
}

void SplashWindow::SetStatus(const QString& text) { status_->setText(text); }

void SplashWindow::SetProgress(int percent) { progress_->setValue(percent); }

}  // namespace gui
