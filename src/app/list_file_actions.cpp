#include "app/list_file_actions.h"

#include <fstream>
#include <string>

#include "app/item_list.h"
#include "app/item_list_snapshot.h"
#include "app/list_file.h"
#include "app/prompts.h"
#include "common/encoding.h"
#include "common/save_file.h"
#include "common/ui_thread.h"

using namespace common::literals;

namespace app {
namespace {

constexpr const char* kListFileExtension = ".txt";

std::string ListFileFilter() { return "宝贝列表文件(*.txt)|*.txt"_gbk; }

}  // namespace

void ExportList(common::UiThread& ui_thread, const ItemList& item_list, Prompts& prompts) {
  ui_thread.Invoke([&] {
    if (item_list.RowCount() == 0) return;
    const auto path =
        prompts.AskSaveFile({.filter = ListFileFilter(), .default_extension = kListFileExtension});
    if (!path) return;
    const auto text = FormatListFile(SnapshotRows(ui_thread, item_list));
    if (const auto failure = common::SaveFile(common::PathFromText(*path), text)) {
      prompts.ShowMessage(
          "宝贝列表导出失败："_gbk + *path + "（"_gbk + common::Utf8ToGbk(*failure) + "）"_gbk,
          "提示"_gbk);
      return;
    }
    prompts.ShowMessage("宝贝列表已经成功导出！"_gbk, DefaultMessageTitle());
  });
}

void ImportList(common::UiThread& ui_thread, ItemList& item_list, Prompts& prompts) {
  ui_thread.Invoke([&] {
    const auto path =
        prompts.AskOpenFile({.filter = ListFileFilter(), .default_extension = kListFileExtension});
    if (!path) return;
    const auto failed = [&] { prompts.ShowMessage("宝贝列表导入失败："_gbk + *path, "提示"_gbk); };
    std::ifstream stream(common::PathFromText(*path), std::ios::binary);
    // A folder opens but fails its first read: peek, so it counts as unopened
    // and the list stays.
    if (!stream || (stream.peek(), stream.bad())) return failed();
    item_list.ClearList();
    // Each append writes the count, so the label ends on the final count.
    if (!ReadListRows(stream, [&](ItemListRow&& row) { item_list.AppendRow(row); })) {
      return failed();
    }
    prompts.ShowMessage("已经成功导入宝贝列表！"_gbk, "温馨提示："_gbk);
  });
}

}  // namespace app
