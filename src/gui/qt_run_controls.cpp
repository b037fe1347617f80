#include "gui/qt_run_controls.h"

#include <QPushButton>
#include <QTreeWidget>

#include "gui/collect_page.h"
#include "gui/gbk_qstring.h"

namespace gui {

QtRunControls::QtRunControls(CollectPage& page) : page_(page) {}

bool QtRunControls::IsEnabled(run::RunControl control) const { return Widget(control).isEnabled(); }

void QtRunControls::SetEnabled(run::RunControl control, bool enabled) {
  Widget(control).setEnabled(enabled);
}

std::string QtRunControls::PauseButtonCaption() const {
  return GbkFromQString(page_.Button(run::RunControl::kPause).text());
}

void QtRunControls::SetPauseButtonCaption(std::string_view caption) {
  page_.Button(run::RunControl::kPause).setText(QStringFromGbk(caption));
}

QWidget& QtRunControls::Widget(run::RunControl control) const {
  if (control == run::RunControl::kItemList) return page_.ItemList();
  return page_.Button(control);
}

}  // namespace gui
