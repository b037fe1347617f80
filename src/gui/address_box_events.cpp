#include "gui/address_box_events.h"

#include <QEvent>
#include <QMouseEvent>

#include "app/address_box.h"

namespace gui {

AddressBoxEvents::AddressBoxEvents(app::AddressBox& address_box, QObject* parent)
    : QObject(parent), address_box_(address_box) {}

bool AddressBoxEvents::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    address_box_.OnMousePress();
  } else if (event->type() == QEvent::FocusOut) {
    address_box_.OnFocusLost();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace gui
