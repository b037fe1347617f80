#pragma once

#include <QObject>

namespace app {
class AddressBox;
}

namespace gui {

// Hands the address box's left clicks and focus losses to its prompt rules.
class AddressBoxEvents final : public QObject {
 public:
  AddressBoxEvents(app::AddressBox& address_box, QObject* parent);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  app::AddressBox& address_box_;
};

}  // namespace gui
