#pragma once

#include <filesystem>
#include <string_view>

#include <QDialog>

class QLabel;
class QListWidget;

namespace gui {

// "校验数据包": what the package check finds in a written package, one line a
// problem, and the summary above them, so the seller can mend the package
// before 淘宝助理 refuses it.
class PackageCheckWindow final : public QDialog {
 public:
  explicit PackageCheckWindow(QWidget* parent = nullptr);

  // Checks the package now and shows what it found, and nothing of the last
  // package shown; not modal. `import_folder` (GBK) is the one its run named
  // the description images in, if any.
  void Open(const std::filesystem::path& package_file, std::string_view import_folder = {});

 private:
  QLabel* summary_ = nullptr;
  QListWidget* problems_ = nullptr;
};

}  // namespace gui
