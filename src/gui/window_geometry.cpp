#include "gui/window_geometry.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace gui {
namespace {

const QString kGeometryKey = QStringLiteral("main_window/geometry");
constexpr QSize kDesignSize(900, 625);
// Room for the frame and title bar the window system adds, unknown until the
// window shows.
constexpr QSize kFrameAllowance(16, 40);

// The place restored lies wholly on a screen there now. Before the window
// shows, the window system's frame is not known: its inside is checked.
bool OnAPresentScreen(const QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
  return screen != nullptr && screen->availableGeometry().contains(window.geometry());
}

}  // namespace

WindowGeometry::WindowGeometry(QWidget& window, const std::filesystem::path& file)
    : window_(window), file_(QString::fromStdU16String(file.u16string())) {
  window_.installEventFilter(this);
}

WindowGeometry::~WindowGeometry() { Save(); }

void WindowGeometry::Restore() {
  const QByteArray saved = QSettings(file_, QSettings::IniFormat).value(kGeometryKey).toByteArray();
  if (!saved.isEmpty() && window_.restoreGeometry(saved) && OnAPresentScreen(window_)) return;
  FitToScreen();
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Hide) Save();
  return false;
}

// QSettings writes the whole file anew and renames it over the old one. A
// place that could not be kept is not worth a word to the seller: the window
// opens centred next time.
void WindowGeometry::Save() const {
  QSettings settings(file_, QSettings::IniFormat);
  settings.setValue(kGeometryKey, window_.saveGeometry());
}

void WindowGeometry::FitToScreen() {
  const QRect available = window_.screen()->availableGeometry();
  const QSize size = kDesignSize.boundedTo(available.size() - kFrameAllowance)
                         .expandedTo(window_.minimumSizeHint());
  // A window larger than the screen keeps its title bar on it.
  const QSize room = available.size() - size - kFrameAllowance;
  window_.resize(size);
  window_.move(available.topLeft() +
               QPoint(std::max(0, room.width() / 2), std::max(0, room.height() / 2)));
}

}  // namespace gui
