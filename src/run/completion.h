#pragma once

#include <string>
#include <vector>

#include "run/failed_items.h"

namespace run {

// What a run that ended with a package produced: what the completion window
// "复制完成！" shows.
struct Completion {
  int total_items = 0;
  int succeeded = 0;
  int failed = 0;     // items tried to the end that gave no package row
  int not_tried = 0;  // items never taken, or abandoned by a stop
  std::string output_folder;  // GBK, ending with its separator: "打开生成数据包的文件夹" opens it
  std::string package_path;  // GBK: where the package file was written
  bool package_written = false;
  std::string write_failure;  // GBK: why the package file could not be written
  // The rows whose items went into the package, ascending, as indexes into the
  // item list when the run was started (before the rows without an ID were
  // removed). Empty when the package was not written: then nothing left the list.
  std::vector<int> converted_rows;
  // The items that failed or were not tried, by row: "点击查看为什么会失败！" lists them.
  std::vector<FailedItem> failed_items;
  // The listing rules the run applied, one GBK line each, as taken when it
  // started; empty when every rule was off.
  std::vector<std::string> applied_rules = {};
  // The item-service hosts (gateway or proxy, as [ENDPOINTS] names them) that
  // answered that they do not offer taobao.item.get to the run's key.
  std::vector<std::string> unoffered_hosts = {};
  // The run's import folder (GBK): the Windows folder its rows name the
  // pictures in, where the package and its folder go; empty: none.
  std::string import_folder = {};

  bool operator==(const Completion&) const = default;
};

// The completion window's texts (GBK).
struct CompletionLabels {
  std::string total;                 // "透明标签4": "下载总数： " and the number
  std::string succeeded;             // "透明标签2": "成功下载： " and the number
  std::string failed;                // "透明标签3": "下载失败： " and the number
  bool show_failure_button = false;  // "点击查看为什么会失败！", when something failed
  std::string not_tried;             // "未完成： " and the number; empty when all were tried
  std::string not_written;           // why the package file is missing; empty when written
  // "已应用规则：" and the rules' lines, one a line; empty when no rule was on.
  std::string applied_rules = {};
  // For each host that does not offer the call, a line saying so and that a
  // proxy is set in [ENDPOINTS]; empty when every host offered it.
  std::string unoffered_hosts = {};
  // Where to copy the package folder before importing, when the run named
  // its pictures in an import folder; empty otherwise or when not written.
  std::string copy_to = {};

  bool operator==(const CompletionLabels&) const = default;
};

CompletionLabels LabelsOf(const Completion& completion);

// The completion window. Window thread only.
class CompletionWindow {
 public:
  virtual ~CompletionWindow() = default;

  // Opens the window, not modal, with its labels filled; returns once it is open.
  virtual void Open(const Completion& completion) = 0;
};

}  // namespace run
