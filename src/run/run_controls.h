#pragma once

#include <string>
#include <string_view>

namespace run {

// The main window's controls whose state a run changes, by their names.
enum class RunControl {
  kStart,       // "开始": "生成数据包"
  kPause,       // "暂停按钮": "暂停" or "继续"
  kStop,        // "停止按钮": "停止"
  kAddToList,   // "添加到列表"
  kImportList,  // "添加到列表1": "导入列表"
  kChangePath,  // "添加到列表2": "更改"
  kItemList,    // "超级列表框1"
  kDelete,      // "按钮6": "删除"
  kClear,       // "按钮7": "清空"
};

inline constexpr int kRunControlCount = 9;

// The pause button's captions (GBK): "暂停" pauses, "继续" resumes.
std::string PauseCaption();
std::string ResumeCaption();

// The controls a run changes. Window thread only. In the window's start state
// the pause and stop buttons are disabled, the others enabled, and the pause
// button reads PauseCaption().
class RunControls {
 public:
  virtual ~RunControls() = default;

  virtual bool IsEnabled(RunControl control) const = 0;
  virtual void SetEnabled(RunControl control, bool enabled) = 0;
  virtual std::string PauseButtonCaption() const = 0;
  virtual void SetPauseButtonCaption(std::string_view caption) = 0;
};

// Every control to its state while a run is going, or after it: the start
// button first, then pause and stop, then the controls that would change the
// list or the path, in the order of RunControl.
void ShowRunning(RunControls& controls, bool running);

}  // namespace run
